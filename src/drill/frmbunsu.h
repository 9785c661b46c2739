// SPDX-License-Identifier: GPL-3.0-or-later
// The two-term drill window: ten problems of two operands and one operator,
// with a column of point marks, the number tools and the two hint levels.
#pragma once

#include <array>

#include "drill/drill_window.h"

namespace bunsu {

class HintStrip;
struct HintPicture;

class frmbunsu : public DrillWindow {
  Q_OBJECT
 public:
  explicit frmbunsu(AppContext& context, QWidget* parent = nullptr);

  DesignLabel* lblkeisan = nullptr;
  QFrame* pictokuten = nullptr;
  std::array<DesignLabel*, 10> lblten{};
  LabelButton* lblkoyakusu = nullptr;
  LabelButton* lblkobaisu = nullptr;
  std::array<DesignLabel*, 4> lblhinto{};
  DesignLabel* lblkakeru1 = nullptr;
  DesignLabel* lblkakeru2 = nullptr;
  Bar* line4 = nullptr;
  std::array<HintStrip*, 4> strips{};  // pichinto1 to pichinto4

 protected:
  void lay_out_own() override;
  void start_own(const Exercise& exercise) override;
  void show_problem(const Problem& problem) override;
  void clear_problem() override;
  void hide_blank() override;
  void show_point(std::optional<int> mark) override;
  bool offers(Command command) const override;
  void first_hint() override;
  void further_hint() override;
  bool picture_opens_hint() const override { return true; }
  void open_tool(Command command) override;

 private:
  void draw(const HintPicture& picture);
  void show_product_form(bool shown);
};

}  // namespace bunsu
