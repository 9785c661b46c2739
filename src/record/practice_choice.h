// SPDX-License-Identifier: GPL-3.0-or-later
// Which mistake a child should practise: the pattern made most often in the
// last weeks, counting only what came after the child's last practice of it
// that went without it, and the type it was made in most.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "rules/mistake_patterns.h"
#include "rules/practice_problems.h"

namespace bunsu {

struct PracticeTarget {
  Mistake mistake = Mistake::other;
  int syurui = 0;
  int count = 0;  // times made since it was last practised without it
};

// Nothing when the record holds no mistake worth practising in the last
// weeks (or cannot be read).
std::optional<PracticeTarget> practice_target(QSqlDatabase db, QDate today);
std::optional<PracticeTarget> practice_target(const QString& record_path, QDate today);

}  // namespace bunsu
