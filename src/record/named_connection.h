// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt SQL connection under a name of its own for as long as this lives:
// added when made, closed and removed at the end. Qt ties a connection to
// the thread that adds it, so make and drop it on one thread, and hold no
// copy of db() past its end.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QUuid>

namespace bunsu {

class NamedConnection {
 public:
  // `prefix` says whose the connection is; a fresh id makes the name unique.
  NamedConnection(const QString& driver, const QString& prefix)
      : name_(prefix + QUuid::createUuid().toString(QUuid::Id128)) {
    QSqlDatabase::addDatabase(driver, name_);
  }
  ~NamedConnection() { drop(name_); }

  // Closes and removes the connection of that name, if there is one: for a
  // connection that outlives a scope, kept under a name of its owner's.
  static void drop(const QString& name) {
    if (!QSqlDatabase::contains(name)) return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
  }
  NamedConnection(const NamedConnection&) = delete;
  NamedConnection& operator=(const NamedConnection&) = delete;

  // Opens `database` with the driver's connect options; false, with the
  // reason in db().lastError(), when it cannot.
  bool open(const QString& database, const QString& options) {
    QSqlDatabase db = this->db();
    db.setDatabaseName(database);
    db.setConnectOptions(options);
    return db.open();
  }
  QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
  const QString& name() const { return name_; }

 private:
  QString name_;
};

}  // namespace bunsu
