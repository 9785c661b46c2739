// SPDX-License-Identifier: GPL-3.0-or-later
// Reading off the GUI thread, the one way the windows do it: the read runs
// on Qt's thread pool and its result comes back on the owner's thread. A
// window closed meanwhile takes its watcher with it, so the result is then
// dropped and nothing touches the window after it closed. The read must not
// reach into the window: give it copies. `pool` is where it runs: Qt's own
// by default, or one that keeps a thread (and a connection made on it).
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>
#include <utility>

template <class Read, class Done>
void read_in_background(QObject* owner, Read read, Done done, QThreadPool* pool = QThreadPool::globalInstance()) {
  using Result = std::invoke_result_t<Read>;
  auto* watcher = new QFutureWatcher<Result>(owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                   [watcher, done = std::move(done)]() mutable {
                     done(watcher->result());
                     watcher->deleteLater();
                   });
  watcher->setFuture(QtConcurrent::run(pool, std::move(read)));
}
