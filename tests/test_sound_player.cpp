// SPDX-License-Identifier: GPL-3.0-or-later
// The sound thread through an output the test holds: one whose first play
// blocks, as a stuck sound server does, shows what the thread does with the
// requests that wait behind it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sound/sound_player.h"

namespace bunsu {
namespace {

using namespace std::chrono_literals;

// What the output was asked, in order, and a gate its first play waits at.
struct Log {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  bool opened = false;

  void add(std::string event) {
    {
      const std::lock_guard lock(mutex);
      events.push_back(std::move(event));
    }
    changed.notify_all();
  }
  // Waits until `event` has come `times` times; false after 5 s.
  bool wait_for(const std::string& event, int times = 1) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return std::count(events.begin(), events.end(), event) >= times; });
  }
  std::vector<std::string> seen() {
    const std::lock_guard lock(mutex);
    return events;
  }
  void let_go() {
    if (!std::exchange(opened, true)) open.set_value();
  }
};

class BlockingOutput : public SoundOutput {
 public:
  explicit BlockingOutput(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  void load(std::size_t slot, const QString&, std::function<void(bool)> ready) override {
    log_->add("load " + std::to_string(slot));
    ready(true);
  }
  void play(std::size_t slot) override {
    log_->add("play " + std::to_string(slot));
    if (!played_) log_->gate.wait();
    played_ = true;
  }
  void stop(std::size_t slot) override { log_->add("stop " + std::to_string(slot)); }

 private:
  std::shared_ptr<Log> log_;
  bool played_ = false;
};

class SoundThread : public ::testing::Test {
 protected:
  ~SoundThread() override { log_->let_go(); }  // never leaves the thread stuck

  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  SoundPlayer player_{QStringLiteral(BUNSU_DATA_DIR), {},
                      [log = log_](QString*) { return std::make_unique<BlockingOutput>(log); }};
};

// The first mark's sound sticks in the output; the second mark's request
// waits behind it for `waited`, then the output comes free. A third sound is
// asked for once the thread has taken the second, to see what it did.
std::vector<std::string> second_request_after(Log& log, SoundPlayer& player, std::chrono::milliseconds waited) {
  player.play(Sound::seikai);
  EXPECT_TRUE(log.wait_for("play 0"));
  QElapsedTimer asking;
  asking.start();
  player.play(Sound::matigai);
  // Asking never waits on a stuck output.
  EXPECT_LT(asking.elapsed(), 200);
  std::this_thread::sleep_for(waited);
  log.let_go();
  // Taking the second request stops the first sound, played or not.
  EXPECT_TRUE(log.wait_for("stop 0"));
  player.play(Sound::seikai);
  EXPECT_TRUE(log.wait_for("play 0", 2));
  return log.seen();
}

TEST_F(SoundThread, ARequestReachedOverASecondLateIsDroppedNotPlayedLate) {
  const std::vector<std::string> expected{"load 0", "play 0", "stop 0", "play 0"};
  EXPECT_EQ(second_request_after(*log_, player_, stale_sound_after + 200ms), expected);
}

TEST_F(SoundThread, ARequestReachedWithinTheSecondIsPlayed) {
  const std::vector<std::string> expected{"load 0", "play 0", "stop 0", "load 1", "play 1", "stop 1", "play 0"};
  EXPECT_EQ(second_request_after(*log_, player_, 300ms), expected);
}

// While the output is stuck only the latest request counts: silence asked
// for after a sound leaves nothing to play.
TEST_F(SoundThread, OnlyTheLatestRequestIsServed) {
  player_.play(Sound::seikai);
  ASSERT_TRUE(log_->wait_for("play 0"));
  player_.play(Sound::matigai);
  player_.stop_all();
  log_->let_go();
  ASSERT_TRUE(log_->wait_for("stop 0"));
  player_.play(Sound::seikai);
  ASSERT_TRUE(log_->wait_for("play 0", 2));
  const std::vector<std::string> expected{"load 0", "play 0", "stop 0", "play 0"};
  EXPECT_EQ(log_->seen(), expected);
}

TEST(SoundFiles, ASoundWithoutItsFileNeverReachesTheOutput) {
  auto log = std::make_shared<Log>();
  log->let_go();
  SoundPlayer player(QStringLiteral("/nonexistent-folder"), {},
                     [log](QString*) { return std::make_unique<BlockingOutput>(log); });
  EXPECT_FALSE(player.will_play(Sound::seikai));
  EXPECT_TRUE(SoundPlayer(QStringLiteral(BUNSU_DATA_DIR), {}, [log](QString*) { return nullptr; }).will_play(Sound::seikai));
  player.play(Sound::seikai);
  player.prepare();
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(log->seen().empty());
  EXPECT_FALSE(player.ready(Sound::seikai));
}

}  // namespace
}  // namespace bunsu

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
