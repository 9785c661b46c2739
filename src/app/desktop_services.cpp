#include "app/desktop_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "bank/sound_files.h"
#include "base/data_folders.h"
#include "base/numbers.h"
#include "base/qt_look.h"
#include "bank/wav_header.h"

namespace bunsu {

QString sound_file(Sound sound) { return to_qstring(sound == Sound::seikai ? seikai_file : matigai_file); }

namespace {

// A file the player cannot take safely stays silent, like a missing one, and
// says why on stderr for whoever put it there.
bool playable(const QString& path) {
  const std::optional<WavVerdict> verdict = check_wav_file(QFile::encodeName(path).toStdString());
  if (!verdict) return false;
  if (!verdict->usable())
    std::fprintf(stderr, "bunsu: %s は鳴らしません: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                 verdict->fault.c_str());
  return verdict->usable();
}

}  // namespace

DesktopServices::DesktopServices(QString program_dir, QStringList own_dirs)
    : program_dir_(std::move(program_dir)), own_dirs_(std::move(own_dirs)) {}

void DesktopServices::prepare() {
  effect(Sound::seikai);
  effect(Sound::matigai);
}

DesktopServices::~DesktopServices() = default;

QSoundEffect* DesktopServices::effect(Sound sound) {
  auto& slot = sound == Sound::seikai ? seikai_ : matigai_;
  if (!slot) {
    slot = std::make_unique<QSoundEffect>();
    // A missing file or no audio device leaves the effect silent; nothing is
    // reported and playing never waits.
    const QString path = QFileInfo(choose_data_file(own_dirs_, program_dir_, sound_file(sound))).absoluteFilePath();
    if (playable(path)) slot->setSource(QUrl::fromLocalFile(path));
  }
  return slot.get();
}

void DesktopServices::play(Sound sound) {
  QSoundEffect* other = sound == Sound::seikai ? matigai_.get() : seikai_.get();
  if (other) other->stop();
  QSoundEffect* e = effect(sound);
  e->stop();
  e->play();
}

bool DesktopServices::will_play(Sound sound) { return !effect(sound)->source().isEmpty(); }

void DesktopServices::stop_all() {
  for (QSoundEffect* e : {seikai_.get(), matigai_.get()})
    if (e) e->stop();
}

bool DesktopServices::ready(Sound sound) const {
  const QSoundEffect* e = (sound == Sound::seikai ? seikai_ : matigai_).get();
  return e && e->status() == QSoundEffect::Ready;
}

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
  QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label && factor > 1.0f) {
    const int natural = QFontMetrics(font).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, text).width();
    const int screen_width = window ? window->screen()->geometry().width() : primary ? primary->geometry().width() : 800;
    // Past this the box stops growing and cuts its text.
    const int hard_limit = screen_width <= 1024 ? screen_width : std::min(screen_width - 480, 1000);
    const int widest = hard_limit - 2 * message_line_margin;
    label->setMinimumWidth(std::max(0, std::min({natural, qRound(message_line_px * factor), widest})));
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
