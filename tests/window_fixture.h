// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tests share: one QApplication on the offscreen platform,
// services that record instead of sounding, and a hand-over that records the
// windows asked for.
#pragma once

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base/qt_look.h"
#include "base/widgets.h"
#include "base/app_context.h"

inline void init_art() { Q_INIT_RESOURCE(art); }

namespace bunsu::testing {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bunsu-tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    install_font_substitutes();
    install_accessible_pictures();
    init_art();
  }
  void TearDown() override {
    // A sound that Qt's loading thread still reads when a short case ends
    // is let finish, so its buffers are freed rather than left at the exit.
    QTest::qWait(100);
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

struct Message {
  std::string text;
  std::string title;
};

class RecordingServices : public Services {
 public:
  std::vector<Sound> played;
  std::vector<Message> messages;
  int beeps = 0;
  void play(Sound sound) override { played.push_back(sound); }
  void message(QWidget*, const QString& text, const QString& title) override {
    messages.push_back({text.toStdString(), title.toStdString()});
  }
  void beep() override { ++beeps; }
};

class RecordingHandOver : public HandOver {
 public:
  std::vector<Screen> asked;
  std::vector<int> scores;  // the points handed to each score window
  int ends = 0;
  bool refuse = false;
  // Like the real hand-over, the window that asked closes.
  bool show(Screen screen, QWidget* from, DrillResult result = {}) override {
    asked.push_back(screen);
    if (screen == Screen::score) scores.push_back(result.tokuten);
    if (refuse) return false;
    if (from) from->close();
    return true;
  }
  void end_program() override { ++ends; }
};

// A context with short waits and the build folder as program folder.
inline AppContext test_context(Services* services, HandOver* hand_over, QSize screen = {800, 600}) {
  AppContext ctx;
  ctx.timings = {10, 10, 200};
  ctx.program_dir = QStringLiteral(BUNSU_DATA_DIR);
  ctx.screen = screen;
  ctx.services = services;
  ctx.hand_over = hand_over;
  return ctx;
}

// Runs the event loop until `done` holds or `ms` pass.
template <class Done>
bool wait_until(Done done, int ms = 3000) {
  return QTest::qWaitFor(done, ms);
}

// A window drawn on a screen wider than 4:3 (`wide`) shows the picture it
// shows on a 4:3 screen of the same height (`design`), centred, with the
// window's plain ground on both sides.
inline void expect_design_centred(const QImage& wide, const QImage& design) {
  ASSERT_EQ(wide.height(), design.height());
  const int left = (wide.width() - design.width()) / 2;
  ASSERT_GT(left, 0);
  int apart = 0;
  for (int y = 0; y < design.height(); ++y)
    for (int x = 0; x < design.width(); ++x) apart += wide.pixel(x + left, y) != design.pixel(x, y);
  EXPECT_LT(apart, design.width() * design.height() / 200) << "of " << design.width() << " x " << design.height();
  const QRgb ground = wide.pixel(0, wide.height() / 2);
  int off_ground = 0;
  for (int y = 0; y < wide.height(); ++y)
    for (int x = 0; x < left; ++x)
      off_ground += (wide.pixel(x, y) != ground) + (wide.pixel(wide.width() - 1 - x, y) != ground);
  EXPECT_EQ(off_ground, 0);
}

}  // namespace bunsu::testing

#define BUNSU_QT_TEST_MAIN                                                        \
  int main(int argc, char** argv) {                                               \
    ::testing::InitGoogleTest(&argc, argv);                                       \
    ::testing::AddGlobalTestEnvironment(new bunsu::testing::QtEnvironment);       \
    return RUN_ALL_TESTS();                                                       \
  }
