// SPDX-License-Identifier: GPL-3.0-or-later
// What the toolkit draws of its own: controls left on its default face draw
// Japanese in the stand-in face with true bold, and its own texts (context
// menus, standard buttons) are Japanese.
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <fstream>
#include <memory>
#include <sstream>

#include "tools/frmyakusu.h"
#include "window_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

// The faces, by family and style, that actually draw `text` in `font`:
// fallback faces included, which QFontInfo does not show.
std::string faces_drawing(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    const QString face = raw.familyName() + QLatin1Char(' ') + raw.styleName();
    if (!faces.contains(face)) faces << face;
  }
  return faces.join(QStringLiteral(", ")).toStdString();
}

TEST(ToolkitFace, ControlsOnTheDefaultFaceDrawInTheJapaneseFaceWithTrueBold) {
  const std::string installed(system_stand_ins[0]);
  if (!QFontDatabase::families().contains(QString::fromStdString(installed)))
    GTEST_SKIP() << "fonts-noto-cjk is not installed";
  EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), installed);

  auto* tool = new frmyakusu(nullptr, QStringLiteral("12"), QStringLiteral("18"));
  // The divisor finder's buttons are bold on the default face.
  for (const char* name : {"Command1", "Command2", "Command3"}) {
    SCOPED_TRACE(name);
    auto* button = tool->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr);
    const QFontInfo info(button->font());
    EXPECT_EQ(info.family().toStdString(), installed);
    EXPECT_EQ(info.styleName().toStdString(), "Bold");
    EXPECT_EQ(faces_drawing(button->text(), button->font()), installed + " Bold");
  }
  delete tool;

  // A box that keeps the toolkit's font draws digits and kana in one face.
  QLineEdit box;
  EXPECT_EQ(faces_drawing(QStringLiteral("12 のやくすう"), box.font()), installed + " Regular");
}

// Every entry of the menu, its mnemonic ("(&U)" in Japanese) and shortcut
// left out.
QStringList entries(const QMenu& menu) {
  static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
  QStringList texts;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(mnemonic);
  return texts;
}

bool has_japanese(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
}

TEST(ToolkitTexts, AreJapanese) {
  const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(path + QStringLiteral("/qtbase_ja.qm"))) GTEST_SKIP() << "qt6-translations-l10n is not installed";
  ASSERT_TRUE(install_toolkit_translations());

  // The right-click menu of a number box.
  QLineEdit box(QStringLiteral("12"));
  box.selectAll();
  const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
  const QStringList texts = entries(*menu);
  ASSERT_GE(texts.size(), 6) << texts.join(QLatin1Char('|')).toStdString();
  for (const QString& text : texts) EXPECT_TRUE(has_japanese(text)) << text.toStdString();
  for (const char* wanted : {"元に戻す", "やり直す", "切り取り", "コピー", "貼り付け", "すべてを選択"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(wanted))) << wanted << " in " << texts.join(QLatin1Char('|')).toStdString();

  // A standard dialog's button.
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "キャンセル");
}

// Whether an image plugin is mapped into this process.
bool image_plugin_loaded() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("/imageformats/") != std::string::npos;
}

// A menu bar made under the program's style reads no icon file (and so
// loads no image plugin); its overflow button still draws the toolkit's
// own arrow.
TEST(ProgramStyle, MenuBarReadsItsOverflowIconOnlyWhenDrawn) {
  ASSERT_FALSE(image_plugin_loaded()) << "loaded before the test";
  install_program_style();
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("選ぶ(&F)"));
  window.show();
  EXPECT_FALSE(image_plugin_loaded());

  const QIcon deferred = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
  const QIcon own = base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  EXPECT_FALSE(deferred.isNull());
  for (const int size : {8, 16, 32}) {
    SCOPED_TRACE(size);
    const QImage drawn = deferred.pixmap(size, size).toImage();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn, own.pixmap(size, size).toImage());
  }
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
