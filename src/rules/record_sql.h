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

// Read on both engines, the child's own file and a school's server: each
// type's first tries in the last weeks and how many were right (a mistake's
// latest example is read_mistake_example, below).
inline constexpr std::string_view read_recent_types =
    "SELECT syurui, COUNT(*), SUM(CASE WHEN verdict = 'right' THEN 1 ELSE 0 END) FROM answer"
    " WHERE judged_at >= ? AND redo = 0 GROUP BY syurui";

struct Step {
  int version;  // the version the file has after this step
  std::span<const std::string_view> statements;
  // What only a child's own file takes (SQLite's triggers and indexes); a
  // school's server keeps figures of its own.
  std::span<const std::string_view> file_only = {};
};

// A drill made to practise one mistake carries that mistake's key.
inline constexpr std::array<std::string_view, 1> version_3{{
    "ALTER TABLE drill ADD COLUMN practice TEXT",
}};

// The record window's figures kept as the rows come, by triggers, so that
// every writer keeps them right (a drill is written unfinished first and ended by an update) and the window reads what it shows rather
// than every answer of the years: each type's finished drills, best and
// last score and first tries, and each day's finished drills of each type
// with the sum of their scores. A drill counts once, when it is first
// written as finished. The two indexes the window read the years by are no
// longer needed, and every answer wrote them. The figures are filled once from what the file
// already holds. `upkeep` says whether the program last ended cleanly and
// when the file was last checked whole.
inline constexpr std::array<std::string_view, 10> version_4_file{{
    "CREATE TABLE type_figures ("
    " syurui INTEGER PRIMARY KEY,"
    " drills INTEGER NOT NULL DEFAULT 0,"
    " best INTEGER,"  // none while no drill is finished
    " last INTEGER,"
    " last_started_at TEXT,"
    " first_tries INTEGER NOT NULL DEFAULT 0,"
    " first_right INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE day_figures ("
    " day TEXT NOT NULL,"
    " syurui INTEGER NOT NULL,"
    " drills INTEGER NOT NULL,"
    " score_sum INTEGER NOT NULL,"
    " PRIMARY KEY (day, syurui)) WITHOUT ROWID",
    "CREATE TRIGGER answer_counted AFTER INSERT ON answer WHEN NEW.redo = 0 BEGIN"
    " INSERT INTO type_figures (syurui, first_tries, first_right) VALUES (NEW.syurui, 1, NEW.verdict = 'right')"
    " ON CONFLICT (syurui) DO UPDATE SET first_tries = first_tries + 1, first_right = first_right + excluded.first_right;"
    " END",
    "CREATE TRIGGER drill_finished AFTER UPDATE OF ending ON drill"
    " WHEN NEW.ending = 'finished' AND OLD.ending IS NOT 'finished' BEGIN"
    " INSERT INTO type_figures (syurui, drills, best, last, last_started_at)"
    " VALUES (NEW.syurui, 1, COALESCE(NEW.score, 0), COALESCE(NEW.score, 0), NEW.started_at)"
    " ON CONFLICT (syurui) DO UPDATE SET drills = drills + 1, best = MAX(COALESCE(best, excluded.best), excluded.best),"
    " last = CASE WHEN last_started_at IS NULL OR excluded.last_started_at >= last_started_at"
    " THEN excluded.last ELSE last END,"
    " last_started_at = MAX(COALESCE(last_started_at, excluded.last_started_at), excluded.last_started_at);"
    " INSERT INTO day_figures (day, syurui, drills, score_sum) VALUES (NEW.day, NEW.syurui, 1, COALESCE(NEW.score, 0))"
    " ON CONFLICT (day, syurui) DO UPDATE SET drills = drills + 1, score_sum = score_sum + excluded.score_sum;"
    " END",
    "INSERT INTO type_figures (syurui, first_tries, first_right)"
    " SELECT syurui, COUNT(*), SUM(verdict = 'right') FROM answer WHERE redo = 0 GROUP BY syurui",
    "INSERT INTO type_figures (syurui, drills, best, last, last_started_at)"
    " SELECT syurui, COUNT(*), MAX(COALESCE(score, 0)),"
    " (SELECT COALESCE(e.score, 0) FROM drill e WHERE e.syurui = d.syurui AND e.ending = 'finished'"
    " ORDER BY e.started_at DESC LIMIT 1), MAX(started_at)"
    " FROM drill d WHERE ending = 'finished' GROUP BY syurui HAVING true"
    " ON CONFLICT (syurui) DO UPDATE SET drills = excluded.drills, best = excluded.best, last = excluded.last,"
    " last_started_at = excluded.last_started_at",
    "INSERT INTO day_figures (day, syurui, drills, score_sum)"
    " SELECT day, syurui, COUNT(*), SUM(COALESCE(score, 0)) FROM drill WHERE ending = 'finished' GROUP BY day, syurui",
    "DROP INDEX answer_by_type",
    "DROP INDEX answer_by_mistake",
    "CREATE TABLE upkeep ("
    " id INTEGER PRIMARY KEY CHECK (id = 1),"
    " ended_cleanly INTEGER NOT NULL,"
    " checked_at TEXT NOT NULL)",
}};

