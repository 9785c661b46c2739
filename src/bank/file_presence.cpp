// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/file_presence.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace bunsu {

// Looks at the name itself with lstat first, so that a link to nothing is told apart from no name
// at all. A link is then followed and `info` overwritten, so the type and permission tests below
// judge its target.
Presence presence_of(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Presence::missing : Presence::unreadable;
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) {
    if (errno == ELOOP) return Presence::link_loop;
    return errno == ENOENT || errno == ENOTDIR ? Presence::dangling_link : Presence::unreadable;
  }
  if (S_ISDIR(info.st_mode)) return Presence::folder;
  if (!S_ISREG(info.st_mode)) return Presence::special;
  if (::access(path.c_str(), R_OK) != 0) return Presence::unreadable;
  return Presence::regular;
}

}  // namespace bunsu
