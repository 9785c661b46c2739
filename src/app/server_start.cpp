// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/server_start.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <optional>

#include "app/desktop_services.h"
#include "base/data_folders.h"
#include "teacher/frmclass.h"
#include "record/record_store.h"
#include "server/server_link.h"
#include "server/server_schema.h"
#include "server/server_sender.h"
#include "server/server_setting.h"

namespace bunsu {

namespace {

// Connects the program's start to a school's record server. The sender, the class window and the
// set-up each ask record_server_setting which server is meant, but take an empty answer
// differently: no sender is made, the window opens all the same, and the set-up ends with status
// 2. While a drill runs, SendingObserver passes its events to the record and wakes the sender,
// which works from the record's path. Notices go to the terminal as UTF-8, one line at a time.
void say(std::FILE* to, const QString& text) {
  std::fputs(text.toUtf8().constData(), to);
  std::fputc('\n', to);
}

}  // namespace

// A missing driver only brings a notice; the sender is made all the same. The before_look callback
// holds a reference to the record, so the record must outlive the sender.
std::unique_ptr<ServerSender> start_sender(RecordStore& record, const StartOptions& options) {
  const ServerSetting setting = record_server_setting(options.record_server);
  if (setting.value.isEmpty()) return nullptr;
  // The answers wait on this machine until the driver is installed; whoever
  // named the server is told what to install.
  if (!server_driver_available()) say(stderr, QStringLiteral("bunsu: ") + missing_driver_text());
  ServerSender::Options o;
  o.record_path = record.path();
  o.setting = setting.value;
  o.before_look = [&record] { return record.writer().flush(1000); };
  return std::make_unique<ServerSender>(std::move(o));
}

// The record comes first: a sender woken before it could look and find nothing new.
void SendingObserver::answer_judged(const JudgedAnswer& answer) {
  record_.answer_judged(answer);
  sender_.wake();
}

void SendingObserver::drill_ended(DrillEnd how, int score) {
  record_.drill_ended(how, score);
  sender_.wake();
}

// The context points at the local services, and the window is declared last so that it is
// destroyed before both.
int run_class_window(const StartOptions& options) {
  AppContext context;
  context.program_dir = shipped_folder(QCoreApplication::applicationDirPath());
  context.own_dirs = own_data_folders(options);
  DesktopServices services(context.program_dir, context.own_dirs);
  context.services = &services;
  const ServerSetting setting = record_server_setting(options.record_server);
  if (!setting.value.isEmpty() && !server_driver_available()) say(stderr, QStringLiteral("bunsu: ") + missing_driver_text());
  frmclass window(context, setting.value);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  window.raise();
  window.activateWindow();
  return QCoreApplication::exec();
}

int set_up_record_server(int argc, char** argv, const StartOptions& options) {
  // Qt allows one application object at a time, so one is made only when none exists; it lasts
  // until the function returns.
  std::optional<QCoreApplication> own;
  if (!QCoreApplication::instance()) own.emplace(argc, argv);
  const ServerSetting setting = record_server_setting(options.record_server);
  if (setting.value.isEmpty()) {
    say(stderr, QStringLiteral("学校のきろくのサーバーが決められていません。--record-server か "
                               "/etc/xdg/bunsu-drill/bunsu-drill.conf の [record] server= で指定してください。"));
    return 2;
  }
  // Both values go in by one arg call, so a %2 inside the first is not taken for a placeholder.
  say(stdout, QStringLiteral("サーバー: %1（%2）").arg(shown_setting(setting.value), setting.from));
  ServerLink link(setting.value, QStringLiteral("bunsu-set-up"));
  if (!link.open()) {
    say(stderr, QStringLiteral("サーバーにつながりません: %1").arg(link.error()));
    return 1;
  }
  QString why;
  if (!set_up_server(link.db(), &why)) {
    say(stderr, QStringLiteral("用意できませんでした: %1").arg(why));
    return 1;
  }
  say(stdout, QStringLiteral("用意できました。子どものログイン名のロールを %1 に、先生のロールを %2 に入れてください"
                             "（GRANT %1 TO ログイン名;）。")
                  .arg(QLatin1String(child_group), QLatin1String(teacher_group)));
  // The set-up has already succeeded here, so status 1 from this step does not mean that it was
  // undone.
  const auto classes = read_school_classes(link.db(), &why);
  if (!classes) {
    say(stderr, QStringLiteral("クラスを読めませんでした: %1").arg(why));
    return 1;
  }
  // Having no classes yet is no failure: the status stays 0.
  if (classes->classes.empty())
    say(stdout, QStringLiteral("クラスがまだありません。先生は、自分のクラスの子どものきろくだけを読めます。"));
  for (const ClassMembers& c : classes->classes)
    say(stdout, QStringLiteral("クラス「%1」: 子ども %2 人、先生 %3 人").arg(c.name).arg(c.children).arg(c.teachers));
  if (!classes->children_in_no_class.isEmpty())
    say(stdout, QStringLiteral("どのクラスにも入っていない子ども（先生には読めません）: %1")
                    .arg(classes->children_in_no_class.join(QStringLiteral("、"))));
  say(stdout, QStringLiteral("クラスを作り、子どもと先生を入れるには、データベースの持ち主が psql で:\n%1")
                  .arg(making_a_class_sql()));
  return 0;
}

}  // namespace bunsu
