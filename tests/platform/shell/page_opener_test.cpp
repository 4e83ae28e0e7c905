// What reaches the page opener: the address as one argument, never through a
// shell, and nothing that xdg-open could take for an option; the opener is
// neither waited for nor left behind as a zombie.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/shell/shell.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing_files::readFile;

// Children of this process that have ended and not been reaped.
int zombieChildren() {
  int zombies = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...; comm may hold blanks, so read after its ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == ::getpid() && state == 'Z') ++zombies;
  }
  return zombies;
}

class PageOpener : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing_files::makeTempDir("opener");
    savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // An xdg-open that writes down how many arguments it got and each one,
    // then lingers a little as a browser's launcher may.
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; }"
                                    << " > \"" << (dir / "args.tmp").string() << "\"\n"
                                    << "mv \"" << (dir / "args.tmp").string() << "\" \"" << args().string() << "\"\n"
                                    << "sleep 0.3\n";
    ::chmod((dir / "xdg-open").c_str(), 0755);
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(dir);
  }
  fs::path args() const { return dir / "args.txt"; }
  bool waitForArgs(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(args())) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  fs::path dir;
  std::string savedPath;
};

TEST_F(PageOpener, TheAddressIsOneArgumentAndNeverShellText) {
  const char* addresses[] = {
      "http://192.168.1.50/",         "http://1.2.3.4 --help/",
      "http://$(touch pwned)/",       "http://`touch pwned`/;touch pwned",
      "http://1.2.3.4/\ntouch pwned",
  };
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    fs::remove(args());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(shellOpen(address, nullptr, nullptr));
    // Not waited for: the opener is still running when shellOpen returns.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
    ASSERT_TRUE(waitForArgs(3s));
    EXPECT_EQ(readFile(args()), "1\n[" + std::string(address) + "]\n");
  }
  fs::current_path(cwd);
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(PageOpener, ATextThatLooksLikeAnOptionOrNothingIsNotOpened) {
  for (const char* text : {"-h", "--help", "--manual", ""}) {
    SCOPED_TRACE(text);
    fs::remove(args());
    EXPECT_TRUE(shellOpen(text, nullptr, nullptr));
    EXPECT_FALSE(waitForArgs(500ms));
  }
}

TEST_F(PageOpener, TheOpenerLeavesNoZombie) {
  for (int i = 0; i < 3; ++i) {
    fs::remove(args());
    shellOpen("http://10.0.0.9/", nullptr, nullptr);
    ASSERT_TRUE(waitForArgs(3s));
  }
  // Each opener lingers 0.3 s; give them time to end and be reaped.
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (zombieChildren() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(zombieChildren(), 0);
}

}  // namespace
