// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad of the drill windows: ten digit keys, "なおす", "→" and
// "たしかめる", each reporting what it asks for.
#pragma once

#include <QFrame>
#include <array>

class QPushButton;

namespace bunsu {

class Keypad : public QFrame {
  Q_OBJECT
 public:
  explicit Keypad(QWidget* parent);

  std::array<QPushButton*, 10> cmd1{};
  QPushButton* cmdnaosi = nullptr;
  QPushButton* cmdtugi = nullptr;
  QPushButton* cmdtasikame = nullptr;

 signals:
  void digit(int d);
  void clear();
  void next();
  void check();
};

}  // namespace bunsu
