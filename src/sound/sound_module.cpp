// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module: two sound effects, played on request.
#include <QSoundEffect>
#include <QUrl>
#include <array>
#include <memory>

#include "sound/sound_output.h"

namespace bunsu {
namespace {

// Holds one QSoundEffect per slot, driven through the SoundOutput interface. load() fills a slot,
// and play() and stop() reach it through at(), which gives null for an unfilled or out-of-range
// slot.
class EffectOutput : public SoundOutput {
 public:
  void load(std::size_t slot, const QString& path, std::function<void(bool)> ready) override {
    if (slot >= effects_.size()) return;
    auto effect = std::make_unique<QSoundEffect>();
    QSoundEffect* e = effect.get();
    // Connected before setSource(), so no status change of the load is missed; any status but
    // Ready reports false.
    QObject::connect(e, &QSoundEffect::statusChanged, e,
                     [e, ready = std::move(ready)] { ready(e->status() == QSoundEffect::Ready); });
    e->setSource(QUrl::fromLocalFile(path));
    effects_[slot] = std::move(effect);
  }

  void play(std::size_t slot) override {
    if (QSoundEffect* e = at(slot)) {
      // Stopping first makes a sound that is still playing start again from its beginning.
      e->stop();
      e->play();
    }
  }

  void stop(std::size_t slot) override {
    if (QSoundEffect* e = at(slot)) e->stop();
  }

 private:
  QSoundEffect* at(std::size_t slot) const { return slot < effects_.size() ? effects_[slot].get() : nullptr; }

  std::array<std::unique_ptr<QSoundEffect>, 2> effects_;
};

}  // namespace
}  // namespace bunsu

// C linkage keeps the name unmangled, so resolve() finds it; the caller owns the output.
extern "C" Q_DECL_EXPORT bunsu::SoundOutput* bunsu_make_sound_output() { return new bunsu::EffectOutput; }
