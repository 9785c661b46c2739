// SPDX-License-Identifier: GPL-3.0-or-later
// The three-term drill window: ten problems of three fractions joined by two
// operators, with a running score and one hint for each of its two types.
#pragma once

#include <QPointer>
#include <array>

#include "drill/drill_window.h"

namespace bunsu {

class frmkobaisu2;

class frmbunsu2 : public DrillWindow {
  Q_OBJECT
 public:
  explicit frmbunsu2(AppContext& context, QWidget* parent = nullptr);

  DesignLabel* lblkeisan1 = nullptr;
  DesignLabel* lblkeisan2 = nullptr;
  DesignLabel* lbltokuten = nullptr;
  Bar* Line5 = nullptr;
  std::array<DesignLabel*, 6> lblhinto{};
  std::array<DesignLabel*, 4> lblkakeru{};  // lblkakeru1 to lblkakeru4
  Bar* line4 = nullptr;

  // The multiples window of type 20, while it is open.
  frmkobaisu2* multiples() const;

  // Fills and shows the hint panel from the problem on screen.
  void kakeru_hinto();

 protected:
  void start_own(const Exercise& exercise) override;
  void show_problem(const Problem& problem) override;
  void show_point(std::optional<int> mark) override;
  bool offers(Command command) const override;
  void first_hint() override;
  bool picture_opens_hint() const override { return false; }
  void closing() override;

 private:
  QPointer<frmkobaisu2> kobaisu2_;
};

}  // namespace bunsu
