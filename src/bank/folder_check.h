// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a folder of problem files as mondai_check does: every file of
// the catalogue and the two sounds that the folder holds, what is wrong with
// the way each is there (a link to nothing, a named pipe), and files whose
// names the drill never reads but which were probably meant for it.
#pragma once

#include <string>
#include <vector>

namespace bunsu {

// One finding of a folder, as mondai_check prints it: "file:line: what", or
// "file: what" for one about the whole file (a missing file, too few lines,
// a sound the player would not take...), or just "what" for the folder as a
// whole; a note says so before its words.
struct FolderFinding {
  std::string text;
  bool note = false;
  bool operator==(const FolderFinding&) const = default;
};

// What a file of the catalogue that is not in the folder means: a fault for
// a folder that must hold the whole set (the program's own), and nothing
// more than a note for a teacher's folder, which holds only the files that
// take the place of shipped ones.
enum class MissingFiles { fault, shipped_used };

// The problem files in the catalogue's order, then the two sounds, then the
// files that look meant for the drill under another name.
std::vector<FolderFinding> check_problem_folder(const std::string& folder, MissingFiles missing = MissingFiles::fault);

}  // namespace bunsu
