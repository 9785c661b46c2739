// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/folder_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "bank/catalogue.h"
#include "bank/file_presence.h"
#include "bank/file_rules.h"
#include "bank/sound_files.h"
#include "bank/wav_header.h"

namespace bunsu {

namespace {

// Checks a folder in three passes and gathers the findings in print order. First each catalogue
// file and then each sound is looked up by name, and its contents are checked only when it is a
// regular file. Then the folder is listed, and leftover names that resemble expected ones are
// reported. The lookups fill `present` and `absent`, which the later steps depend on: `present`
// keeps known names out of the third pass and decides how a misnamed file is judged, and `absent`
// feeds the closing note.
const std::string unreadable_words = "ファイルを読めませんでした（読む許可がないかもしれません）";

// The words for a name that is there but is no file to read.
std::optional<std::string> presence_fault(Presence p) {
  switch (p) {
    // A missing file gets no words here, because whether it is a fault depends on the mode; the
    // caller settles that.
    case Presence::regular:
    case Presence::missing: return std::nullopt;
    case Presence::dangling_link: return "リンクになっていますが、リンク先のファイルがありません";
    case Presence::link_loop: return "リンクが輪になっていて、ファイルにたどりつけません";
    case Presence::folder: return "ファイルではなくフォルダです";
    case Presence::special: return "ふつうのファイルではありません（名前つきパイプなどは読めません）";
    case Presence::unreadable: return unreadable_words;
  }
  return std::nullopt;
}

std::string lower(std::string s) {
  // Changes ASCII letters only, so the bytes of Japanese names pass through untouched and the
  // locale plays no part.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The position in the catalogue is the type number, so the index found is what the other checks
// take as `syurui`.
std::optional<int> type_of_file(const std::string& file) {
  for (int t = 0; t < exercise_count; ++t)
    if (catalogue[static_cast<std::size_t>(t)].file == file) return t;
  return std::nullopt;
}

std::string menu_entry(int syurui) { return "メニューの「" + std::string(catalogue[static_cast<std::size_t>(syurui)].menu_text) + "」"; }

// A name the drill never reads that looks meant for it: MON2, mon3.txt,
// mon5~, mon19 (the menu's numbers are not the files' numbers), seikai.WAV.
std::optional<FolderFinding> misnamed(const std::string& name, const std::set<std::string>& present) {
  // Reduces the name to what it was probably meant to be: "MON3.TXT~" becomes "mon3.txt~", then
  // "mon3" at the first dot. For "mon5~", which has no dot, the loop below takes off the tilde.
  std::string base = lower(name);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == '~') base.pop_back();
  const auto meant_is = [&](const std::string& meant, const std::string& what) -> FolderFinding {
    // With the right file also there, the odd name is probably a spare copy and gets a note.
    // Without it the drill would miss the file, so it is a fault.
    if (present.contains(meant)) return {name + ": 注意: ドリルはこのファイルを読みません（読むのは " + meant + " です）", true};
    return {name + ": ドリルはこの名前のファイルを読みません（" + what + "なら、名前を " + meant + " にします）", false};
  };
  for (const std::string_view sound : sound_files) {
    const std::string meant(sound);
    if (base == meant.substr(0, meant.find('.')))
      return meant_is(meant, sound == seikai_file ? "正しい答えの音" : "まちがった答えの音");
  }
  if (!base.starts_with("mon")) return std::nullopt;
  const std::string digits = base.substr(3);
  // Names such as "monday" are left alone, and the limit of three digits keeps std::stoi within
  // range.
  if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Going through a number drops leading zeros, so "mon05" is matched with mon5.
  const int n = std::stoi(digits);
  const std::string numbered = "mon" + std::to_string(n);
  if (const auto t = type_of_file(numbered)) return meant_is(numbered, menu_entry(*t) + "の問題");
  if (n >= 1 && n <= exercise_count) {
    // The number names no file but is within the menu's range, so it is taken as a menu number:
    // mon19 gives t = 18, and the message suggests the file of that entry.
    const int t = n - 1;
    return FolderFinding{name + ": " + numbered + " という問題のファイルはありません（" + menu_entry(t) +
                             "の問題なら、名前を " + std::string(catalogue[static_cast<std::size_t>(t)].file) +
                             " にします。メニューの番号とファイルの名前の数はちがいます）",
                         false};
  }
  return FolderFinding{name + ": " + numbered + " という問題のファイルはありません（名前は mon1 から mon23 までで、mon19 はありません）",
                       false};
}

}  // namespace

std::vector<FolderFinding> check_problem_folder(const std::string& folder, MissingFiles missing) {
  std::vector<FolderFinding> out;
  const auto add = [&](const std::string& file, const Finding& f) {
    const std::string where = f.line == 0 ? file + ": " : file + ":" + std::to_string(f.line) + ": ";
    out.push_back({where + (f.note ? "注意: " : "") + f.what, f.note});
  };
  std::vector<std::string> absent;
  std::set<std::string> present;
  // Sorts a name into `absent` or `present`, and returns true only for a file whose contents can
  // be checked. A broken link or a folder under an expected name counts as present: it gets its
  // own fault and is not listed later as replaced by a shipped file.
  const auto look = [&](const std::string& file) {
    const Presence p = presence_of(folder + "/" + file);
    if (p == Presence::missing) {
      absent.push_back(file);
      if (missing == MissingFiles::fault) add(file, {0, "ファイルが見つかりません"});
    } else {
      present.insert(file);
      if (const auto why = presence_fault(p)) add(file, {0, *why});
    }
    return p == Presence::regular;
  };

  for (int syurui = 0; syurui < exercise_count; ++syurui) {
    const std::string file(catalogue[static_cast<std::size_t>(syurui)].file);
    if (look(file))
      for (const Finding& f : check_problem_file(syurui, folder + "/" + file)) add(file, f);
  }
  for (const std::string_view name : sound_files) {
    const std::string file(name);
    if (!look(file)) continue;
    const std::optional<WavVerdict> verdict = check_wav_file(folder + "/" + file);
    // No verdict means that the file could not be read; a verdict that is not usable brings its
    // own reason.
    if (!verdict) add(file, {0, unreadable_words});
    else if (!verdict->usable()) add(file, {0, "音のファイルとして使えません: " + verdict->fault});
  }

  std::vector<std::string> names;
  std::error_code error;
  // The error_code forms are used so that a folder that cannot be listed ends the loop instead of
  // throwing.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  // Directory order is unspecified; sorting makes the report the same on each run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (present.contains(name)) continue;
    if (auto f = misnamed(name, present)) out.push_back(std::move(*f));
  }

  if (missing == MissingFiles::shipped_used) {
    // `present` holds expected names only, so a folder with nothing but mon3.txt gets this fault
    // as well as the one about its name.
    if (present.empty()) {
      out.push_back({"このフォルダには、問題のファイル（mon1 から mon23 まで）も音のファイル（seikai.wav と matigai.wav）もありません", false});
    } else if (!absent.empty()) {
      std::string list;
      for (const std::string& file : absent) list += " " + file;
      out.push_back({"注意: このフォルダにない " + std::to_string(absent.size()) +
                         " 個のファイルは、ドリルについているものが使われます:" + list,
                     true});
    }
  }
  return out;
}

}  // namespace bunsu
