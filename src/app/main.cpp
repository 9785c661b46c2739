// SPDX-License-Identifier: GPL-3.0-or-later
// The fraction drill: what the terminal answers alone, the toolkit, then a
// teacher's window or a child's program.
#include <QApplication>

#include "app/child_program.h"
#include "app/command_line.h"
#include "app/font_warmup.h"
#include "app/server_start.h"
#include "app/toolkit_setup.h"
#include "teacher/maker_window.h"

int main(int argc, char* argv[]) {
  if (const std::optional<int> code = bunsu::answer_without_windows(argc, argv)) return *code;

  bunsu::FontConfigWarmup fonts_read;
  Q_INIT_RESOURCE(art);
  QApplication application(argc, argv);
  const bunsu::StartOptions options = bunsu::read_command_line(QApplication::arguments());
  if (!options.error.isEmpty()) return bunsu::answer_on_terminal(argc, argv, options);
  bunsu::set_up_toolkit();
  fonts_read.wait();

  // The teacher's problem maker plays no sound and writes only the teacher's
  // folder, so it runs beside a child's drill; so does the class's record,
  // which only reads the school's server. Their windows take the icon at once.
  if (options.teacher || options.class_record) bunsu::set_window_icon();
  if (options.teacher) return bunsu::run_problem_maker(options.folder);
  if (options.class_record) return bunsu::run_class_window(options);
  return bunsu::run_child_program(options);
}
