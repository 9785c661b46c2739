// SPDX-License-Identifier: GPL-3.0-or-later
// The record's tables on a school's server: the same tables and migrations as
// on a machine, and what only a shared server needs: who may read what.
// Every drill row names its child (the server role that sent it) and the
// machine; row-level security lets a member of bunsu_child read and write
// only its own rows, whatever client it uses, and a member of bunsu_teacher
// read the children of the classes it teaches (school_class, with
// class_child and class_teacher naming the members) and nothing else. Whatever client writes them, the server checks every row it is
// sent and judges each answer again, and the class's figures count only what
// passes. Prepared once by the database's owner (bunsu-drill
// --set-up-record-server); the children's machines only check the version.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace bunsu {

inline constexpr const char* child_group = "bunsu_child";
inline constexpr const char* teacher_group = "bunsu_teacher";

// The version of what only the server has (its checks, classes and
// policies), beside the record's own schema version: 2 brought the classes.
inline constexpr int server_schema_version = 2;

// Brings the server's tables up to date and sets its rights; run again, it
// changes nothing. False, with the server's words, when it cannot.
bool set_up_server(QSqlDatabase db, QString* error);

enum class ServerSchema { ready, not_set_up, older, newer, unreadable };

// What a machine finds on the server before sending.
ServerSchema check_server(QSqlDatabase db, QString* error = nullptr);

struct ClassMembers {
  QString name;
  int children = 0;
  int teachers = 0;
};

// What the set-up tells the administrator: the classes with their members,
// and the children's roles in no class (no teacher reads them).
struct SchoolClasses {
  std::vector<ClassMembers> classes;
  QStringList children_in_no_class;
};
std::optional<SchoolClasses> read_school_classes(QSqlDatabase db, QString* error = nullptr);

// How the database's owner makes a class and puts its members in, as SQL
// for psql (the same words in --help and the set-up's report).
QString making_a_class_sql();

}  // namespace bunsu
