// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "sound/sound_output.h"
#include "bank/sound_files.h"
#include "base/data_folders.h"
#include "base/line_breaks.h"
#include "base/numbers.h"
#include "base/qt_look.h"
#include "bank/wav_header.h"

namespace bunsu {

QString sound_file(Sound sound) { return to_qstring(sound == Sound::seikai ? seikai_file : matigai_file); }

namespace {

constexpr std::size_t slot_of(Sound sound) { return sound == Sound::seikai ? 0 : 1; }
constexpr std::array<Sound, 2> both_sounds{Sound::seikai, Sound::matigai};

// A sound the audio thread only reaches this late, having been stuck in the
// audio system meanwhile, is dropped: it would come long after its mark.
constexpr std::chrono::milliseconds stale_after{1000};

// A file the player cannot take safely stays silent, like a missing one, and
// says why on stderr for whoever put it there.
bool playable(const QString& path) {
  const std::optional<WavVerdict> verdict = check_wav_file(QFile::encodeName(path).toStdString());
  if (!verdict) {
    // Only a sound that is not there at all stays silent without a word.
    if (const QString fault = data_file_fault(path); !fault.isEmpty())
      std::fprintf(stderr, "bunsu: %s は鳴らしません: %s\n", qPrintable(QDir::toNativeSeparators(path)), qPrintable(fault));
    return false;
  }
  if (!verdict->usable())
    std::fprintf(stderr, "bunsu: %s は鳴らしません: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                 verdict->fault.c_str());
  return verdict->usable();
}

}  // namespace

// What the window's thread and the sound thread share. The mutex guards the
// latest request only and is never held across a call into the audio system,
// so taking it never waits on a stuck sound server.
struct DesktopServices::Board {
  QString program_dir;
  QStringList own_dirs;
  QStringList module_paths;  // where the sound module may be, in order
  std::array<std::once_flag, 2> checked;
  std::array<QString, 2> source;  // set once under `checked`; empty: silent
  std::array<std::atomic<bool>, 2> ready{};

  std::mutex mutex;
  std::optional<Sound> wanted;  // empty: silence
  std::chrono::steady_clock::time_point asked_at;
  bool posted = false;  // a request is on its way to the sound thread

  // The sound's file once it has passed its check; empty if it stays silent.
  const QString& file(Sound sound) {
    const std::size_t i = slot_of(sound);
    std::call_once(checked[i], [&] {
      const QString path =
          QFileInfo(choose_data_file(own_dirs, program_dir, bunsu::sound_file(sound))).absoluteFilePath();
      if (playable(path)) source[i] = path;
    });
    return source[i];
  }
};

// The sound thread's half: the only code that touches the audio system.
class DesktopServices::Player : public QObject {
 public:
  explicit Player(std::shared_ptr<Board> board) : board_(std::move(board)) {}

  void load(Sound sound) { loaded(sound); }

  // Stops and drops the output, for good.
  void release() {
    tried_ = true;
    output_.reset();
    loaded_ = {};
  }

  // Serves the latest request; those that came before it are void.
  void take_request() {
    std::optional<Sound> wanted;
    bool fresh = false;
    {
      const std::lock_guard lock(board_->mutex);
      board_->posted = false;
      wanted = board_->wanted;
      fresh = std::chrono::steady_clock::now() - board_->asked_at < stale_after;
    }
    // A new sound replaces one still playing.
    if (output_)
      for (const Sound other : both_sounds)
        if (other != wanted && loaded_[slot_of(other)]) output_->stop(slot_of(other));
    if (!wanted || !fresh) return;
    if (loaded(*wanted)) output_->play(slot_of(*wanted));
  }

 private:
  // Whether the sound went to the output; loads it there the first time.
  bool loaded(Sound sound) {
    const std::size_t slot = slot_of(sound);
    if (!loaded_[slot]) {
      // A missing or refused file never reaches the audio system; no audio
      // device leaves the output silent.
      const QString& path = board_->file(sound);
      if (path.isEmpty() || !output()) return false;
      output_->load(slot, path, [board = board_, slot](bool ready) { board->ready[slot] = ready; });
      loaded_[slot] = true;
    }
    return true;
  }

  SoundOutput* output() {
    if (!output_ && !tried_) {
      tried_ = true;
      QString why;
      output_.reset(load_sound_output(board_->module_paths, &why));
      if (!output_) std::fprintf(stderr, "bunsu: 音を鳴らす部品を読み込めないので、音なしで続けます（%s）\n", qPrintable(why));
    }
    return output_.get();
  }

