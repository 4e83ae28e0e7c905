// The desktop folder as the user's system may have it: too long a path, a
// dangling link, read-only, a FIFO or a read-only file named BOX.url. The
// shortcut is written into that one file or not at all; nothing else is
// created or changed, and nothing waits.
#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/shell/shell.h"
#include "platform/shell/user_dirs.h"
#include "platform/shell/desktop_shortcut.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

using testing_files::readFile;

// Every path under root, with its type and size, to see that nothing else changed.
std::set<std::string> snapshot(const fs::path& root) {
  std::set<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const auto status = e.symlink_status();
    std::string entry = e.path().string() + " " + std::to_string(static_cast<int>(status.type()));
    if (status.type() == fs::file_type::regular) entry += " " + readFile(e.path());
    entries.insert(entry);
  }
  return entries;
}

class DesktopFolder : public testing::Test {
 protected:
  void SetUp() override {
    home = testing_files::makeTempDir("desktop");
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    saved = std::getenv("HOME") ? std::getenv("HOME") : "";
    savedConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    setenv("HOME", saved.c_str(), 1);
    if (!savedConfig.empty()) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    fs::remove_all(home);
  }
  // The user-dirs file names `folder` as the desktop.
  void desktopIs(const fs::path& folder) {
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << folder.string() << "\"\n";
  }
  // writeDesktopShortcut as another user than root, whom permissions bind.
  static int writeAsNobody() {
    const pid_t child = fork();
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      _exit(writeDesktopShortcut("192.168.1.50") ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path home;
  std::string saved, savedConfig;
  const std::string kShortcut =
      "[DEFAULT]\nBASEURL=http://192.168.1.50/\n[InternetShortcut]\nURL=http://192.168.1.50/\n";
};

TEST_F(DesktopFolder, APathThatDoesNotFitInThreeHundredBytesIsRefused) {
  for (const std::size_t length : {298u, 299u, 300u, 301u, 1000u}) {
    SCOPED_TRACE(std::to_string(length) + " characters");
    // Folders of at most 100 characters each, to reach the length exactly.
    fs::path folder = home / "d";
    while (folder.string().size() < length) {
      const std::size_t room = length - folder.string().size() - 1;
      folder /= std::string(std::min<std::size_t>(room, 100), 'x');
    }
    ASSERT_EQ(folder.string().size(), length);
    fs::create_directories(folder);
    desktopIs(folder);
    const auto before = snapshot(home);

    char buffer[DESKTOP_FOLDER_BUFFER_SIZE];
    std::memset(buffer, '#', sizeof buffer);
    const bool fits = length + 1 <= DESKTOP_FOLDER_BUFFER_SIZE;
    ASSERT_EQ(readDesktopFolder(buffer), fits);
    if (fits) {
      EXPECT_EQ(std::string(buffer), folder.string());
    }
    ASSERT_EQ(writeDesktopShortcut("192.168.1.50"), fits);
    if (fits) {
      // The full path, up to 307 characters, is held whole.
      EXPECT_EQ(readFile(folder / "BOX.url"), kShortcut);
      fs::remove(folder / "BOX.url");
    }
    EXPECT_EQ(snapshot(home), before);
    fs::remove_all(home / "d");
  }
}

TEST_F(DesktopFolder, ADanglingLinkIsNoDesktop) {
  fs::create_symlink(home / "gone", home / "Desktop");
  const auto before = snapshot(home);
  char buffer[DESKTOP_FOLDER_BUFFER_SIZE];
  EXPECT_FALSE(readDesktopFolder(buffer));
  EXPECT_FALSE(writeDesktopShortcut("192.168.1.50"));
  EXPECT_FALSE(fs::exists(home / "gone"));
  EXPECT_EQ(snapshot(home), before);
}

TEST_F(DesktopFolder, ALinkToARealFolderIsFollowedToIt) {
  fs::create_directory(home / "real");
  fs::create_symlink(home / "real", home / "Desktop");
  EXPECT_TRUE(writeDesktopShortcut("192.168.1.50"));
  EXPECT_EQ(readFile(home / "real/BOX.url"), kShortcut);
}

TEST_F(DesktopFolder, AReadOnlyFolderOrShortcutIsLeftAlone) {
  // Root writes anywhere: the writer runs as "nobody", which only root can become.
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to write as another user";
  fs::create_directory(home / "Desktop");
  fs::permissions(home / "Desktop", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  auto before = snapshot(home);
  EXPECT_EQ(writeAsNobody(), 0) << "written into a folder the user may not write to";
  EXPECT_EQ(snapshot(home), before);

  // Now the folder may be written, but BOX.url may not.
  fs::permissions(home / "Desktop", fs::perms::all);
  std::ofstream(home / "Desktop/BOX.url") << "kept";
  fs::permissions(home / "Desktop/BOX.url", fs::perms::owner_read | fs::perms::others_read);
  before = snapshot(home);
  EXPECT_EQ(writeAsNobody(), 0) << "replaced a read-only shortcut";
  EXPECT_EQ(snapshot(home), before);
}

TEST_F(DesktopFolder, AFifoNamedLikeTheShortcutFailsAtOnce) {
  fs::create_directory(home / "Desktop");
  ASSERT_EQ(mkfifo((home / "Desktop/BOX.url").c_str(), 0644), 0);
  const auto before = snapshot(home);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(writeDesktopShortcut("192.168.1.50"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(snapshot(home), before);
}

// The earlier shortcut stays whole until the new one is complete: what a
// failed write leaves is the earlier file, never a part of either.
class ShortcutReplacement : public DesktopFolder {
 protected:
  void SetUp() override {
    DesktopFolder::SetUp();
    fs::create_directory(desktop());
  }
  fs::path desktop() const { return home / "Desktop"; }
  // Runs body in a child (its own mount namespace, limits), which exits 0
  // when all went as expected; 77 when the machine cannot set the case up.
  static void inChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "needs root for a mount namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  // The checks of a write that could not complete, from inside the child.
  int failedWriteLeftEarlier(const std::set<std::string>& before) const {
    if (writeDesktopShortcut("192.168.1.50")) return 10;
    if (readFile(desktop() / "BOX.url") != kEarlier) return 11;
    if (snapshot(home) != before) return 12;  // no temporary left behind
    return 0;
  }
  const std::string kEarlier = std::string(40, 'E') + "\n";  // shorter than the new text
};

TEST_F(ShortcutReplacement, AFullDiskKeepsTheEarlierShortcutWhole) {
  inChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", desktop().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
      return 77;
    std::ofstream(desktop() / "BOX.url") << kEarlier;
    // Fill the rest of the disk.
    std::ofstream filler(desktop() / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), block.size()), filler.flush();
    filler.close();
    return failedWriteLeftEarlier(snapshot(home));
  });
}

TEST_F(ShortcutReplacement, AWriteCutShortKeepsTheEarlierShortcutWhole) {
  // A file size limit cuts the write after a few bytes, as an I/O error would.
  std::ofstream(desktop() / "BOX.url") << kEarlier;
  const auto before = snapshot(home);
  inChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
    return failedWriteLeftEarlier(before);
  });
}

