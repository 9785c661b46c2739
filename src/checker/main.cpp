// mondai_check FOLDER: checks every problem file of the drill found in
// FOLDER, for teachers who write their own problems. Prints one
// "file:line: what is wrong" line per fault; exits 0 when there is none,
// 1 when there is any, 2 when it was called the wrong way. With no FOLDER it
// checks the teacher's own files in the user's data folder, where the drill
// takes them from.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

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
      "使い方: mondai_check [フォルダ]\n"
      "\n"
      "フォルダの中の問題のファイル（mon1 から mon23 まで）と音のファイル\n"
      "（seikai.wav と matigai.wav）を調べて、\n"
      "まちがいを「ファイル名:行: どこがちがうか」の形で書き出します。\n"
      "まちがいがなければ 0、あれば 1 で終わります。\n"
      "フォルダを書かないときは、自分で作った問題を置くフォルダ\n",
      to);
  std::fprintf(to, "%s の中にあるファイルだけを調べます。\n", own_folder().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
    print_usage(stdout);
    return 0;
  }
  if (argc > 2) {
    print_usage(stderr);
    return 2;
  }
  const bool own = argc == 1;
  const std::string folder = own ? own_folder() : argv[1];
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    if (std::filesystem::exists(folder, error))
      std::fprintf(stderr, "mondai_check: 「%s」はフォルダではありません\n\n", folder.c_str());
    else
      std::fprintf(stderr, "mondai_check: フォルダ「%s」が見つかりません\n\n", folder.c_str());
    print_usage(stderr);
    return 2;
  }
  if (own) {
    std::string found;
    for (const bunsu::Exercise& e : bunsu::catalogue)
      if (std::filesystem::exists(folder + "/" + std::string(e.file), error)) found += " " + std::string(e.file);
    for (const std::string_view sound : bunsu::sound_files)
      if (std::filesystem::exists(folder + "/" + std::string(sound), error)) found += " " + std::string(sound);
    if (found.empty()) {
      std::printf("フォルダ「%s」に問題のファイル（mon1 から mon23 まで）も音のファイルもありません\n", folder.c_str());
      return 1;
    }
    std::printf("フォルダ「%s」の%s を調べます\n", folder.c_str(), found.c_str());
  }
  const auto findings =
      bunsu::check_problem_folder(folder, own ? bunsu::MissingFiles::skipped : bunsu::MissingFiles::fault);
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
