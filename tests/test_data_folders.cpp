// Teachers' own problem files: a file in the user's data folder or in a
// folder named at start takes the place of the shipped one of that name, and
// a broken one is reported with the folder it came from.
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/command_line.h"
#include "app/desktop_services.h"
#include "base/data_folders.h"
#include "drill_fixture.h"

namespace bunsu {
namespace {

using namespace bunsu::testing;

void write_bytes(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

TEST(DataFolders, TheFirstFolderHoldingTheFileWins) {
  QTemporaryDir shipped, user, classroom;
  write_bytes(QDir(user.path()).filePath("mon5"), "x");
  write_bytes(QDir(user.path()).filePath("mon6"), "x");
  write_bytes(QDir(classroom.path()).filePath("mon6"), "x");
  QDir(user.path()).mkdir("mon7");  // there, though it cannot be read as a file
  const QStringList own{classroom.path(), user.path()};
  const struct {
    const char* name;
    QString expected;
  } cases[] = {
      {"mon5", QDir(user.path()).filePath("mon5")},
      {"mon6", QDir(classroom.path()).filePath("mon6")},
      {"mon7", QDir(user.path()).filePath("mon7")},
      {"mon8", QDir(shipped.path()).filePath("mon8")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(choose_data_file(own, shipped.path(), QString::fromLatin1(c.name)), c.expected) << c.name;
  // A folder that is not there, or none at all, leaves the shipped file.
  EXPECT_EQ(choose_data_file({QStringLiteral("/no/such/folder"), QString()}, shipped.path(), "mon5"),
            QDir(shipped.path()).filePath("mon5"));
}

TEST(DataFolders, TheUsersFolderIsTheDesktopsDataPlaceForTheProgram) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  const QString name = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(QString::fromLatin1(application_name));
  EXPECT_EQ(user_data_folder(), QDir(home.path()).filePath("bunsu-drill"));
  EXPECT_EQ(user_data_folder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  // A classroom folder named at start is searched before it.
  StartOptions options;
  options.folder = QStringLiteral("/srv/kyositu");
  EXPECT_EQ(own_data_folders(options), (QStringList{"/srv/kyositu", QDir(home.path()).filePath("bunsu-drill")}));
  EXPECT_EQ(own_data_folders({}), QStringList{QDir(home.path()).filePath("bunsu-drill")});
  QCoreApplication::setApplicationName(name);
  qunsetenv("XDG_DATA_HOME");
}

// The sounds are chosen the same way: a teacher's own sound is used, and one
// that is not there comes from the shipped folder.
TEST(DataFolders, SoundsComeFromTheOwnFolderFirst) {
  QTemporaryDir shipped, own;
  ASSERT_TRUE(QFile::copy(QStringLiteral(BUNSU_DATA_DIR "/seikai.wav"), QDir(own.path()).filePath("seikai.wav")));
  DesktopServices services(shipped.path(), {own.path()});
  EXPECT_TRUE(services.will_play(Sound::seikai));
  EXPECT_FALSE(services.will_play(Sound::matigai));  // in neither folder
  DesktopServices shipped_only(shipped.path());
  EXPECT_FALSE(shipped_only.will_play(Sound::seikai));
}

TEST(CommandLine, NamesAFolderOrAsksForHelp) {
  const struct {
    QStringList args;
    QString folder;
    bool help;
    bool error;
  } cases[] = {
      {{}, {}, false, false},
      {{"--folder", "/srv/kyositu"}, "/srv/kyositu", false, false},
      {{"--folder=/srv/kyositu"}, "/srv/kyositu", false, false},
      {{"-f", "/srv/kyositu"}, "/srv/kyositu", false, false},
      {{"--help"}, {}, true, false},
      {{"--folder"}, {}, false, true},
      {{"--folder="}, {}, false, true},
      {{"--kazu"}, {}, false, true},
      {{"/srv/kyositu"}, {}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const StartOptions o = read_command_line(QStringList{"bunsu-drill"} + c.args);
    EXPECT_EQ(o.folder, c.folder);
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(!o.error.isEmpty(), c.error) << o.error.toStdString();
  }
  EXPECT_TRUE(usage_text().contains(QStringLiteral("--folder")));
}

class TeachersFiles : public DrillTest {
 protected:
  QTemporaryDir own;
  void SetUp() override {
    DrillTest::SetUp();
    ctx.own_dirs = {own.path()};
  }
};

// Row k of the teacher's mon1 uses denominator 71 + k, the shipped one 21 + k.
TEST_F(TeachersFiles, AFileInTheOwnFolderTakesThePlaceOfTheShippedOne) {
  std::string lines;
  for (int k = 0; k < 20; ++k) {
    char line[64];
    std::snprintf(line, sizeof line, "00 %02d 01 00 %02d 01 00 %02d 02 00 00\r\n", 71 + k, 71 + k, 71 + k);
    lines += line;
  }
  write_bytes(QDir(own.path()).filePath("mon1"), lines);
  DrillWindow* w = open_started(0);
  EXPECT_GE(w->lblmon[1]->text().toInt(), 71);
  delete w;
  // Types whose file the teacher did not write keep the shipped one.
  w = open_started(14);
  EXPECT_LT(w->lblmon[1]->text().toInt(), 71);
  EXPECT_TRUE(services.messages.empty());
}

TEST_F(TeachersFiles, ABrokenOwnFileIsNamedWithItsFolder) {
  write_bytes(QDir(own.path()).filePath("mon1"), "");
  open(0);
  ASSERT_TRUE(wait_until([&] { return !services.messages.empty(); }));
  const std::string text = services.messages[0].text;
  EXPECT_NE(text.find("「mon1」"), std::string::npos) << text;
  EXPECT_NE(text.find("フォルダ「" + QDir::toNativeSeparators(own.path()).toStdString() + "」"), std::string::npos)
      << text;
  EXPECT_NE(text.find("問題が書かれていません"), std::string::npos) << text;
  EXPECT_EQ(hand_over.asked, std::vector<Screen>{Screen::menu});
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