TEST_F(ShortcutReplacement, AHardLinkIsNotWrittenThrough) {
  std::ofstream(desktop() / "BOX.url") << kEarlier;
  fs::create_hard_link(desktop() / "BOX.url", home / "other.url");
  ASSERT_TRUE(writeDesktopShortcut("192.168.1.50"));
  EXPECT_EQ(readFile(desktop() / "BOX.url"), kShortcut);
  EXPECT_EQ(readFile(home / "other.url"), kEarlier);
  EXPECT_EQ(fs::hard_link_count(desktop() / "BOX.url"), 1u);
  // Nothing but the shortcut in the folder: no temporary left.
  EXPECT_EQ(std::distance(fs::directory_iterator(desktop()), fs::directory_iterator()), 1);
}

TEST_F(ShortcutReplacement, AnEarlierShortcutKeepsItsPermissions) {
  std::ofstream(desktop() / "BOX.url") << kEarlier;
  fs::permissions(desktop() / "BOX.url", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(writeDesktopShortcut("192.168.1.50"));
  EXPECT_EQ(readFile(desktop() / "BOX.url"), kShortcut);
  EXPECT_EQ(fs::status(desktop() / "BOX.url").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The user-dirs file as xdg-user-dirs writes it and as a user may have edited it.
TEST(UserDirs, DesktopLineIsReadAsTheFormatSays) {
  const std::string home = "/home/ana";
  const std::pair<const char*, const char*> cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "/home/ana/Bureau"},
      {"# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/T\"\nXDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n",
       "/home/ana/Escritorio"},
      {"  XDG_DESKTOP_DIR = \"/srv/desk/\"", "/srv/desk"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/ana"},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", "/home/ana"},
      // $HOME only as a whole word before a slash or the end.
      {"XDG_DESKTOP_DIR=\"$HOMEx\"\n", "/home/ana/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOMEDIR/Desk\"\n", "/home/ana/Desktop"},
      // Only "$HOME/..." or absolute; relative, ~ and other variables are not paths here.
      {"XDG_DESKTOP_DIR=\"Desktop\"\n", "/home/ana/Desktop"},
      {"XDG_DESKTOP_DIR=\"~/Bureau\"\n", "/home/ana/Desktop"},
      {"XDG_DESKTOP_DIR=\"${HOME}/Bureau\"\n", "/home/ana/Desktop"},
      {"XDG_DESKTOP_DIR=\"\"\n", "/home/ana/Desktop"},
      {"XDG_DESKTOP_DIR=$HOME/Bureau\n", "/home/ana/Desktop"},  // the value is quoted
      // The format's escapes: a backslash takes the next character as it is.
      {"XDG_DESKTOP_DIR=\"$HOME/Mon\\ \\\"bureau\\\"\"\n", "/home/ana/Mon \"bureau\""},
      {"XDG_DESKTOP_DIR=\"/a\\\\b\"\n", "/a\\b"},
      // Other keys, comments and a key that only begins alike.
      {"#XDG_DESKTOP_DIR=\"/x\"\nXDG_DESKTOP_DIRS=\"/y\"\n", "/home/ana/Desktop"},
      // The last line that names the desktop wins, as in xdg-user-dirs.
      {"XDG_DESKTOP_DIR=\"/first\"\nXDG_DESKTOP_DIR=\"$HOME/second\"\n", "/home/ana/second"},
      {"XDG_DESKTOP_DIR=\"/first\"\nXDG_DESKTOP_DIR=\"second\"\n", "/first"},
      {"", "/home/ana/Desktop"},
  };
  for (const auto& [text, folder] : cases) EXPECT_EQ(desktopFolderFromUserDirs(text, home), folder) << text;
  // A NUL inside the value would make the checked path and the used one differ.
  EXPECT_EQ(desktopFolderFromUserDirs(std::string("XDG_DESKTOP_DIR=\"/srv\0/x\"\n", 24), home), "/home/ana/Desktop");
}

TEST(UserDirs, ARelativeConfigHomeIsIgnored) {
  EXPECT_EQ(userDirsPath("/etc/xdg-ana", "/home/ana"), "/etc/xdg-ana/user-dirs.dirs");
  EXPECT_EQ(userDirsPath(nullptr, "/home/ana"), "/home/ana/.config/user-dirs.dirs");
  EXPECT_EQ(userDirsPath("", "/home/ana"), "/home/ana/.config/user-dirs.dirs");
  EXPECT_EQ(userDirsPath("conf", "/home/ana"), "/home/ana/.config/user-dirs.dirs");
  EXPECT_EQ(userDirsPath("./conf", "/home/ana"), "/home/ana/.config/user-dirs.dirs");
}

// What lies at the user-dirs path is not the program's to trust: a FIFO
// nobody writes to, a link to an endless device. Each is read in a child
// so that a hang or a crash fails the case instead of the run.
TEST_F(DesktopFolder, AUserDirsFileThatIsNoFileIsNoHangAndNoCrash) {
  fs::create_directories(home / "Desktop");
  fs::create_directories(home / ".config");
  const fs::path userDirs = home / ".config/user-dirs.dirs";
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"FIFO", [&] { ASSERT_EQ(mkfifo(userDirs.c_str(), 0644), 0); }},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", userDirs); }},
      {"folder", [&] { fs::create_directory(userDirs); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    make();
    const pid_t child = fork();
    if (child == 0) {
      alarm(3);
      char buffer[DESKTOP_FOLDER_BUFFER_SIZE];
      // No usable user-dirs file: the default desktop.
      _exit(readDesktopFolder(buffer) && std::string(buffer) == (home / "Desktop").string() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    fs::remove_all(userDirs);
  }
}

TEST_F(DesktopFolder, ARelativeConfigHomeLeavesTheUsualFile) {
  fs::create_directories(home / "Bureau");
  desktopIs("$HOME/Bureau");
  // A relative XDG_CONFIG_HOME would be read from wherever the program was started.
  const fs::path elsewhere = home / "cwd";
  fs::create_directories(elsewhere / "conf");
  fs::create_directories(home / "Other");
  std::ofstream(elsewhere / "conf/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Other\"\n";
  const fs::path cwd = fs::current_path();
  fs::current_path(elsewhere);
  setenv("XDG_CONFIG_HOME", "conf", 1);
  char buffer[DESKTOP_FOLDER_BUFFER_SIZE];
  const bool found = readDesktopFolder(buffer);
  fs::current_path(cwd);
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(found);
  EXPECT_EQ(std::string(buffer), (home / "Bureau").string());
}

}  // namespace
