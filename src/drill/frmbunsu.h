// The two-term drill window: ten problems of one exercise type, answered in
// three slots and judged at once.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "bank/shuffle.h"
#include "drill/answer_entry.h"
#include "drill/drill_state.h"
#include "start/app_context.h"

class QLabel;
class QPushButton;
class QTimer;
class QFrame;

namespace bunsu {

class Bar;
class ClickLabel;
class SvgPicture;

class frmbunsu : public QWidget {
  Q_OBJECT
 public:
  explicit frmbunsu(AppContext& context, QWidget* parent = nullptr);
  ~frmbunsu() override;

  // Controls, by their names in the design; tests read what they show.
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QFrame* pichajime = nullptr;
  QLabel* lblotoari = nullptr;
  QLabel* lblmondaisu = nullptr;
  std::array<QLabel*, 6> lblmon{};
  QLabel* lblkeisan = nullptr;
  QLabel* lblha = nullptr;
  Bar* line1 = nullptr;
  Bar* Line2 = nullptr;
  Bar* Line3 = nullptr;
  Bar* line4 = nullptr;
  std::array<ClickLabel*, 3> lblkotae{};
  QFrame* pickeisan = nullptr;
  std::array<QPushButton*, 10> cmd1{};
  QPushButton* cmdnaosi = nullptr;
  QPushButton* cmdtugi = nullptr;
  QPushButton* cmdtasikame = nullptr;
  QFrame* pictool = nullptr;
  SvgPicture* imghinto = nullptr;
  SvgPicture* imghinto1 = nullptr;
  SvgPicture* imgmoitido = nullptr;
  SvgPicture* imgmodoru = nullptr;
  SvgPicture* imgend = nullptr;
  std::array<ClickLabel*, 5> la2{};
  SvgPicture* imghinto2 = nullptr;
  QFrame* pichinto = nullptr;
  std::array<QLabel*, 4> lblhinto{};
  QLabel* lblkakeru1 = nullptr;
  QLabel* lblkakeru2 = nullptr;
  QFrame* pictokuten = nullptr;
  std::array<QLabel*, 10> lblten{};
  QLabel* lblmaru = nullptr;
  QLabel* lblbatu = nullptr;
  QLabel* lblhinto1 = nullptr;
  QLabel* lblhinto2 = nullptr;
  ClickLabel* lblkoyakusu = nullptr;
  ClickLabel* lblkobaisu = nullptr;

  std::int16_t takasa() const { return takasa_; }
  float bairitu() const { return bairitu_; }
  const DrillState& state() const { return state_; }
  const AnswerEntry& entry() const { return entry_; }
  const Order& junban() const { return junban_; }
  const Answer& answer() const { return answer_; }
  std::int16_t hojo1() const { return hojo1_; }
  std::int16_t hojo2() const { return hojo2_; }
  bool pausing() const;

  // The commands of the tool bar and its keys.
  void first_hint();
  void further_hint();
  void once_more();
  void back_to_menu();
  void end_program();
  // "たしかめる".
  void tasikame();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  void gamen_haiti();
  void moji_ookisa();
  QWidget* part_widget(int part, int index) const;

  void start_drill();
  void mondai_hyoji();
  void hide_unused();
  void saiten();
  void maru_syori();
  void batu_syori();
  void tugi_junbi();
  void after_pause();
  void show_slots();
  void keypad(int digit);
  void next_slot();

  AppContext& ctx_;
  std::int16_t takasa_ = 0;
  float bairitu_ = 1.0f;
  DrillState state_;
  AnswerEntry entry_;
  ProblemLines mondai_;
  Order junban_{};
  Answer answer_;
  std::int16_t hojo1_ = 0;
  std::int16_t hojo2_ = 0;
  QTimer* pause_ = nullptr;
  bool closed_ = false;
  bool handed_over_ = false;
};

}  // namespace bunsu
