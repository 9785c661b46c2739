// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <optional>

#include "base/data_folders.h"
#include "server/server_link.h"
#include "server/server_schema.h"

#ifndef BUNSU_VERSION
// Turns the command line into a StartOptions and prints the answers that need no window: faults,
// help and the version. One option table, add_options, serves both the parsing and the help text,
// so the two stay in step. Reading neither prints nor exits: a fault comes back as text in
// options.error, which answer_on_terminal shows above the help. The help text asks for the
// executable's folder and so needs an application object, which answer_on_terminal makes when
// there is none.
#define BUNSU_VERSION "0"
#endif

namespace bunsu {

namespace {

// Each name is used both to add its option and to look it up afterwards, so the two uses must
// share one spelling.
const QString folder_option = QStringLiteral("folder");
const QString server_option = QStringLiteral("record-server");

// The parser with every option the program takes. Qt's own help and version
// options give the names every Qt program answers to (-h, -?, --help,
// --help-all, -v, --version).
void add_options(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "小学生のための分数の計算ドリルです。\n"
      "問題のファイル（mon1 など）は、--folder のフォルダ、自分のフォルダ、\n"
      "学校ぜんたいのフォルダ、いっしょに入っているフォルダの順にさがします。"));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption({{QStringLiteral("f"), folder_option},
                    QStringLiteral("このフォルダにある問題のファイルを、同じ名前のファイルのかわりに使います。"),
                    QStringLiteral("フォルダ")});
  parser.addOption({QStringLiteral("teacher"), QStringLiteral("先生用の「問題をつくる」画面を開きます。")});
  parser.addOption({QStringLiteral("class"),
                    QStringLiteral("先生用の「クラスのきろく」を、学校のきろくのサーバーから読んで開きます。")});
  parser.addOption({server_option,
                    QStringLiteral("きろくを送る学校のサーバーを、このときだけ指定します（libpq の接続文字列か、"
                                   "pg_service.conf のサービス名。パスワードは ~/.pgpass などに）。"
                                   "ふだんは /etc/xdg/bunsu-drill/bunsu-drill.conf の [record] server= で指定します。"),
                    QStringLiteral("サーバー")});
  parser.addOption({QStringLiteral("set-up-record-server"),
                    QStringLiteral("学校のきろくのサーバーに表と読み書きの決まりを用意して終わります（データベースの持ち主が使います）。"
                                   "先生は自分のクラスの子どものきろくだけを読めます。クラスは、データベースの持ち主が psql で作ります:\n") +
                        making_a_class_sql()});
}

// Writes UTF-8 whatever the locale, and ends with exactly the newline the text has or, if it has
// none, with one added.
void print(std::FILE* to, const QString& text) {
  std::fputs(text.toUtf8().constData(), to);
  if (!text.endsWith(QLatin1Char('\n'))) std::fputc('\n', to);
}

}  // namespace

