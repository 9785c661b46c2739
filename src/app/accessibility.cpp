// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QLabel>
#include <vector>

#include "base/qt_look.h"
#include "base/widgets.h"
#include "drill/drill_window.h"
#include "drill/tool_bar.h"
#include "score/frmtokuten.h"

namespace bunsu {

namespace {

// The drill and score windows are plain full-screen widgets, which a screen
// reader would take for a pane inside some window; they are windows.
class WindowInterface : public QAccessibleWidget {
 public:
  explicit WindowInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
};

// Each command of the tool bar is a picture with its caption under it, two
// buttons that do one thing. The reader meets the picture only, which says
// its function key.
class ToolBarInterface : public QAccessibleWidget {
 public:
  explicit ToolBarInterface(ToolBar* bar) : QAccessibleWidget(bar, QAccessible::ToolBar), bar_(bar) {}

  int childCount() const override { return static_cast<int>(shown().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> pictures = shown();
    if (index < 0 || index >= static_cast<int>(pictures.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(pictures[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QWidget*> pictures = shown();
    for (std::size_t i = 0; i < pictures.size(); ++i)
      if (child && child->object() == pictures[i]) return static_cast<int>(i);
    return -1;
  }

 private:
  std::vector<QWidget*> shown() const {
    std::vector<QWidget*> out;
    for (QWidget* p : bar_->pictures)
      if (p && p->isVisible()) out.push_back(p);
    return out;
  }
  ToolBar* bar_;
};

class ToolCommandInterface : public QAccessibleWidget {
 public:
  explicit ToolCommandInterface(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::PushButton) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Accelerator) return key();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString& action) const override {
    return action == pressAction() && !key().isEmpty() ? QStringList{key()} : QStringList{};
  }
  void doAction(const QString& action) override {
    auto* button = static_cast<QAbstractButton*>(widget());
    if (action == pressAction() && button->isEnabled()) button->animateClick();
  }

 private:
  // Looked up when asked: the interface may be made before the picture has
  // its name.
  QString key() const {
    for (const ToolCommandRow& row : tool_commands)
      if (widget()->objectName() == to_qstring(row.picture))
        return QKeySequence(row.key).toString(QKeySequence::NativeText);
    return {};
  }
};

// A label that takes the focus (a mark of the judgement, the score) is there
// to be said as the focus lands on it: by its name, which says more than the
// sign it shows, and without the text a screen reader would read instead.
class SpokenLabelInterface : public QAccessibleWidget {
 public:
  explicit SpokenLabelInterface(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    return s;
  }
};

// The program as a screen reader names it among the others on the desktop:
// by what it is, not by the short name its settings and folders go by.
class ProgramInterface : public QAccessibleApplication {
 public:
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QString::fromUtf8(spoken_program_name);
    return QAccessibleApplication::text(t);
  }
};

QAccessibleInterface* program_interface(const QString&, QObject* object) {
  if (object && object == QCoreApplication::instance()) return new ProgramInterface;
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (qobject_cast<QLabel*>(widget) && widget->focusPolicy() != Qt::NoFocus && !widget->accessibleName().isEmpty())
    return new SpokenLabelInterface(widget);
  if (widget->isWindow() && (qobject_cast<DrillWindow*>(widget) || qobject_cast<frmtokuten*>(widget)))
    return new WindowInterface(widget);
  if (auto* bar = qobject_cast<ToolBar*>(widget)) return new ToolBarInterface(bar);
  if (auto* picture = qobject_cast<PictureButton*>(widget); picture && qobject_cast<ToolBar*>(widget->parentWidget()))
    return new ToolCommandInterface(picture);
  return nullptr;
}

}  // namespace

void install_accessibility() {
  QAccessible::removeFactory(program_interface);
  QAccessible::installFactory(program_interface);
  // An interface made for the application before would stay in Qt's cache,
  // with the short name.
  QAccessibleInterface* app = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
  if (app && !dynamic_cast<ProgramInterface*>(app)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(app));
}

}  // namespace bunsu
