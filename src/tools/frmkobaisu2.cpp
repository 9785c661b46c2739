// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/frmkobaisu2.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <utility>

#include "base/qt_look.h"
#include "rules/tool_texts.h"

namespace bunsu {

// Keeps the multiples of three denominators in step with the problem on screen. The callback is
// asked again on showing, on activation and when an open window is raised, so no captions are
// stored here.
frmkobaisu2::frmkobaisu2(QWidget* parent, Denominators denominators)
    : ToolDialog(parent, tool_design::frmkobaisu2), denominators_(std::move(denominators)) {
  Label1 = label("Label1");
  Label2 = label("Label2");
  Label3 = label("Label3");
  Command2 = button("Command2");
  connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void frmkobaisu2::show_or_raise() {
  // show() needs no separate reading, because showEvent does it before the window appears.
  if (isHidden()) {
    show();
  } else {
    raise();
    // Activation reads the denominators as well, but a window manager may
    // refuse it; the lines must follow the problem all the same.
    baisu3_hyoji();
  }
  activateWindow();
}

// The base class still gets every event, activation included.
bool frmkobaisu2::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) baisu3_hyoji();
  return ToolDialog::event(event);
}

void frmkobaisu2::showEvent(QShowEvent* event) {
  baisu3_hyoji();
  ToolDialog::showEvent(event);
}

void frmkobaisu2::baisu3_hyoji() {
  // Without a callback the captions are three empty strings; calling an empty std::function would
  // throw.
  const std::array<QString, 3> captions = denominators_ ? denominators_() : std::array<QString, 3>{};
  const std::array<std::string, 3> utf8{captions[0].toStdString(), captions[1].toStdString(),
                                        captions[2].toStdString()};
  const std::array<std::string, 3> lines = bunsu::baisu3_hyoji({utf8[0], utf8[1], utf8[2]});
  Label1->setText(to_qstring(lines[0]));
  Label2->setText(to_qstring(lines[1]));
  Label3->setText(to_qstring(lines[2]));
  settle();
}

}  // namespace bunsu
