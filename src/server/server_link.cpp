// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_link.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <array>
#include <QSqlError>
#include <QSqlQuery>

#include "record/named_connection.h"
#include "record/sql_engine.h"

namespace bunsu {

namespace {

// A server that does not answer is given up on within seconds (and tried
// again later), and no statement runs long, so nothing waits on a dead
// network for minutes. A setting may name its own.
struct Default {
  const char* key;
  const char* value;
};
constexpr std::array<Default, 8> defaults{{
    {"connect_timeout", "4"},
    {"keepalives", "1"},
    {"keepalives_idle", "10"},
    {"keepalives_interval", "5"},
    {"keepalives_count", "2"},
    {"tcp_user_timeout", "15000"},
    {"options", "-cstatement_timeout=60000"},
    {"application_name", "bunsu-drill"},
}};

// A value as libpq reads it in single quotes.
QString quoted(const QString& value) {
  QString q = value;
  q.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

}  // namespace

QString connection_string(const QString& setting) {
  const QString s = setting.trimmed();
  if (s.isEmpty()) return {};
  // Qt's driver hands libpq keywords and values only, so a URI
  // (postgresql://kiroku.school/bunsu) is turned into them here.
  if (s.startsWith(QLatin1String("postgresql://")) || s.startsWith(QLatin1String("postgres://"))) {
    const QUrl url(s);
    if (!url.isValid()) return {};
    QStringList words;
    if (!url.host().isEmpty()) words << QStringLiteral("host=") + quoted(url.host());
    if (url.port() > 0) words << QStringLiteral("port=%1").arg(url.port());
    if (!url.userName().isEmpty()) words << QStringLiteral("user=") + quoted(url.userName());
    if (!url.password().isEmpty()) words << QStringLiteral("password=") + quoted(url.password());
    if (url.path().size() > 1) words << QStringLiteral("dbname=") + quoted(url.path().mid(1));
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) words << key + QLatin1Char('=') + quoted(value);
    return connection_string(words.join(QLatin1Char(' ')));
  }
  // Later words win in a connection string: the defaults go first.
  QString out;
  for (const Default& d : defaults) out += QLatin1String(d.key) + QLatin1Char('=') + QLatin1String(d.value) + QLatin1Char(' ');
  return out + (s.contains(QLatin1Char('=')) ? s : QStringLiteral("service=") + s);
}

QString shown_setting(const QString& setting) {
  static const QRegularExpression password(QStringLiteral("(password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'|\\S*)"),
                                           QRegularExpression::CaseInsensitiveOption);
  QString shown = setting.trimmed();
  if (shown.startsWith(QLatin1String("postgresql://")) || shown.startsWith(QLatin1String("postgres://"))) {
    QUrl url(shown);
    if (!url.password().isEmpty()) url.setPassword(QStringLiteral("*****"));
    QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("password"))) {
      query.removeAllQueryItems(QStringLiteral("password"));
      query.addQueryItem(QStringLiteral("password"), QStringLiteral("*****"));
      url.setQuery(query);
    }
    return url.toString();
  }
  shown.replace(password, QStringLiteral("\\1*****"));
  return shown;
}

bool setting_has_password(const QString& setting) {
  const QString s = setting.trimmed();
  if (s.startsWith(QLatin1String("postgresql://")) || s.startsWith(QLatin1String("postgres://"))) {
    const QUrl url(s);
    if (!url.password().isEmpty()) return true;
    // An unreadable URI is looked at as text below.
    if (url.isValid()) return QUrlQuery(url).hasQueryItem(QStringLiteral("password"));
  }
  // libpq's keywords are lower case; any case is refused, so a slip in the
  // keyword does not put the password on show either.
  static const QRegularExpression keyword(QStringLiteral("(^|[\\s?&])password\\s*="),
                                          QRegularExpression::CaseInsensitiveOption);
  return keyword.match(s).hasMatch();
}

QString missing_driver_text() {
  return QStringLiteral("学校のサーバーとやりとりする Qt の PostgreSQL ドライバーが入っていません。"
                        "コンピューターの係の人に、パッケージ libqt6sql6-psql を入れてもらってください"
                        "（sudo apt install libqt6sql6-psql）。");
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
    error_ = missing_driver_text();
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

void ServerLink::close() { NamedConnection::drop(connection_); }

bool ServerLink::is_open() const {
  return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

QSqlDatabase ServerLink::db() const { return QSqlDatabase::database(connection_, false); }

}  // namespace bunsu
