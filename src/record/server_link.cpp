#include "record/server_link.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "record/sql_engine.h"

namespace bunsu {

namespace {

// A server that does not answer is given up on within seconds (and tried
// again later), and no statement runs long, so nothing waits on a dead
// network for minutes.
const QString defaults = QStringLiteral(
    "connect_timeout=4 keepalives=1 keepalives_idle=10 keepalives_interval=5 keepalives_count=2 "
    "tcp_user_timeout=15000 options=-cstatement_timeout=60000 application_name=bunsu-drill");

}  // namespace

QString connection_string(const QString& setting) {
  const QString s = setting.trimmed();
  if (s.isEmpty()) return {};
  if (!s.contains(QLatin1Char('='))) return defaults + QStringLiteral(" service=") + s;
  return defaults + QLatin1Char(' ') + s;
}

QString shown_setting(const QString& setting) {
  static const QRegularExpression password(QStringLiteral("(password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'|\\S*)"),
                                           QRegularExpression::CaseInsensitiveOption);
  QString shown = setting.trimmed();
  shown.replace(password, QStringLiteral("\\1*****"));
  return shown;
}

bool server_driver_available() {
  return QSqlDatabase::isDriverAvailable(QString::fromLatin1(engine_sql(Engine::postgres).driver));
}

ServerLink::ServerLink(QString setting, QString connection)
    : setting_(std::move(setting)), connection_(std::move(connection)) {}

ServerLink::~ServerLink() { close(); }

bool ServerLink::open() {
  close();
  if (!server_driver_available()) {
    error_ = QStringLiteral("Qt の PostgreSQL ドライバー（libqt6sql6-psql）が入っていません");
    return false;
  }
  QString why;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(engine_sql(Engine::postgres).driver), connection_);
    // Host, name, user and password are left empty: all of it comes from the
    // setting and libpq's own files.
    db.setConnectOptions(connection_string(setting_));
    if (!db.open()) {
      why = db.lastError().text().trimmed();
    } else {
      QSqlQuery q(db);
      for (const QString& statement : engine_sql(Engine::postgres).on_connect)
        if (why.isEmpty() && !q.exec(statement)) why = q.lastError().text();
    }
  }
  if (!why.isEmpty()) {
    error_ = why;
    close();
    return false;
  }
  error_.clear();
  return true;
}

void ServerLink::close() {
  if (QSqlDatabase::contains(connection_)) {
    {
      QSqlDatabase db = QSqlDatabase::database(connection_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
  }
}

bool ServerLink::is_open() const {
  return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

QSqlDatabase ServerLink::db() const { return QSqlDatabase::database(connection_, false); }

}  // namespace bunsu