  std::shared_ptr<Board> board_;
  std::unique_ptr<SoundOutput> output_;
  bool tried_ = false;
  std::array<bool, 2> loaded_{};
};

namespace {

// Hands the sound thread a request without waiting for it: while one is on
// its way the next only replaces it, so a stuck thread never piles them up.
void ask(DesktopServices::Board& board, DesktopServices::Player* player, std::optional<Sound> wanted) {
  {
    const std::lock_guard lock(board.mutex);
    board.wanted = wanted;
    board.asked_at = std::chrono::steady_clock::now();
    if (std::exchange(board.posted, true)) return;
  }
  QMetaObject::invokeMethod(player, [player] { player->take_request(); }, Qt::QueuedConnection);
}

}  // namespace

DesktopServices::DesktopServices(QString program_dir, QStringList own_dirs)
    : board_(std::make_shared<Board>()), thread_(std::make_unique<QThread>()), player_(new Player(board_)) {
  board_->program_dir = std::move(program_dir);
  board_->own_dirs = std::move(own_dirs);
  board_->module_paths = sound_module_paths(QCoreApplication::applicationDirPath());
  thread_->setObjectName(QStringLiteral("bunsu sounds"));
  player_->moveToThread(thread_.get());
  QObject::connect(thread_.get(), &QThread::finished, player_, &QObject::deleteLater);
  thread_->start();
}

DesktopServices::~DesktopServices() {
  // The output goes on its own thread while that still runs: the audio
  // system hands each effect's sink to the thread to delete, which it does
  // on its way out, after the output is gone.
  QMetaObject::invokeMethod(
      player_,
      [player = player_] {
        player->release();
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  // A thread stuck inside the audio system cannot be joined: it is left,
  // with its player, to the end of the process.
  if (!thread_->wait(QDeadlineTimer(2000))) static_cast<void>(thread_.release());
}

void DesktopServices::prepare() {
  QMetaObject::invokeMethod(
      player_,
      [player = player_] {
        for (const Sound sound : both_sounds) player->load(sound);
      },
      Qt::QueuedConnection);
}

void DesktopServices::play(Sound sound) { ask(*board_, player_, sound); }

bool DesktopServices::will_play(Sound sound) { return !board_->file(sound).isEmpty(); }

void DesktopServices::stop_all() { ask(*board_, player_, std::nullopt); }

bool DesktopServices::ready(Sound sound) const { return board_->ready[slot_of(sound)]; }

// The size of a message box's text on a screen 600 pixels high, and the
// width its lines wrap at there.
constexpr double message_points = 14;
constexpr int message_line_px = 340;
constexpr int message_line_margin = 40;

void show_message(QWidget* over, const QString& text, const QString& title) {
  // On the heap and watched: should the window under it go while the box
  // waits, it takes the box with it, and nothing is deleted twice.
  QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, over);
  // Large enough for a child to read, and as much larger as the drill window
  // it opens over (without one, the screen it would fill); no picture on the
  // button either.
  const QWidget* window = over ? over->window() : nullptr;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const int height = window ? window->height() : primary ? primary->geometry().height() : 600;
  const float factor = drill_factor(height);
  const QFont font = design_font(Face::gothic, false, static_cast<double>(scaled(factor, message_points)));
  box->setFont(font);
  // The box keeps its own width rules, made for small text: with larger
  // text its lines must grow alike, or a long message wraps into a column.
  // Its own line breaking ends lines between any two Japanese letters, so
  // the lines are broken here, between phrases, and the label is kept wide
  // enough never to break them again.
  const QFontMetricsF metrics(font);
  const int natural = QFontMetrics(font).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, text).width();
  const int screen_width = window ? window->screen()->geometry().width() : primary ? primary->geometry().width() : 800;
  // Past this the box stops growing and cuts its text.
  const int hard_limit = screen_width <= 1024 ? screen_width : std::min(screen_width - 480, 1000);
  const int widest = hard_limit - 2 * message_line_margin;
  const int line_px = std::max(1, std::min({natural, qRound(message_line_px * factor), widest}));
  const QString lines =
      broken_at_phrases(text, line_px + 1.0, [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); });
  box->setText(lines);
  if (QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    qreal longest = 0;
    for (const QString& line : lines.split(QLatin1Char('\n'))) longest = std::max(longest, metrics.horizontalAdvance(line));
    label->setMinimumWidth(std::min(widest, static_cast<int>(std::ceil(longest)) + 2));
    // A screen reader reads the message as it was written, not as its lines
    // happen to fall.
    label->setAccessibleName(text);
  }
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->setIcon(QIcon());
  box->exec();
  delete box.data();
}

void DesktopServices::message(QWidget* over, const QString& text, const QString& title) {
  show_message(over, text, title);
}

void DesktopServices::beep() { QApplication::beep(); }

}  // namespace bunsu
