// SPDX-License-Identifier: GPL-3.0-or-later
// mondai_check [--all] [FOLDER]: checks the problem files and sounds of the
// drill found in FOLDER, for teachers who write their own problems. Prints
// one "file:line: what is wrong" line per fault; exits 0 when there is none,
// 1 when there is any, 2 when it was called the wrong way. A teacher's
// folder holds only the files that take the place of shipped ones, so a file
// that is not there is fine unless --all asks for the whole set. With no
// FOLDER it checks the teacher's own files in the user's data folder, where
// the drill takes them from.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "bank/catalogue.h"
#include "bank/problem_check.h"
#include "bank/sound_files.h"
#include "base/data_folders.h"

namespace {

std::string own_folder() {
  QCoreApplication::setApplicationName(QString::fromLatin1(bunsu::application_name));
  return bunsu::user_data_folder().toStdString();
}

void print_usage(std::FILE* to) {
  std::fputs(
      "使い方: mondai_check [--all] [フォルダ]\n"
      "        mondai_check --folder フォルダ\n"
      "\n"
      "フォルダの中の問題のファイル（mon1 から mon23 まで）と音のファイル\n"
      "（seikai.wav と matigai.wav）を調べて、まちがいを\n"
      "「ファイル名:行: どこがちがうか」の形で書き出します。\n"
      "まちがいがなければ 0、あれば 1 で終わります。「注意:」はドリルが\n"
      "そのまま読めることなので、直さなくてもかまいません。\n"
      "\n"
      "フォルダには、自分で作ったファイルだけを置けば十分です。ないファイルは\n"
      "ドリルについているものが使われます（bunsu-drill --folder フォルダ で\n"
      "使う教室のフォルダも同じです）。\n"
      "  --all      すべてのファイルがそろっているかも調べます\n"
      "  --help     この説明と、問題のファイルの書き方を出します\n",
      to);
  std::fprintf(to, "\nフォルダを書かないときは、自分で作った問題を置くフォルダ\n%s を調べます。\n",
               own_folder().c_str());
}

// The line layout in brief, and which file each menu entry reads; the guide
// in the documentation says more.
void print_format() {
  std::fputs(
      "\n"
      "問題のファイルの書き方\n"
      "  1行に1問、20行。2けたの数（半角）を11個、空白1つずつあけて書きます。\n"
      "  数がないところは 00 です。\n"
      "\n"
      "  メニュー1〜20（２つの数の計算）:\n"
      "    1つめの数（整数 分母 分子） 2つめの数（整数 分母 分子） 答え（整数 分母 分子）\n"
      "    約分の数2つ（かけ算とわり算だけ。ほかは 00 00）\n"
      "    00 05 02 00 05 01 00 05 03 00 00   2/5 + 1/5 = 3/5\n"
      "    01 03 01 00 00 04 05 03 01 00 00   1 1/3 × 4 = 5 1/3（整数は6番目の欄）\n"
      "\n"
      "  メニュー21と22（３つの分数の計算。分数は分母を先に書きます）:\n"
      "    分母 分子 分母 分子 分母 分子 答え（整数 分母 分子） 記号 記号\n"
      "    記号は 0 が＋、1 が－、2 が×、3 が÷ です。\n"
      "    05 02 10 03 20 07 00 20 07 00 01   2/5 + 3/10 - 7/20 = 7/20\n"
      "    02 01 03 01 06 01 00 00 00 01 01   1/2 - 1/3 - 1/6 = 0（答えの欄はすべて 00）\n"
      "\n"
      "メニューとファイルの名前\n",
      stdout);
  for (const bunsu::Exercise& e : bunsu::catalogue)
    std::printf("  %-6s %s\n", std::string(e.file).c_str(), std::string(e.menu_text).c_str());
}

struct Options {
  std::optional<std::string> folder;
  bool all = false;
  bool help = false;
  std::string error;
};

Options read_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--all") {
      o.all = true;
    } else if (a == "--folder" || a == "-f") {
      if (i + 1 == argc) o.error = "--folder のあとにフォルダを書いてください";
      else if (o.folder) o.error = "フォルダは1つだけ書いてください";
      else o.folder = argv[++i];
    } else if (a.starts_with("-") && a.size() > 1) {
      o.error = "「" + std::string(a) + "」というオプションはありません";
    } else if (o.folder) {
      o.error = "フォルダは1つだけ書いてください";
    } else {
      o.folder = std::string(a);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = read_options(argc, argv);
  if (options.help && options.error.empty()) {
    print_usage(stdout);
    print_format();
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "mondai_check: %s\n\n", options.error.c_str());
    print_usage(stderr);
    return 2;
  }
  const bool own = !options.folder;
  const std::string folder = own ? own_folder() : *options.folder;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    if (std::filesystem::exists(folder, error))
      std::fprintf(stderr, "mondai_check: 「%s」はフォルダではありません\n\n", folder.c_str());
    else
      std::fprintf(stderr, "mondai_check: フォルダ「%s」が見つかりません\n\n", folder.c_str());
    print_usage(stderr);
    return 2;
  }
  std::filesystem::directory_iterator probe(folder, error);
  if (error) {
    std::fprintf(stderr, "mondai_check: フォルダ「%s」の中を読めません（読む許可がないかもしれません）\n", folder.c_str());
    return 2;
  }
  if (own) std::printf("フォルダ「%s」を調べます\n", folder.c_str());
  const auto findings =
      bunsu::check_problem_folder(folder, options.all ? bunsu::MissingFiles::fault : bunsu::MissingFiles::shipped_used);
  std::size_t faults = 0;
  for (const auto& f : findings) {
    std::printf("%s\n", f.text.c_str());
    faults += !f.note;
  }
  if (faults == 0) {
    std::printf("問題はありません\n");
    return 0;
  }
  std::printf("まちがいが %zu か所あります\n", faults);
  return 1;
}