// Each day's figures of all types together kept as rows of their own
// (`syurui` -1), and the days kept by type first, so that the window reads
// the days it shows, not every type's: the table is made again in that order
// and the trigger writes both rows.
inline constexpr std::array<std::string_view, 6> version_5_file{{
    "DROP TRIGGER drill_finished",
    "CREATE TABLE day_figures_by_type ("
    " syurui INTEGER NOT NULL,"  // -1: all types together
    " day TEXT NOT NULL,"
    " drills INTEGER NOT NULL,"
    " score_sum INTEGER NOT NULL,"
    " PRIMARY KEY (syurui, day)) WITHOUT ROWID",
    "INSERT INTO day_figures_by_type (syurui, day, drills, score_sum)"
    " SELECT syurui, day, drills, score_sum FROM day_figures"
    " UNION ALL SELECT -1, day, SUM(drills), SUM(score_sum) FROM day_figures GROUP BY day",
    "DROP TABLE day_figures",
    "ALTER TABLE day_figures_by_type RENAME TO day_figures",
    "CREATE TRIGGER drill_finished AFTER UPDATE OF ending ON drill"
    " WHEN NEW.ending = 'finished' AND OLD.ending IS NOT 'finished' BEGIN"
    " INSERT INTO type_figures (syurui, drills, best, last, last_started_at)"
    " VALUES (NEW.syurui, 1, COALESCE(NEW.score, 0), COALESCE(NEW.score, 0), NEW.started_at)"
    " ON CONFLICT (syurui) DO UPDATE SET drills = drills + 1, best = MAX(COALESCE(best, excluded.best), excluded.best),"
    " last = CASE WHEN last_started_at IS NULL OR excluded.last_started_at >= last_started_at"
    " THEN excluded.last ELSE last END,"
    " last_started_at = MAX(COALESCE(last_started_at, excluded.last_started_at), excluded.last_started_at);"
    " INSERT INTO day_figures (syurui, day, drills, score_sum)"
    " SELECT NEW.syurui, NEW.day, 1, COALESCE(NEW.score, 0) UNION ALL SELECT -1, NEW.day, 1, COALESCE(NEW.score, 0)"
    " WHERE true"
    " ON CONFLICT (syurui, day) DO UPDATE SET drills = drills + 1, score_sum = score_sum + excluded.score_sum;"
    " END",
}};

inline constexpr std::array<Step, 5> steps{
    {{1, version_1}, {2, version_2}, {3, version_3}, {4, {}, version_4_file}, {5, {}, version_5_file}}};
inline constexpr int latest_version = steps.back().version;

// SQLite, the child's own file. WAL lets the record window read while an
// answer is written; FULL syncs every commit, so a power cut loses at most
// the answer being written. The journal is folded back into the file at the
// end of a drill rather than in the middle of an answer's write, and emptied
// at the start (after a kill), at the end and whenever it passes its bound;
// its size limit cuts it back whenever it starts over. A new file takes
// small pages: an answer changes a few rows in a few tables, and every page
// it touches is written whole to the journal and synced (a file made
// before keeps its own size). The busy
// wait is short: the writer would rather keep an answer in memory and try
// again than wait long for a program that holds the file.
namespace sqlite {
inline constexpr std::array<std::string_view, 1> on_connect{"PRAGMA busy_timeout = 250"};
inline constexpr std::string_view quick_check = "PRAGMA quick_check";
inline constexpr std::array<std::string_view, 6> before_writing{
    "PRAGMA page_size = 1024", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA wal_autocheckpoint = 0",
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

// The record window's figures (kept by the triggers above).
inline constexpr std::string_view read_type_figures =
    "SELECT syurui, drills, best, last, first_tries, first_right FROM type_figures ORDER BY syurui";
// The first version whose figures the window reads as they are kept; an
// older file's are counted from its rows.
inline constexpr int days_kept_version = 5;
// The days of one type, or (-1) of all types together.
inline constexpr std::string_view read_day_figures =
    "SELECT day, drills, score_sum FROM day_figures WHERE syurui = ? ORDER BY day";
// Whether the program last ended cleanly and when the file was last checked
// whole; no row: never.
inline constexpr std::string_view read_upkeep = "SELECT ended_cleanly, checked_at FROM upkeep";
inline constexpr std::string_view mark_opened =
    "INSERT INTO upkeep (id, ended_cleanly, checked_at) VALUES (1, 0, '') ON CONFLICT (id) DO UPDATE SET ended_cleanly = 0";
inline constexpr std::string_view mark_checked = "UPDATE upkeep SET checked_at = ?";
inline constexpr std::string_view mark_ended_cleanly = "UPDATE upkeep SET ended_cleanly = 1";

// The browser's record window reads every drill by its start and every
// answer by the time it was judged.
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
