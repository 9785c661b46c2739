// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound_player.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "bank/sound_files.h"
#include "bank/wav_header.h"
#include "base/data_folders.h"
#include "base/qt_text.h"

namespace bunsu {

QString sound_file(Sound sound) { return to_qstring(sound == Sound::seikai ? seikai_file : matigai_file); }

SoundOutputMaker module_output(const QString& program_dir) {
  return [paths = sound_module_paths(program_dir)](QString* why) {
    return std::unique_ptr<SoundOutput>(load_sound_output(paths, why));
  };
}

namespace {

constexpr std::size_t slot_of(Sound sound) { return sound == Sound::seikai ? 0 : 1; }
constexpr std::array<Sound, 2> both_sounds{Sound::seikai, Sound::matigai};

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

// What the caller's thread and the sound thread share. The mutex guards the
// latest request only and is never held across a call into the output, so
// taking it never waits on a stuck sound server.
struct SoundPlayer::Board {
  QString program_dir;
  QStringList own_dirs;
  SoundOutputMaker make_output;  // called on the sound thread only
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

// The sound thread's half: the only code that touches the output.
class SoundPlayer::Thread : public QObject {
 public:
  explicit Thread(std::shared_ptr<Board> board) : board_(std::move(board)) {}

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
      fresh = std::chrono::steady_clock::now() - board_->asked_at < stale_sound_after;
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
      // A missing or refused file never reaches the output; no output leaves
      // the sounds silent.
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
      output_ = board_->make_output(&why);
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
void ask(SoundPlayer::Board& board, SoundPlayer::Thread* player, std::optional<Sound> wanted) {
  {
    const std::lock_guard lock(board.mutex);
    board.wanted = wanted;
    board.asked_at = std::chrono::steady_clock::now();
    if (std::exchange(board.posted, true)) return;
  }
  QMetaObject::invokeMethod(player, [player] { player->take_request(); }, Qt::QueuedConnection);
}

}  // namespace

SoundPlayer::SoundPlayer(QString program_dir, QStringList own_dirs, SoundOutputMaker make_output)
    : board_(std::make_shared<Board>()), thread_(std::make_unique<QThread>()), player_(new Thread(board_)) {
  board_->program_dir = std::move(program_dir);
  board_->own_dirs = std::move(own_dirs);
  board_->make_output = std::move(make_output);
  thread_->setObjectName(QStringLiteral("bunsu sounds"));
  player_->moveToThread(thread_.get());
  QObject::connect(thread_.get(), &QThread::finished, player_, &QObject::deleteLater);
  thread_->start();
}

SoundPlayer::~SoundPlayer() {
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

void SoundPlayer::prepare() {
  QMetaObject::invokeMethod(
      player_,
      [player = player_] {
        for (const Sound sound : both_sounds) player->load(sound);
      },
      Qt::QueuedConnection);
}

void SoundPlayer::play(Sound sound) { ask(*board_, player_, sound); }

void SoundPlayer::stop_all() { ask(*board_, player_, std::nullopt); }

bool SoundPlayer::will_play(Sound sound) { return !board_->file(sound).isEmpty(); }

bool SoundPlayer::ready(Sound sound) const { return board_->ready[slot_of(sound)]; }

}  // namespace bunsu
