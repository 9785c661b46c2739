// SPDX-License-Identifier: GPL-3.0-or-later
// A drill window of either kind over problem files of the test's own: every
// row of a file has its own answer, so a test can tell the rows apart.
#pragma once

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

#include "bank/catalogue.h"
#include "drill/frmbunsu.h"
#include "drill3/frmbunsu2.h"
#include "drill_driver.h"
#include "window_fixture.h"

namespace bunsu::testing {

// Row k of each file uses the denominator 21 + k.
inline std::string fixture_lines(int syurui) {
  std::string out;
  for (int k = 0; k < 20; ++k) {
    char line[64];
    const int d = 21 + k;
    if (drill_screen(syurui) == Screen::three_term) {
      // 1/d + 1/d + (k+1)/d = (k+3)/d
      std::snprintf(line, sizeof line, "%02d 01 %02d 01 %02d %02d 00 %02d %02d 00 00\r\n", d, d, d, k + 1, d, k + 3);
    } else if (second_is_whole(syurui)) {
      std::snprintf(line, sizeof line, "00 %02d 01 00 00 %02d 00 %02d %02d 00 00\r\n", d, 2, d, 2);
    } else {
      // k+1/d + 1/d = (k+2)/d
      std::snprintf(line, sizeof line, "00 %02d %02d 00 %02d 01 00 %02d %02d 00 00\r\n", d, k + 1, d, d, k + 2);
    }
    out += line;
  }
  return out;
}

class DrillTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  RecordingServices services;
  RecordingHandOver hand_over;
  AppContext ctx = test_context(&services, &hand_over);
  QPointer<DrillWindow> window;

  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    for (int syurui : {0, 12, 14, 20, 21}) write_file(syurui, fixture_lines(syurui));
    ctx.program_dir = folder.path();
  }
  void TearDown() override { delete window.data(); }

  void write_file(int syurui, const std::string& bytes) {
    const std::string name(catalogue[static_cast<std::size_t>(syurui)].file);
    std::ofstream(QDir(folder.path()).filePath(QString::fromStdString(name)).toStdString(), std::ios::binary)
        << bytes;
  }

  // The drill window of the type, as the hand-over makes it.
  DrillWindow* open(int syurui = 0) {
    ctx.syurui = static_cast<std::int16_t>(syurui);
    DrillWindow* w = nullptr;
    if (drill_screen(syurui) == Screen::three_term)
      w = new frmbunsu2(ctx);
    else
      w = new frmbunsu(ctx);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    window = w;
    return w;
  }
  DrillWindow* open_started(int syurui = 0) {
    DrillWindow* w = open(syurui);
    EXPECT_TRUE(wait_until([&] { return w->state().started(); }));
    return w;
  }

  static void type(DrillWindow* w, int value) {
    if (value != 0) QTest::keyClicks(w, QString::number(value));
  }
  static void write(DrillWindow* w, const Answer& a) { write_answer(w, a); }
  static Answer wrong(const Answer& a) { return wrong_answer(a); }
  static void judge(DrillWindow* w) { ASSERT_TRUE(judge_and_wait(w)); }
};

}  // namespace bunsu::testing
