// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_reading.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <sys/stat.h>

#include "record/named_connection.h"

namespace bunsu {

namespace {

// The file is read through memory it is mapped into, up to this much.
constexpr const char* mapped = "PRAGMA mmap_size = 268435456";

bool identity_of(const QString& path, dev_t* device, ino_t* inode) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  *device = st.st_dev;
  *inode = st.st_ino;
  return true;
}

}  // namespace

RecordReading::RecordReading(QString path) : path_(std::move(path)) {
  // One thread that stays, so the connection made on it can be used again.
  pool_.setMaxThreadCount(1);
  pool_.setExpiryTimeout(-1);
}

RecordReading::~RecordReading() {
  pool_.start([this] { connection_.reset(); });
  pool_.waitForDone();
}

bool RecordReading::connect(QString* error) {
  dev_t device = 0;
  ino_t inode = 0;
  if (!identity_of(path_, &device, &inode)) {
    connection_.reset();
    no_file_ = true;
    return false;
  }
  if (connection_ && device == device_ && inode == inode_) return true;
  connection_.reset();
  auto c = std::make_unique<NamedConnection>(QStringLiteral("QSQLITE"), QStringLiteral("bunsu-record-window-"));
  ++opened_;
  if (!c->open(path_, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=250"))) {
    if (error) *error = c->db().lastError().text();
    return false;
  }
  QSqlQuery(c->db()).exec(QString::fromLatin1(mapped));
  connection_ = std::move(c);
  device_ = device;
  inode_ = inode;
  return true;
}

std::optional<RecordView> RecordReading::read(QDate today, QString* error) {
  QString first;
  no_file_ = false;
  if (connect(&first)) {
    if (auto view = read_kept_record(connection_->db(), today, &first)) return view;
    // Opened afresh at the next look.
    connection_.reset();
  }
  if (no_file_) {
    if (error) error->clear();
    return std::nullopt;
  }
  // A full disk leaves no room for the shared-memory file: the file alone.
  QString again;
  if (auto view = read_record(path_, today, &again)) return view;
  if (error) *error = first;
  return std::nullopt;
}

std::optional<std::vector<DayScore>> RecordReading::read_days(int syurui, QString* error) {
  no_file_ = false;
  if (!connect(error)) {
    if (no_file_ && error) *error = no_record_yet();
    return std::nullopt;
  }
  auto days = read_kept_days(connection_->db(), syurui, error);
  if (!days) connection_.reset();
  return days;
}

}  // namespace bunsu
