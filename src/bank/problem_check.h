// SPDX-License-Identifier: GPL-3.0-or-later
// Checking problem files: the rules of one line, of one file, and of a
// folder of them. Used by the drill before it plays a file, by the tests of
// the shipped files, and by mondai_check, which teachers run on files they
// wrote.
#pragma once

#include "bank/file_rules.h"
#include "bank/folder_check.h"
#include "bank/line_rules.h"
