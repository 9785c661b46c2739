// SPDX-License-Identifier: GPL-3.0-or-later
// Teachers' own problem files: a file in the user's data folder or in a
// folder named at start takes the place of the shipped one of that name, and
// a broken one is reported with the folder it came from.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// The odd entries a teacher's folder can hold in place of a file.
void make_link(const QString& target, const QString& path) {
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}
void make_fifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); }

// Root reads whatever it likes; while one of these lives, the test's thread
// is held to the permission bits like any user, so an unreadable folder is
// unreadable to it as well.
class PermissionsApply {
 public:
  PermissionsApply() {
    if (::geteuid() != 0) return;
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~PermissionsApply() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  bool ok() const { return ::geteuid() != 0 || dropped_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

TEST(DataFolders, TheFirstFolderHoldingTheFileWins) {
  QTemporaryDir shipped, user, classroom;
  write_bytes(QDir(user.path()).filePath("mon5"), "x");
  write_bytes(QDir(user.path()).filePath("mon6"), "x");
  write_bytes(QDir(classroom.path()).filePath("mon6"), "x");
  QDir(user.path()).mkdir("mon7");  // there, though it cannot be read as a file
  make_link(QStringLiteral("/no/such/file"), QDir(classroom.path()).filePath("mon9"));
  make_link(QDir(classroom.path()).filePath("mon10"), QDir(classroom.path()).filePath("mon10"));
  make_fifo(QDir(classroom.path()).filePath("seikai.wav"));
  const QStringList own{classroom.path(), user.path()};
  const struct {
    const char* name;
    QString expected;
  } cases[] = {
      {"mon5", QDir(user.path()).filePath("mon5")},
      {"mon6", QDir(classroom.path()).filePath("mon6")},
      {"mon7", QDir(user.path()).filePath("mon7")},
      {"mon8", QDir(shipped.path()).filePath("mon8")},
      {"mon9", QDir(classroom.path()).filePath("mon9")},    // a link to nowhere
      {"mon10", QDir(classroom.path()).filePath("mon10")},  // a link to itself
      {"seikai.wav", QDir(classroom.path()).filePath("seikai.wav")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(choose_data_file(own, shipped.path(), QString::fromLatin1(c.name)), c.expected) << c.name;
  // A folder that is not there, or none at all, leaves the shipped file.
  EXPECT_EQ(choose_data_file({QStringLiteral("/no/such/folder"), QString()}, shipped.path(), "mon5"),
            QDir(shipped.path()).filePath("mon5"));
}

TEST(DataFolders, TheUsersFolderThenTheSchoolsThenTheShippedOnes) {
  QTemporaryDir home, school, system;
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  qputenv("XDG_DATA_DIRS", (school.path() + ":" + system.path()).toUtf8());
  const QString name = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(QString::fromLatin1(application_name));
  const QString mine = QDir(home.path()).filePath("bunsu-drill");
  EXPECT_EQ(user_data_folder(), mine);
  const QStringList desktop{mine, QDir(school.path()).filePath("bunsu-drill"),
                            QDir(system.path()).filePath("bunsu-drill")};
  EXPECT_EQ(own_data_folders(QString()), desktop);
  EXPECT_EQ(own_data_folders(StartOptions{}), desktop);
  // A classroom folder named at start is searched before all of them.
  StartOptions options;
  options.folder = QStringLiteral("/srv/kyositu");
  EXPECT_EQ(own_data_folders(options), QStringList{"/srv/kyositu"} + desktop);

  // The order is the desktop's own: a school's file is found where the
  // user has none, and the user's own wins over it.
  QDir().mkpath(desktop[1]);
  write_bytes(QDir(desktop[1]).filePath("mon3"), "x");
  EXPECT_EQ(choose_data_file(own_data_folders(QString()), "/shipped", "mon3"),
            QStandardPaths::locate(QStandardPaths::AppDataLocation, "mon3"));
  EXPECT_EQ(choose_data_file(own_data_folders(QString()), "/shipped", "mon3"), QDir(desktop[1]).filePath("mon3"));
  QDir().mkpath(mine);
  write_bytes(QDir(mine).filePath("mon3"), "x");
  EXPECT_EQ(choose_data_file(own_data_folders(QString()), "/shipped", "mon3"), QDir(mine).filePath("mon3"));
  EXPECT_EQ(choose_data_file(own_data_folders(QString()), "/shipped", "mon4"), "/shipped/mon4");
  QCoreApplication::setApplicationName(name);
  qunsetenv("XDG_DATA_HOME");
  qunsetenv("XDG_DATA_DIRS");
}

// Installed under a prefix, the shipped files lie in its share folder; in
// the build tree, beside the program.
// The folders the program makes are the user's alone; one that is there
// keeps the mode its owner gave it.
TEST(DataFolders, FoldersMadeAreTheOwnersAlone) {
  QTemporaryDir dir;
  const auto mode = [](const QString& p) {
    struct stat st {};
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
  const QString shared = dir.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
  ASSERT_TRUE(make_private_folder(shared + QStringLiteral("/share/bunsu-drill")));
  EXPECT_EQ(mode(shared), 0755u);
  EXPECT_EQ(mode(shared + QStringLiteral("/share")), 0700u);
  EXPECT_EQ(mode(shared + QStringLiteral("/share/bunsu-drill")), 0700u);
  EXPECT_TRUE(make_private_folder(shared + QStringLiteral("/share/bunsu-drill")));
  QFile in_the_way(dir.filePath(QStringLiteral("afile")));
  ASSERT_TRUE(in_the_way.open(QIODevice::WriteOnly));
  EXPECT_FALSE(make_private_folder(dir.filePath(QStringLiteral("afile/bunsu-drill"))));
}

TEST(DataFolders, TheShippedFilesOfAnInstalledAndOfABuiltProgram) {
  QTemporaryDir prefix;
  const QString bin = QDir(prefix.path()).filePath("bin");
  QDir().mkpath(bin);
  EXPECT_EQ(shipped_folder(bin), bin);
  QDir().mkpath(QDir(prefix.path()).filePath("share/bunsu-drill"));
  EXPECT_EQ(shipped_folder(bin), QDir(prefix.path()).filePath("share/bunsu-drill"));
}

// Each way a named folder or a data file can fail has its own word, so that
// none is passed over as if the entry were not there.
TEST(DataFolders, WhatIsWrongWithAFolderOrAFileIsSaid) {
  QTemporaryDir dir;
  const auto at = [&](const char* name) { return QDir(dir.path()).filePath(QString::fromLatin1(name)); };
  QDir().mkdir(at("closed"));
  write_bytes(at("closed/mon1"), "x");
  ::chmod(QFile::encodeName(at("closed")).constData(), 0);
  QDir().mkdir(at("unlisted"));
  ::chmod(QFile::encodeName(at("unlisted")).constData(), 0100);
  write_bytes(at("file"), "x");
  write_bytes(at("secret"), "x");
  ::chmod(QFile::encodeName(at("secret")).constData(), 0);
  make_link(at("nothing"), at("dangling"));
  make_link(at("loop"), at("loop"));
  make_fifo(at("fifo"));
  QDir().mkdir(at("folder"));

  PermissionsApply as_a_user;
  ASSERT_TRUE(as_a_user.ok());
  const struct {
    const char* folder;
    const char* fault;
  } folders[] = {
      {"folder", ""},
      {"absent", "が\n見つかりません。"},
      {"file/below", "が\n見つかりません。"},
      {"file", "は\nフォルダではありません。"},
      {"closed", "を\n読めません。"},
      {"unlisted", "を\n読めません。"},
      {"loop", "を\n読めません。"},
  };
  for (const auto& c : folders) {
    const QString fault = named_folder_fault(at(c.folder));
    EXPECT_EQ(fault.isEmpty(), !*c.fault) << c.folder;
    if (!*c.fault) continue;
    EXPECT_TRUE(fault.endsWith(QString::fromUtf8(c.fault))) << c.folder << ": " << fault.toStdString();
    EXPECT_TRUE(fault.contains(QDir::toNativeSeparators(at(c.folder)))) << c.folder;
  }
  const struct {
    const char* file;
    const char* fault;
  } files[] = {
      {"file", ""},
      {"absent", ""},
      {"dangling", "リンク先のファイルがありません"},
      {"loop", "リンクが輪になっていて、ファイルにとどきません"},
      {"fifo", "ふつうのファイルではありません"},
      {"folder", "フォルダになっています"},
      {"secret", "読めません"},
      {"closed/mon1", "読めません"},
  };
  for (const auto& c : files) EXPECT_EQ(data_file_fault(at(c.file)), QString::fromUtf8(c.fault)) << c.file;
  ::chmod(QFile::encodeName(at("closed")).constData(), 0700);
}

// Why nothing can be written into a folder, in Japanese: the system's words
// for it are English. Root mounts a small file system of the test's own to
// have a read-only and a full one.
TEST(DataFolders, WhyAFolderTakesNoFileIsSaid) {
  QTemporaryDir dir;
  const auto at = [&](const char* name) { return QDir(dir.path()).filePath(QString::fromLatin1(name)); };
  QDir().mkdir(at("folder"));
  QDir().mkdir(at("closed"));
  ::chmod(QFile::encodeName(at("closed")).constData(), 0555);
  write_bytes(at("file"), "x");
  QDir().mkdir(at("read-only"));
  QDir().mkdir(at("full"));
  const bool mounted =
      ::geteuid() == 0 &&
      ::mount("tmpfs", QFile::encodeName(at("read-only")).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0 &&
      ::mount("tmpfs", QFile::encodeName(at("full")).constData(), "tmpfs", 0, "size=16k") == 0;
  if (mounted) {
    std::ofstream fill(at("full/fill").toStdString(), std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
    }
  }
  struct Case {
    const char* folder;
    const char* fault;
  };
  std::vector<Case> cases{
      {"folder", ""},
      {"absent", "フォルダがありません"},
      {"file", "フォルダではありません"},
      {"file/below", "とちゅうにフォルダではないものがあります"},
      {"closed", "このフォルダに書きこむ権限がありません"},
  };
  if (mounted) {
    cases.push_back({"read-only", "読むだけのディスクなので書きこめません"});
    cases.push_back({"full", "ディスクがいっぱいです"});
  }
  {
    PermissionsApply as_a_user;
    ASSERT_TRUE(as_a_user.ok());
    for (const Case& c : cases) EXPECT_EQ(folder_write_fault(at(c.folder)), QString::fromUtf8(c.fault)) << c.folder;
    EXPECT_EQ(could_not_write(at("closed/mon5")),
              QStringLiteral("「%1」に書きこめませんでした（このフォルダに書きこむ権限がありません）").arg(at("closed/mon5")));
    EXPECT_EQ(could_not_write(at("folder/mon5")), QStringLiteral("「%1」に書きこめませんでした").arg(at("folder/mon5")));
  }
  if (mounted) {
    ::umount2(QFile::encodeName(at("read-only")).constData(), MNT_DETACH);
    ::umount2(QFile::encodeName(at("full")).constData(), MNT_DETACH);
  } else {
    std::printf("[ skipped  ] the read-only and the full disk: mounting needs root\n");
  }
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

TEST(CommandLine, NamesAFolderOrAsksForHelpOrTheVersion) {
  const QString no_folder = QStringLiteral("--folder のあとにフォルダを書いてください");
  const struct {
    QStringList args;
    QString folder;
    bool help;
    bool version;
    QString error;  // "?" for any error
  } cases[] = {
      {{}, {}, false, false, {}},
      {{"--folder", "/srv/kyositu"}, "/srv/kyositu", false, false, {}},
      {{"--folder=/srv/kyositu"}, "/srv/kyositu", false, false, {}},
      {{"-f", "/srv/kyositu"}, "/srv/kyositu", false, false, {}},
      {{"--help"}, {}, true, false, {}},
      {{"-h"}, {}, true, false, {}},
      {{"--help-all"}, {}, true, false, {}},
      {{"--version"}, {}, false, true, {}},
      {{"-v"}, {}, false, true, {}},
      {{"--folder"}, {}, false, false, no_folder},
      {{"-f"}, {}, false, false, no_folder},
      {{"--folder="}, {}, false, false, no_folder},
      {{"--kazu"}, {}, false, false, QStringLiteral("わからない指定があります: kazu")},
      {{"/srv/kyositu"}, {}, false, false, QStringLiteral("わからない指定があります: /srv/kyositu")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const StartOptions o = read_command_line(QStringList{"bunsu-drill"} + c.args);
    EXPECT_EQ(o.folder, c.folder);
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.version, c.version);
    EXPECT_EQ(o.error, c.error);
  }
}

// The program itself on a terminal with no display at all: it answers and
// leaves without looking for one.
TEST(CommandLine, AnswersOnTheTerminalWithoutADisplay) {
  std::ifstream changelog(BUNSU_SOURCE_DIR "/packaging/changelog");
  std::string top;
  std::getline(changelog, top);
  const std::string version = top.substr(top.find('(') + 1, top.find(')') - top.find('(') - 1);
  ASSERT_FALSE(version.empty());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  const struct {
    QStringList args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "-f, --folder <フォルダ>", ""},
      {{"-h"}, 0, "この説明を出します。", ""},
      {{"--version"}, 0, "", ""},
      {{"--folder"}, 2, "", "--folder のあとにフォルダを書いてください"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BUNSU_BIN_DIR "/bunsu"), c.args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.status);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.out))) << out.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << err.toStdString();
    if (c.args[0] == "--version") {
      EXPECT_EQ(out.trimmed().toStdString(), "bunsu-drill " + version);
    }
    if (c.status == 0) {
      // Japanese throughout: Qt's own help lines are given in Japanese too.
      EXPECT_FALSE(out.contains(QStringLiteral("Displays"))) << out.toStdString();
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
  }
}

// A sound that is there but cannot be played gets its note on stderr like
// a broken one; it does not stall the program either.
TEST(DataFolders, ASoundThatIsNoFileIsNamed) {
  QTemporaryDir shipped, own;
  make_fifo(QDir(own.path()).filePath("seikai.wav"));
  make_link(QStringLiteral("/no/such/file"), QDir(own.path()).filePath("matigai.wav"));
  fflush(stderr);
  char name[] = "/tmp/bunsu_stderr_XXXXXX";
  const int captured = ::mkstemp(name);
  ASSERT_GE(captured, 0);
  const int saved = ::dup(2);
  ::dup2(captured, 2);
  DesktopServices services(shipped.path(), {own.path()});
  const bool seikai = services.will_play(Sound::seikai);
  const bool matigai = services.will_play(Sound::matigai);
  fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(captured);
  std::ifstream in(name);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::unlink(name);
  EXPECT_FALSE(seikai);
  EXPECT_FALSE(matigai);
  EXPECT_NE(said.find("seikai.wav は鳴らしません: ふつうのファイルではありません"), std::string::npos) << said;
  EXPECT_NE(said.find("matigai.wav は鳴らしません: リンク先のファイルがありません"), std::string::npos) << said;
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

// A teacher's mon1 that is a link to nowhere or to itself is named to the
// child, not passed over for the shipped file.
TEST_F(TeachersFiles, ALinkThatLeadsNowhereIsNamed) {
  const struct {
    QString target;
    const char* said;
  } cases[] = {
      {QStringLiteral("/no/such/file"), "「mon1」"},
      {QDir(own.path()).filePath("mon1"), "を読めませんでした"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    QFile::remove(QDir(own.path()).filePath("mon1"));
    make_link(c.target, QDir(own.path()).filePath("mon1"));
    services.messages.clear();
    hand_over.asked.clear();
    open(0);
    ASSERT_TRUE(wait_until([&] { return !services.messages.empty(); }));
    const std::string text = services.messages[0].text;
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    EXPECT_NE(text.find("フォルダ「" + QDir::toNativeSeparators(own.path()).toStdString() + "」"), std::string::npos)
        << text;
    EXPECT_EQ(hand_over.asked, std::vector<Screen>{Screen::menu});
    delete window.data();
  }
}

}  // namespace
}  // namespace bunsu

BUNSU_QT_TEST_MAIN
