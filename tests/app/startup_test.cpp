// The Linux program started for real, offscreen, in namespaces of its own:
// no network card and a resolver file that is unreadable or empty. The
// driver linked into it answers the boxes through their windows and writes
// down what it met.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

enum class Resolver { Unreadable, Empty };

struct Started {
  bool skipped = false;
  bool ended = false;
  int exitCode = -1;
  Lines log;
};

class Startup : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing_files::makeTempDir("startup");
    driven = NESTIQ_DRIVEN;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts path as argv0 and waits for it to end; extra is NAME=VALUE.
  Started start(const fs::path& path, const std::string& argv0, Resolver resolver, const Lines& extra = {}) {
    const fs::path log = dir / "driver.log";
    const fs::path resolv = dir / "resolv.conf";
    fs::remove(log);
    fs::remove(resolv);
    // A FIFO can be opened but never read as a file: the query fails.
    if (resolver == Resolver::Unreadable)
      mkfifo(resolv.c_str(), 0644);
    else
      std::ofstream{resolv};
    Started run;
    const pid_t child = fork();
    if (child == 0) {
      // No network card (lo, down, is no adapter) and our own resolv.conf.
      if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount(resolv.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        _exit(77);
      if (std::system(NESTIQ_NETNS_DIR "/in-private-netns") != 0) _exit(78);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      setenv("NESTIQ_DRIVER_LOG", log.c_str(), 1);
      setenv("HOME", dir.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
      for (const std::string& e : extra) putenv(const_cast<char*>(e.c_str()));
      char* argv[] = {const_cast<char*>(argv0.c_str()), nullptr};
      execv(path.c_str(), argv);
      _exit(127);
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    run.ended = WIFEXITED(status);
    run.exitCode = run.ended ? WEXITSTATUS(status) : -1;
    run.skipped = run.exitCode == 77;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) run.log.push_back(line);
    return run;
  }

  fs::path dir, driven;
};

const Lines kEmptyForm = {"licence\t", "box\t0.0.0.0", "mask\t0.0.0.0", "gateway\t0.0.0.0", "dns\t0.0.0.0"};

TEST_F(Startup, FailedQueriesGiveTheirNoticesInOrderThenTheDialogOpensEmpty) {
  const struct {
    Resolver resolver;
    Lines notices;
  } cases[] = {
      {Resolver::Unreadable,
       {"box\tArkelune\tCall to GetNetworkParams failed. Return Value: 00000016 Invalid argument\\n",
        "box\tArkelune\tCall to GetAdaptersInfo failed."}},
      // No server configured is no failure: only the adapters' notice.
      {Resolver::Empty, {"box\tArkelune\tCall to GetAdaptersInfo failed."}},
  };
  for (const auto& c : cases) {
    const Started run = start(driven, driven.string(), c.resolver);
    if (run.skipped) GTEST_SKIP() << "needs root for namespaces";
    Lines expected = c.notices;
    expected.push_back("dialog\tParamétrages Box");
    expected.insert(expected.end(), kEmptyForm.begin(), kEmptyForm.end());
    EXPECT_EQ(run.log, expected);
    EXPECT_TRUE(run.ended) << "did not end with its dialog";
    EXPECT_EQ(run.exitCode, 0);
  }
}

// The boxes that bring no caption of their own bear the name the program
// was started under, whatever became of its file.
TEST_F(Startup, TheApplicationIsNamedAfterTheFileItWasStartedAs) {
  const fs::path link = dir / "boxtool";
  fs::create_symlink(driven, link);
  const fs::path copy = dir / "nestiq-copy";
  fs::copy_file(driven, copy);
  fs::permissions(copy, fs::perms::owner_all);
  const struct {
    const char* how;
    fs::path path;
    Lines extra;
    const char* name;
  } cases[] = {
      {"through a link", link, {}, "boxtool"},
      {"replaced while running", copy, {"NESTIQ_DRIVER_REPLACE_SELF=1"}, "nestiq-copy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Lines extra = c.extra;
    extra.push_back("NESTIQ_DRIVER_ASK_NAME=1");
    const Started run = start(c.path, c.path.string(), Resolver::Empty, extra);
    if (run.skipped) GTEST_SKIP() << "needs root for namespaces";
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back().substr(0, run.log.back().find('\t', 4)), "box\t" + std::string(c.name)) << run.log.back();
    EXPECT_EQ(run.exitCode, 0);
  }
}

// Closing the dialog in the middle of an exchange ends the process at once
// and cleanly, though its worker is still waiting for a box: the worker is
// cut off, not waited for, and must not outlive what it uses.
TEST_F(Startup, ClosedDuringAnExchangeItEndsCleanly) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto begun = std::chrono::steady_clock::now();
    const Started run = start(driven, driven.string(), Resolver::Empty, {"NESTIQ_DRIVER_LAUNCH_THEN_CLOSE=1"});
    if (run.skipped) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_TRUE(run.ended) << "killed or crashed";
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back(), "busy\tyes") << "the exchange was not running when the dialog closed";
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 10s) << "the process waited for its worker";
    if (HasFailure()) break;
  }
}

}  // namespace
