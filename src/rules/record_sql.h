// SPDX-License-Identifier: GPL-3.0-or-later
// The learning record's tables and migrations as SQL text, and the SQLite
// statements that go with them: the desktop's record runs these through Qt
// SQL and the browser's through SQLite compiled for it, so both write the
// same file. A step is never changed once released; a new version adds one.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace bunsu::record_sql {

// Times are UTC in ISO 8601 with milliseconds (they sort as text on both
// engines); `day` is the child's own calendar day the drill began on. Every
// row has an id made on the machine, so a row sent to a school's server twice
// is the same row.
inline constexpr std::array<std::string_view, 7> version_1{{
    "CREATE TABLE drill ("
    " uuid TEXT PRIMARY KEY,"
    " syurui INTEGER NOT NULL,"
    " started_at TEXT NOT NULL,"
    " day TEXT NOT NULL,"
    " ended_at TEXT,"
    " ending TEXT,"  // finished, back_to_menu, ended, closed; none: cut off
    " score INTEGER)",
    "CREATE INDEX drill_by_start ON drill (started_at)",
    "CREATE TABLE answer ("
    " uuid TEXT PRIMARY KEY,"
    " drill_uuid TEXT NOT NULL REFERENCES drill (uuid),"
    " syurui INTEGER NOT NULL,"
    " judged_at TEXT NOT NULL,"
    " position INTEGER NOT NULL,"
    " redo INTEGER NOT NULL,"
    " problem_line TEXT NOT NULL,"
    " problem TEXT NOT NULL,"
    " correct_whole INTEGER NOT NULL,"
    " correct_den INTEGER NOT NULL,"
    " correct_num INTEGER NOT NULL,"
    " written_whole TEXT NOT NULL,"
    " written_den TEXT NOT NULL,"
    " written_num TEXT NOT NULL,"
    " verdict TEXT NOT NULL,"
    " mistake TEXT NOT NULL,"
    " help TEXT NOT NULL,"
    " think_ms INTEGER NOT NULL,"
    " tokuten INTEGER NOT NULL)",
    "CREATE INDEX answer_by_drill ON answer (drill_uuid)",
    "CREATE INDEX answer_by_type ON answer (syurui, redo, verdict)",
    "CREATE INDEX answer_by_time ON answer (judged_at, syurui, redo, verdict, mistake)",
    "CREATE INDEX answer_by_mistake ON answer (mistake, judged_at)",
}};

// Who practised where, for a class that shares one server.
inline constexpr std::array<std::string_view, 2> version_2{{
    "ALTER TABLE drill ADD COLUMN login TEXT",
    "ALTER TABLE drill ADD COLUMN machine TEXT",
}};

// The record window's つまずき looks this many weeks back.
inline constexpr int mistake_weeks = 4;

struct Step {
  int version;  // the version the file has after this step
  std::span<const std::string_view> statements;
};

// A drill made to practise one mistake carries that mistake's key.
inline constexpr std::array<std::string_view, 1> version_3{{
    "ALTER TABLE drill ADD COLUMN practice TEXT",
}};

inline constexpr std::array<Step, 3> steps{{{1, version_1}, {2, version_2}, {3, version_3}}};
inline constexpr int latest_version = steps.back().version;

// SQLite, the child's own file. WAL lets the record window read while an
// answer is written; FULL syncs every commit, so a power cut loses at most
// the answer being written. The journal is folded back into the file at the
// end of a drill rather than in the middle of an answer's write, and emptied
// at the start (after a kill), at the end and whenever it passes its bound;
// its size limit cuts it back whenever it starts over. The busy
// wait is short: the writer would rather keep an answer in memory and try
// again than wait long for a program that holds the file.
namespace sqlite {
inline constexpr std::array<std::string_view, 1> on_connect{"PRAGMA busy_timeout = 250"};
inline constexpr std::string_view quick_check = "PRAGMA quick_check";
inline constexpr std::array<std::string_view, 5> before_writing{
    "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA wal_autocheckpoint = 0",
    "PRAGMA journal_size_limit = 1048576", "PRAGMA foreign_keys = ON"};
inline constexpr std::string_view checkpoint = "PRAGMA wal_checkpoint(PASSIVE)";
inline constexpr std::string_view empty_journal = "PRAGMA wal_checkpoint(TRUNCATE)";
inline constexpr std::string_view read_version = "PRAGMA user_version";  // one row, one number
inline constexpr std::array<std::string_view, 1> write_version{"PRAGMA user_version = %1"};

// A judged answer is written in one transaction with its drill's row, which
// the first answer makes; a row already there (written twice after a retry)
// is left as it is. Parameters in the order of the column lists.
inline constexpr std::string_view insert_drill =
    "INSERT INTO drill (uuid, syurui, started_at, day, login, machine, practice) VALUES (?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (uuid) DO NOTHING";
inline constexpr std::string_view insert_answer =
    "INSERT INTO answer (uuid, drill_uuid, syurui, judged_at, position, redo, problem_line, problem,"
    " correct_whole, correct_den, correct_num, written_whole, written_den, written_num, verdict, mistake,"
    " help, think_ms, tokuten) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (uuid) DO NOTHING";
inline constexpr std::string_view end_drill = "UPDATE drill SET ended_at = ?, ending = ?, score = ? WHERE uuid = ?";

// The record window's reads: every drill by its start, every answer by the
// time it was judged.
inline constexpr std::string_view read_drills =
    "SELECT uuid, syurui, started_at, day, ended_at, ending, score FROM drill ORDER BY started_at";
inline constexpr std::string_view read_answers =
    "SELECT uuid, drill_uuid, syurui, judged_at, position, redo, problem_line, problem,"
    " correct_whole, correct_den, correct_num, written_whole, written_den, written_num, verdict, mistake,"
    " help, think_ms, tokuten FROM answer ORDER BY judged_at";
// The mistakes since a time (the child's midnight mistake_weeks before today,
// in UTC like judged_at), each with how often it was made, the most frequent
// first and a tie by its key; a right answer is no mistake.
inline constexpr std::string_view read_mistakes =
    "SELECT mistake, COUNT(*) AS count FROM answer WHERE judged_at >= ? AND mistake <> 'none'"
    " GROUP BY mistake ORDER BY count DESC, mistake";
}  // namespace sqlite

// A mistake's example for the record window: the latest answer with that
// mistake (the first parameter) since a time (the second), in either engine.
inline constexpr std::string_view read_mistake_example =
    "SELECT syurui, problem, written_whole, written_den, written_num, correct_whole, correct_den, correct_num"
    " FROM answer WHERE mistake = ? AND judged_at >= ? ORDER BY judged_at DESC LIMIT 1";

}  // namespace bunsu::record_sql
