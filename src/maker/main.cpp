// SPDX-License-Identifier: GPL-3.0-or-later
// mondai_make TYPE: writes a problem file of exercise type TYPE (its menu
// number, 1 to 22) into the teacher's own folder, where the drill takes it
// from instead of the shipped one; or, with --worksheet, a worksheet of ten
// problems as a PDF. Exits 0 when it wrote, 1 when it could not, 2 when it
// was called the wrong way.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bank/catalogue.h"
#include "bank/problem_file.h"
#include "bank/problem_maker.h"
#include "base/data_folders.h"
#include "base/qt_paint.h"
#include "print/problem_file_save.h"
#include "print/worksheet.h"

namespace {

using namespace bunsu;

// Filled by read_options, then handed unchanged to make_file or make_worksheet, except that main
// puts a clock seed into make.seed when none was given. A non-empty worksheet path is what
// switches the program from writing a problem file to writing a PDF.
struct Options {
  int type = 0;  // menu number, 1 to 22
  MakeOptions make;
  // Kept apart from the seed itself because every number from 0 up is a valid seed. When it stays
  // false, the program ends by printing a command that repeats the result.
  bool seed_given = false;
  bool max_denominator_given = false;
  QString folder;
  bool force = false;
  QString worksheet;
  Paper paper = Paper::a4;
  bool fresh = false;
  bool help = false;
};

// Takes the stream as an argument because main sends the usage to stdout when it was asked for and
// to stderr after a fault.
void print_usage(std::FILE* to) {
  std::fputs(
      "使い方: mondai_make 種類 [--count 数] [--seed 数] [--max-denominator 数] [--folder フォルダ] [--force]\n"
      "        mondai_make 種類 --worksheet ファイル.pdf [--seed 数] [--paper A4|B5] [--fresh] [--folder フォルダ]\n"
      "\n"
      "種類はメニューの番号（1 から 22）です。たとえば 5 は「５.たし算（真分数＋真分数、通分あり、答えは約分あり）」。\n"
      "\n"
      "  --count 数            問題の数（20 から 31。ドリルは前の20問から10問を選びます。ふつうは 20）\n"
      "  --seed 数             同じ数なら同じ問題ができます（書かないときは毎回ちがう問題）\n"
      "  --max-denominator 数  いちばん大きい分母（30 まで。いちばん小さくできる数は種類でちがいます。下を見てください）\n"
      "  --folder フォルダ     書きこむフォルダ（書かないときは自分の問題のフォルダ）\n"
      "  --force               同じ名前のファイルがあっても書きかえます\n"
      "  --worksheet ファイル  10問のプリント（2ページ目は答え）を PDF にします。\n"
      "                        問題はその種類の問題のファイルから、ドリルと同じように選びます\n"
      "  --paper A4|B5         プリントの紙の大きさ（ふつうは A4）\n"
      "  --fresh               プリントの問題を、ファイルからではなく新しくつくります\n",
      to);
  std::fputs("\n--max-denominator のいちばん小さい数（それより小さいと、ちがう問題が20こそろいません）\n", to);
  // Groups the menu numbers by their smallest allowed denominator, and the map's order prints the
  // rows from the lowest limit up. If types 1 and 3 shared a limit of 10, their row would end in
  // "1, 3".
  std::map<int, std::string> types_of_least;
  for (std::size_t t = 0; t < catalogue.size(); ++t) {
    std::string& types = types_of_least[catalogue[t].least_max_denominator];
    types += (types.empty() ? "" : ", ") + std::to_string(t + 1);
  }
  for (const auto& [least, types] : types_of_least)
    std::fprintf(to, "  %2d から %d まで: 種類 %s\n", least, largest_max_denominator, types.c_str());
}

// Accepts digits alone: an empty text, a sign, a space or a decimal point gives nullopt. Leading
// zeros pass, so "007" is 7.
std::optional<long long> whole_number(std::string_view text) {
  // Eighteen digits reach at most 999999999999999999, which fits in a long long, so the
  // multiplication below cannot overflow. The upper limit of --seed is that same number.
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Reduces a word to the bare name the parser uses: "--count=5" becomes "count".
QString option_name(const QString& word) {
  QString name = word;
  while (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
  return name.section(QLatin1Char('='), 0, 0);
}

// The word of the command line that named an unknown option, as it was
// written ("-x" for the x of "-x" or of "-ax").
QString unknown_word(const QStringList& words, const QStringList& unknown) {
  // The first word is the program's own name and is skipped.
  for (const QString& word : words.mid(1)) {
    if (!word.startsWith(QLatin1Char('-'))) continue;
    const QString name = option_name(word);
    // Qt reads "-ax" as the two options a and x, so a word with a single dash also matches when it
    // merely contains the unknown name. A word with two dashes has to match whole.
    for (const QString& u : unknown)
      if (name == u || (!word.startsWith(QStringLiteral("--")) && name.contains(u))) return word;
  }
  // Falls back to the bare name Qt reported when no word matches.
  return unknown.value(0);
}

// What is said of a valued option written last, with no value after it.
std::string missing_value(const QString& word) {
  const std::string a = word.toStdString();
  const QString name = option_name(word);
  if (name == QLatin1String("folder")) return a + " のあとにフォルダを書いてください";
  if (name == QLatin1String("worksheet")) return a + " のあとにファイルの名前を書いてください";
  if (name == QLatin1String("paper")) return "--paper のあとは A4 か B5 にします";
  return a + " のあとに数を書いてください";
}

// The options, or a message in Japanese of what was not understood.
std::string read_options(int argc, char** argv, Options& o) {
  // Returns an empty string on success. On a fault, o may be partly filled, so the caller has to
  // look at the result before using it. The checks run in a fixed order and only the first fault
  // is reported.
  QStringList words;
  // The parser is given its words directly because no application object exists yet; main needs
  // these options to choose which kind to create.
  for (int i = 0; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  const QString count_option = QStringLiteral("count"), seed_option = QStringLiteral("seed"),
                max_option = QStringLiteral("max-denominator"), folder_option = QStringLiteral("folder"),
                worksheet_option = QStringLiteral("worksheet"), paper_option = QStringLiteral("paper");
  QCommandLineParser parser;
  // The usage above is ours, in Japanese: Qt's own help is not added.
  parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, {}});
  // The third argument, a value name, is what makes Qt expect a value after the option.
  for (const QString& valued : {count_option, seed_option, max_option, folder_option, worksheet_option, paper_option})
    parser.addOption({valued, {}, QStringLiteral("value")});
  parser.addOption({QStringLiteral("force"), {}});
  parser.addOption({QStringLiteral("fresh"), {}});
  // parse only reports failure, where process would print Qt's own message and exit.
  if (!parser.parse(words)) {
    // A parse that fails on no unknown option failed for a missing value,
    // which only the last word can lack.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) return "わからない指定があります: " + unknown_word(words, unknown).toStdString();
    return missing_value(words.last());
  }
  o.help = parser.isSet(QStringLiteral("help"));
  o.force = parser.isSet(QStringLiteral("force"));
  o.fresh = parser.isSet(QStringLiteral("fresh"));

  // Checks one option's value against lo to hi, both included. It writes out only on success and
  // returns an empty string then; otherwise it returns a message quoting what was typed.
  const auto number = [&](const QString& option, long long lo, long long hi, long long& out) -> std::string {
    const std::string a = "--" + option.toStdString();
    const std::string v = parser.value(option).toStdString();
    const auto n = whole_number(v);
    if (!n || *n < lo || *n > hi)
      return a + " のあとは " + std::to_string(lo) + " から " + std::to_string(hi) + " までの数にします（「" + v + "」）";
    out = *n;
    return {};
  };
  long long n = 0;
  if (parser.isSet(count_option)) {
    if (std::string fault = number(count_option, fewest_made_lines, most_made_lines, n); !fault.empty()) return fault;
    o.make.count = static_cast<int>(n);
  }
  if (parser.isSet(seed_option)) {
    if (std::string fault = number(seed_option, 0, 999999999999999999LL, n); !fault.empty()) return fault;
    o.make.seed = static_cast<std::uint64_t>(n);
    o.seed_given = true;
  }
  if (parser.isSet(max_option)) {
    // Its range depends on the type, checked once the type is known.
    if (std::string fault = number(max_option, 0, 999, n); !fault.empty()) return fault;
    o.make.max_denominator = static_cast<int>(n);
    o.max_denominator_given = true;
  }
  // Each tuple carries a pointer to the field it fills. An empty value, as in "--worksheet=", is
  // refused because the rest of the program takes an empty string to mean that the option was not
  // given.
  for (const auto& [option, what, to] : {std::tuple{folder_option, "フォルダ", &o.folder},
                                         std::tuple{worksheet_option, "ファイルの名前", &o.worksheet}}) {
    if (!parser.isSet(option)) continue;
    *to = parser.value(option);
    if (to->isEmpty()) return "--" + option.toStdString() + " のあとに" + what + "を書いてください";
  }
  if (parser.isSet(paper_option)) {
    // Upper-casing lets "a4" and "b5" through as well.
    const QString paper = parser.value(paper_option).toUpper();
    if (paper == QLatin1String("A4")) o.paper = Paper::a4;
    else if (paper == QLatin1String("B5")) o.paper = Paper::b5;
    else return "--paper のあとは A4 か B5 にします";
  }

  const QStringList positional = parser.positionalArguments();
  const bool have_type = !positional.isEmpty();
  if (have_type) {
    const std::string a = positional.front().toStdString();
    const auto t = whole_number(a);
    if (!t || *t < 1 || *t > exercise_count)
      return "種類はメニューの番号 1 から " + std::to_string(exercise_count) + " で書きます（「" + a + "」）";
    o.type = static_cast<int>(*t);
  }
  if (positional.size() > 1) return "わからない指定があります: " + positional[1].toStdString();
  // Only --help may come without a type, so once main is past its help and fault branches the type
  // is between 1 and 22.
  if (!o.help && !have_type) return "問題の種類（メニューの番号 1 から " + std::to_string(exercise_count) + "）を書いてください";
  if (o.worksheet.isEmpty() && (o.fresh || o.paper != Paper::a4)) return "--fresh と --paper は --worksheet といっしょに使います";
  // have_type guards the table lookup: with --help alone the type is still 0 and the index would
  // be -1.
  if (have_type && o.max_denominator_given &&
      (o.make.max_denominator < catalogue[static_cast<std::size_t>(o.type - 1)].least_max_denominator ||
       o.make.max_denominator > largest_max_denominator))
    return "--max-denominator: " + max_denominator_range_message(o.type - 1);
  return {};
}

// The remainder keeps the seed below 1000000000, nine digits at most, so it is short to retype and
// within what --seed accepts.
std::uint64_t clock_seed() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<std::uint64_t>(ticks) % 1000000000ULL;
}

void say(const QString& text) { std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout); }
// Returns 1, the exit code for a failed write, so that callers can report and leave in one
// statement.
int fail(const QString& text) {
  std::fputs((QStringLiteral("mondai_make: ") + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
  return 1;
}

// syurui counts from 0, one less than the menu number: type 5 is entry 4.
QString menu_text(int syurui) { return to_qstring(catalogue[static_cast<std::size_t>(syurui)].menu_text); }

// The problems are made before the target is looked at, and nothing is written until every check
// has passed.
int make_file(const Options& o, int syurui, const QString& folder) {
  const MadeProblems made = make_problems(syurui, o.make);
  if (!made.error.empty()) return fail(to_qstring(made.error));
  const QString name = to_qstring(catalogue[static_cast<std::size_t>(syurui)].file);
  const QString path = QDir(folder).filePath(name);
  // Tested ahead of the --force check, so a folder of that name is refused even with --force.
  if (QFileInfo(path).isDir()) return fail(QStringLiteral("「%1」はフォルダです").arg(path));
  if (QFileInfo::exists(path) && !o.force)
    return fail(QStringLiteral("「%1」はもうあります。書きかえるときは --force をつけてください").arg(path));
  if (const QString error = save_problem_file(path, made.lines); !error.isEmpty()) return fail(error);
  // The path is filled in last, so a "%1" or "%2" inside it is not taken for a place to fill.
  say(QStringLiteral("「%1」の問題を %2 問、%3 に書きました").arg(menu_text(syurui)).arg(made.lines.size()).arg(path));
  if (!o.seed_given)
    say(QStringLiteral("同じ問題は %1 でもう一度つくれます").arg(to_qstring(maker_command(syurui, o.make))));
  return 0;
}

// Gets its ten problems either from newly made lines or from a problem file, then writes both
// kinds of sheet the same way. The one seed drives every random choice, which is what makes the
// printed command repeat the sheet.
int make_worksheet(const Options& o, int syurui, const QStringList& own_folders) {
  const QString name = to_qstring(catalogue[static_cast<std::size_t>(syurui)].file);
  Worksheet sheet;
  QString from;
  if (o.fresh) {
    MakeOptions make = o.make;
    // A fresh sheet is drawn from this fixed number of lines, whatever --count said.
    make.count = fewest_made_lines;
    const MadeProblems made = make_problems(syurui, make);
    if (!made.error.empty()) return fail(to_qstring(made.error));
    sheet = worksheet_of(syurui, made.lines, mazeru(seeded_unit_random(o.make.seed)));
    from = QStringLiteral("新しくつくった問題");
  } else {
    // applicationDirPath needs a living application object, so main creates one before calling
    // this.
    const QString path = choose_data_file(own_folders, QCoreApplication::applicationDirPath(), name);
    // The lambda starts a new generator from the seed at each call, so a draw does not depend on
    // earlier ones.
    const FileWorksheet drawn = worksheet_of_file(syurui, path, [&] { return mazeru(seeded_unit_random(o.make.seed)); });
    if (!drawn.sheet) return fail(drawn.fault);
    sheet = *drawn.sheet;
    from = path;
  }
  if (QFileInfo::exists(o.worksheet) && !o.force)
    return fail(QStringLiteral("「%1」はもうあります。書きかえるときは --force をつけてください").arg(o.worksheet));
  const QString error = write_worksheet_pdf(o.worksheet, sheet, o.paper);
  if (!error.isEmpty()) return fail(error);
  // One arg call with all four strings replaces them together, so percent signs in a path are left
  // alone.
  say(QStringLiteral("「%1」のプリント（10問と答え、%2）を %3 に書きました（問題は %4 から）")
          .arg(menu_text(syurui), o.paper == Paper::b5 ? QStringLiteral("B5") : QStringLiteral("A4"),
               QFileInfo(o.worksheet).absoluteFilePath(), from));
  if (!o.seed_given) {
    // A fresh sheet is made like a file; one from a file takes only the draw.
    MakeOptions drawn;
    drawn.seed = o.make.seed;
    // The file name is repeated as it was typed, so a relative one holds for the same working
    // folder.
    QString command = to_qstring(maker_command(syurui, o.fresh ? o.make : drawn)) + QStringLiteral(" --worksheet ") +
                      o.worksheet;
    if (o.fresh) command += QStringLiteral(" --fresh");
    // A4 is the default and is left out of the command.
    if (o.paper == Paper::b5) command += QStringLiteral(" --paper B5");
    say(QStringLiteral("同じプリントは %1 でもう一度つくれます").arg(command));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const std::string fault = read_options(argc, argv, o);
  // Help is shown only when the rest of the line was understood; "--help 99" is still a fault and
  // exits with 2.
  if (o.help && fault.empty()) {
    print_usage(stdout);
    return 0;
  }
  if (!fault.empty()) {
    std::fprintf(stderr, "mondai_make: %s\n\n", fault.c_str());
    print_usage(stderr);
    return 2;
  }
  // Has to come before either maker runs, since both the problems and the repeat command use this
  // seed.
  if (!o.seed_given) o.make.seed = clock_seed();

  // A worksheet needs fonts, never a screen.
  std::unique_ptr<QCoreApplication> app;
  if (o.worksheet.isEmpty()) {
    app = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    // Qt picks its platform while QGuiApplication is being constructed, so the variable must be
    // set first. A value the user has already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
    install_paper_fonts();
  }
  // Qt builds its per-user data paths from the application name, so it is set before
  // user_data_folder is called.
  QCoreApplication::setApplicationName(QString::fromLatin1(application_name));

  const int syurui = o.type - 1;
  const QString own = user_data_folder();
  // A folder named with --folder must already exist; the two messages tell a path that is
  // something else from one that is not there.
  if (!o.folder.isEmpty() && !QFileInfo(o.folder).isDir())
    return fail(QFileInfo::exists(o.folder) ? QStringLiteral("「%1」はフォルダではありません").arg(o.folder)
                                            : QStringLiteral("フォルダ「%1」が見つかりません").arg(o.folder));
  if (!o.worksheet.isEmpty()) {
    // The named folder goes ahead of the user's own, which stays in the list as a further place to
    // look.
    QStringList folders;
    if (!o.folder.isEmpty()) folders << o.folder;
    folders << own;
    return make_worksheet(o, syurui, folders);
  }
  const QString folder = o.folder.isEmpty() ? own : o.folder;
  // A --folder was found to exist above, so it is the default folder that may still have to be
  // created here.
  if (!make_private_folder(folder)) return fail(QStringLiteral("フォルダ「%1」をつくれませんでした").arg(folder));
  return make_file(o, syurui, folder);
}
