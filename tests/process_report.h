// SPDX-License-Identifier: GPL-3.0-or-later
// What a program under test was doing when it did not do what was waited
// for: what it wrote to its error output so far and, where gdb is at hand,
// where each of its threads stands. For the failure message only.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace bunsu::testing {

inline QString where_it_stands(QProcess& program) {
  // What is still in the pipe, not only what the process object has taken.
  program.setReadChannel(QProcess::StandardError);
  for (int i = 0; i < 20 && program.waitForReadyRead(100); ++i) {
  }
  QString report = QStringLiteral("--- its error output so far:\n") + QString::fromUtf8(program.readAllStandardError());
  const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
  if (gdb.isEmpty() || program.state() != QProcess::Running) return report;
  QProcess stacks;
  stacks.setProcessChannelMode(QProcess::MergedChannels);
  stacks.start(gdb, {QStringLiteral("-p"), QString::number(program.processId()), QStringLiteral("-batch"),
                     QStringLiteral("-ex"), QStringLiteral("thread apply all bt 16")});
  if (!stacks.waitForFinished(60000)) stacks.kill();
  return report + QStringLiteral("\n--- its threads:\n") + QString::fromUtf8(stacks.readAll());
}

}  // namespace bunsu::testing
