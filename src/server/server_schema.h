// SPDX-License-Identifier: GPL-3.0-or-later
// The record's tables on a school's server: the same tables and migrations as
// on a machine, and what only a shared server needs: who may read what.
// Every drill row names its child (the server role that sent it) and the
// machine; row-level security lets a member of bunsu_child read and write
// only its own rows, whatever client it uses, and a member of bunsu_teacher
// read all. Whatever client writes them, the server checks every row it is
// sent and judges each answer again, and the class's figures count only what
// passes. Prepared once by the database's owner (bunsu-drill
// --set-up-record-server); the children's machines only check the version.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace bunsu {

inline constexpr const char* child_group = "bunsu_child";
inline constexpr const char* teacher_group = "bunsu_teacher";

// Brings the server's tables up to date and sets its rights; run again, it
// changes nothing. False, with the server's words, when it cannot.
bool set_up_server(QSqlDatabase db, QString* error);

enum class ServerSchema { ready, not_set_up, older, newer, unreadable };

// What a machine finds on the server before sending.
ServerSchema check_server(QSqlDatabase db, QString* error = nullptr);

}  // namespace bunsu