// Needs no application object. The program name stays as the first word, because the parser skips
// the first entry of its list.
QStringList command_line_words(int argc, char** argv) {
  QStringList words;
  for (int i = 0; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  return words;
}

StartOptions read_command_line(const QStringList& arguments) {
  QCommandLineParser parser;
  add_options(parser);
  StartOptions options;
  if (!parser.parse(arguments)) {
    // A parse that fails on no unknown option failed for a missing value
    // (of the folder or the server option, whichever came last).
    const QStringList unknown = parser.unknownOptionNames();
    options.unknown = !unknown.isEmpty();
    // With "-f" as the last word there is no unknown option and no server name in it, so the
    // folder message is chosen; "--record-server" last chooses the server's.
    const bool server_last = !arguments.isEmpty() && arguments.last().contains(server_option);
    options.error = !unknown.isEmpty()
                        ? QStringLiteral("わからない指定があります: %1").arg(unknown.join(QLatin1Char(' ')))
                    : server_last ? QStringLiteral("--record-server のあとに、サーバーの接続文字列かサービス名を書いてください")
                                  : QStringLiteral("--folder のあとにフォルダを書いてください");
    return options;
  }
  // The program takes options only: a bare word such as "mon1" is refused like an unknown option.
  if (!parser.positionalArguments().isEmpty()) {
    options.unknown = true;
    options.error =
        QStringLiteral("わからない指定があります: %1").arg(parser.positionalArguments().join(QLatin1Char(' ')));
    return options;
  }
  // parse() only notes these options, where process() would print and exit, so the answer is left
  // to answer_on_terminal.
  options.help = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
  options.version = parser.isSet(QStringLiteral("version"));
  options.teacher = parser.isSet(QStringLiteral("teacher"));
  options.class_record = parser.isSet(QStringLiteral("class"));
  options.set_up_record_server = parser.isSet(QStringLiteral("set-up-record-server"));
  // Trimmed, so a value of nothing but spaces counts as missing in the test below. The folder is
  // taken as typed, since spaces can belong to a path.
  options.record_server = parser.value(server_option).trimmed();
  if (parser.isSet(server_option) && options.record_server.isEmpty())
    options.error = QStringLiteral("--record-server のあとに、サーバーの接続文字列かサービス名を書いてください");
  else if (!options.record_server.isEmpty() && setting_has_password(options.record_server))
    // Refused before anything connects: the program ends at once, so the
    // password is not left on show to the machine's other users.
    options.error = QStringLiteral("--record-server にパスワードを書かないでください。コマンドラインは、このコンピューターを"
                                   "使うほかの人にも見えます（ps など）。パスワードは自分の ~/.pgpass"
                                   "（または PGPASSFILE で指定したファイル、ほかの人が読めないように chmod 600）に"
                                   "書いてください。");
  options.folder = parser.value(folder_option);
  // "--folder=" parses without a fault but leaves an empty value, which isSet tells apart from an
  // option not given. There is room for one error: if the server's value was refused too, this
  // message replaces it.
  if (parser.isSet(folder_option) && options.folder.isEmpty())
    options.error = QStringLiteral("--folder のあとにフォルダを書いてください");
  return options;
}

QString help_text() {
  QCommandLineParser parser;
  add_options(parser);
  // Qt's own phrases come out in the language of the installed translator, so that has to be in
  // place before this call.
  QString text = parser.helpText();
  // Qt's Japanese words leave these two out; should a later Qt have them,
  // nothing is replaced.
  text.replace(QStringLiteral("Displays help on commandline options."), QStringLiteral("この説明を出します。"));
  // Qt's own options (-platform, -style ...) are taken, but not listed here.
  text.replace(QStringLiteral("Displays help including Qt specific options."),
               QStringLiteral("この説明を出します（--help と同じです）。"));
  return text + QStringLiteral("\n自分のフォルダ: %1\nいっしょに入っているフォルダ: %2\n")
                    .arg(user_data_folder(), shipped_folder(QCoreApplication::applicationDirPath()));
}

int answer_on_terminal(int argc, char** argv, const StartOptions& options) {
  // Declared before the translator, so it is destroyed after it. It keeps a reference to argc,
  // which as a parameter outlives it.
  std::optional<QCoreApplication> own;
  if (!QCoreApplication::instance()) own.emplace(argc, argv);
  QCoreApplication::setApplicationName(QString::fromLatin1(application_name));
  QCoreApplication::setApplicationVersion(QStringLiteral(BUNSU_VERSION));
  QTranslator qt_words;
  if (qt_words.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt_words);
  // Faults come before help: "--help --folder=" prints the error to stderr and returns 2.
  if (!options.error.isEmpty()) {
    print(stderr, options.error + QStringLiteral("\n\n") + help_text());
    return 2;
  }
  if (options.help) {
    print(stdout, help_text());
    return 0;
  }
  // Whatever is neither a fault nor a help request gets the version; options.version itself is not
  // tested here.
  print(stdout, QStringLiteral("%1 %2").arg(QString::fromLatin1(application_name), QStringLiteral(BUNSU_VERSION)));
  return 0;
}

QStringList own_data_folders(const StartOptions& options) { return own_data_folders(options.folder); }

}  // namespace bunsu
