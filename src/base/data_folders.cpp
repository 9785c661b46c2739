// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/data_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#ifndef BUNSU_SHIPPED_FROM_PROGRAM
#define BUNSU_SHIPPED_FROM_PROGRAM "../share/bunsu-drill"
#endif

namespace bunsu {

namespace {

// lstat, so that a link is seen even when it leads nowhere.
bool entry_exists(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

}  // namespace

bool make_private_folder(const QString& folder) {
  const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
  QString made;
  for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    made += QLatin1Char('/') + part;
    // Each step on its own, so that only the folders made here get the mode.
    if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST) return false;
  }
  return QFileInfo(clean).isDir();
}

QString user_data_folder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QStringList own_data_folders(const QString& named_folder) {
  QStringList folders;
  if (!named_folder.isEmpty()) folders << named_folder;
  // The user's own folder comes first, whether or not it exists yet.
  folders << QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
  folders.removeDuplicates();
  return folders;
}

QString shipped_folder(const QString& program_dir) {
  const QString installed = QDir::cleanPath(QDir(program_dir).filePath(QStringLiteral(BUNSU_SHIPPED_FROM_PROGRAM)));
  return QFileInfo(installed).isDir() ? installed : program_dir;
}

QString choose_data_file(const QStringList& own_folders, const QString& shipped_folder, const QString& name) {
  for (const QString& folder : own_folders) {
    if (folder.isEmpty()) continue;
    const QString path = QDir(folder).filePath(name);
    if (entry_exists(path)) return path;
  }
  return QDir(shipped_folder).filePath(name);
}

QString named_folder_fault(const QString& folder) {
  // A path can be long: the words after it start a line of their own, so
  // that no word is broken where the box wraps.
  const QString shown = QDir::toNativeSeparators(folder);
  const QByteArray path = QFile::encodeName(folder);
  struct stat info {};
  if (::stat(path.constData(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return QStringLiteral("問題のフォルダ「%1」が\n見つかりません。").arg(shown);
    return QStringLiteral("問題のフォルダ「%1」を\n読めません。").arg(shown);
  }
  if (!S_ISDIR(info.st_mode)) return QStringLiteral("「%1」は\nフォルダではありません。").arg(shown);
  // Both listing and entering, tried for real: without either, every file in
  // it would look absent.
  const int listing = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing >= 0) ::close(listing);
  if (listing < 0 || ::stat((path + "/.").constData(), &info) != 0)
    return QStringLiteral("問題のフォルダ「%1」を\n読めません。").arg(shown);
  return {};
}

QString folder_write_fault(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
  struct stat info {};
  if (::stat(path.constData(), &info) != 0) {
    if (errno == ENOENT) return QStringLiteral("フォルダがありません");
    if (errno == ENOTDIR) return QStringLiteral("とちゅうにフォルダではないものがあります");
    if (errno == EACCES) return QStringLiteral("フォルダまでたどる権限がありません");
    return QStringLiteral("フォルダを調べられません");
  }
  if (!S_ISDIR(info.st_mode)) return QStringLiteral("フォルダではありません");
  // Asked of the kernel, which knows the process's rights and the mount's;
  // the permission bits alone say nothing of either.
  if (::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
    if (errno == EROFS) return QStringLiteral("読むだけのディスクなので書きこめません");
    return QStringLiteral("このフォルダに書きこむ権限がありません");
  }
  // Root may still write into the blocks and entries kept back for it; a
  // file system that counts no entries at all has no limit on them.
  struct statvfs space {};
  const bool root = ::geteuid() == 0;
  if (::statvfs(path.constData(), &space) == 0 &&
      ((root ? space.f_bfree : space.f_bavail) == 0 ||
       (space.f_files > 0 && (root ? space.f_ffree : space.f_favail) == 0)))
    return QStringLiteral("ディスクがいっぱいです");
  return {};
}

QString could_not_write(const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  const QString cause = folder_write_fault(QFileInfo(path).absolutePath());
  return cause.isEmpty() ? QStringLiteral("「%1」に書きこめませんでした").arg(shown)
                         : QStringLiteral("「%1」に書きこめませんでした（%2）").arg(shown, cause);
}

QString data_file_fault(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat link {};
  if (::lstat(name.constData(), &link) != 0)
    return errno == ENOENT || errno == ENOTDIR ? QString() : QStringLiteral("読めません");
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) {
    if (errno == ENOENT) return QStringLiteral("リンク先のファイルがありません");
    if (errno == ELOOP) return QStringLiteral("リンクが輪になっていて、ファイルにとどきません");
    return QStringLiteral("読めません");
  }
  if (S_ISDIR(info.st_mode)) return QStringLiteral("フォルダになっています");
  if (!S_ISREG(info.st_mode)) return QStringLiteral("ふつうのファイルではありません");
  const int file = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return QStringLiteral("読めません");
  ::close(file);
  return {};
}

}  // namespace bunsu
