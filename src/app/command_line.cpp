#include "app/command_line.h"

#include <QCommandLineParser>

#include "base/data_folders.h"

namespace bunsu {

namespace {

const QString folder_option = QStringLiteral("folder");

}  // namespace

QString usage_text() {
  return QStringLiteral(
      "使い方: bunsu-drill [--folder フォルダ] [--teacher]\n"
      "\n"
      "  --folder フォルダ  このフォルダにある問題のファイル（mon1 など）を、\n"
      "                     同じ名前の問題のファイルのかわりに使います。\n"
      "  --teacher          先生用の「問題をつくる」画面を開きます。\n"
      "\n"
      "フォルダを書かなくても、%1 にある問題のファイルが使われます。\n")
      .arg(user_data_folder());
}

StartOptions read_command_line(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.addOption({{QStringLiteral("f"), folder_option}, QString(), QStringLiteral("folder")});
  parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
  parser.addOption({QStringLiteral("teacher"), QString()});
  StartOptions options;
  if (!parser.parse(arguments)) {
    options.error = QStringLiteral("わからない指定があります: %1").arg(arguments.mid(1).join(QLatin1Char(' ')));
    return options;
  }
  if (!parser.positionalArguments().isEmpty()) {
    options.error =
        QStringLiteral("わからない指定があります: %1").arg(parser.positionalArguments().join(QLatin1Char(' ')));
    return options;
  }
  options.help = parser.isSet(QStringLiteral("help"));
  options.teacher = parser.isSet(QStringLiteral("teacher"));
  options.folder = parser.value(folder_option);
  if (parser.isSet(folder_option) && options.folder.isEmpty())
    options.error = QStringLiteral("--folder のあとにフォルダを書いてください");
  return options;
}

QStringList own_data_folders(const StartOptions& options) {
  QStringList folders;
  if (!options.folder.isEmpty()) folders << options.folder;
  folders << user_data_folder();
  return folders;
}

}  // namespace bunsu
