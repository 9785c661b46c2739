// SPDX-License-Identifier: GPL-3.0-or-later
// How a name stands in a folder, as far as reading it goes: the one place
// where the folder check asks the operating system about a name (a link to
// nothing, a loop of links, a named pipe), so that another platform changes
// this file alone.
#pragma once

#include <string>

namespace bunsu {

enum class Presence { regular, missing, dangling_link, link_loop, folder, special, unreadable };

Presence presence_of(const std::string& path);

}  // namespace bunsu
