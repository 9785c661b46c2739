// SPDX-License-Identifier: GPL-3.0-or-later
// A connection to a school's record server through Qt's PostgreSQL driver.
// The setting is a libpq connection string ("host=kiroku.school dbname=bunsu"
// or "postgresql://kiroku.school/bunsu") or the name of a service in
// pg_service.conf ("bunsu"); libpq's own means
// (the service file, ~/.pgpass, peer or Kerberos authentication) do the
// rest. The program never stores, shows or logs a password: a setting is
// shown through shown_setting() only.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace bunsu {

// What libpq is given: short timeouts first (a setting may change them), then
// the setting, a bare word read as a service name.
QString connection_string(const QString& setting);

// The setting as it may be shown or logged: a password's value hidden.
QString shown_setting(const QString& setting);

// Whether the setting holds a password (password=..., or one in a URI). A
// password given on the command line can be read by every user of the
// machine (ps) for as long as the program runs, so it is refused there.
bool setting_has_password(const QString& setting);

// Whether Qt's PostgreSQL driver is installed.
bool server_driver_available();

// What to install when the driver is not there, for the teacher or the
// school's administrator.
QString missing_driver_text();

class ServerLink {
 public:
  // `connection` names the Qt SQL connection, which belongs to the thread that opens it.
  ServerLink(QString setting, QString connection);
  ~ServerLink();
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  bool open();
  void close();
  bool is_open() const;
  QSqlDatabase db() const;
  // Why it could not connect or the last statement failed, in the server's words.
  const QString& error() const { return error_; }
  void set_error(QString error) { error_ = std::move(error); }

 private:
  QString setting_;
  QString connection_;
  QString error_;
};

}  // namespace bunsu
