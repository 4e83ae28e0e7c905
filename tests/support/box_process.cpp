/*
 * Runs the box program inside a network namespace for a test and reads back what it wrote. The
 * constructor makes a private temporary folder and starts `ip netns exec` with the box's standard
 * output and error going to files there. It passes ready and record paths in the same folder and
 * then polls for the ready file. The destructor stops the process and deletes the folder. The
 * accessors reread the files on each call, so they show whatever the box has written so far.
 */
#include "tests/support/box_process.h"
#include "tests/support/files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// The child is given the test process's own environment through this.
extern char** environ;

namespace {

using testing_files::readFile;

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

// An unset variable gives the empty text.
std::string lanVariable(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

BoxProcess::BoxProcess(const std::string& netns, const std::vector<std::string>& args) {
  // mkdtemp replaces the X's in place, so the template must be a writable array.
  char tmpl[] = "/tmp/nestiq-box-XXXXXX";
  if (!mkdtemp(tmpl)) {
    problem_ = "no temporary folder";
    return;
  }
  dir_ = tmpl;
  std::vector<std::string> argv = {
      "ip", "netns", "exec", netns, NESTIQ_BOX_PATH, "--ready-file", dir_ + "/ready", "--record", dir_ + "/request"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // posix_spawnp takes non-const char pointers; they stay valid because argv lives until the
  // constructor returns.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // When spawning fails there is no child, so pid_ goes back to -1 and the destructor signals
  // nothing.
  const int spawned = posix_spawnp(&pid_, "ip", &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    problem_ = "cannot start ip netns exec";
    return;
  }
  // 1000 checks 5 ms apart give the box about five seconds to create its ready file.
  for (int i = 0; i < 1000; ++i) {
    if (exists(dir_ + "/ready")) {
      listening_ = true;
      return;
    }
    int status = 0;
    // WNOHANG checks without blocking; a box that already exited is reaped here, and pid_ -1 keeps
    // the destructor from waiting on it again.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      problem_ = "the box ended before listening";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  problem_ = "the box did not listen within 5 s";
}

BoxProcess::~BoxProcess() {
  if (pid_ > 0) {
    // SIGTERM then a blocking wait, so the process has ended before its files are unlinked.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!dir_.empty()) {
    for (const char* f : {"/ready", "/request", "/out", "/err"}) unlink((dir_ + f).c_str());
    rmdir(dir_.c_str());
  }
}

std::string BoxProcess::problem() const {
  // With no folder there are no files to read, so only the problem text is returned.
  return problem_ + (dir_.empty() ? "" : "; box said: " + readFile(dir_ + "/err") + readFile(dir_ + "/out"));
}

std::string BoxProcess::output() const { return readFile(dir_ + "/out"); }

std::string BoxProcess::recordedRequest() const { return readFile(dir_ + "/request"); }

std::vector<BoxRequest> BoxProcess::requests() const {
  std::vector<BoxRequest> found;
  std::istringstream lines(output());
  for (std::string line; std::getline(lines, line);) {
    unsigned n = 0, port = 0;
    char address[64] = "";
    std::size_t size = 0;
    double at = 0;
    // Only lines matching all five fields are kept. The request number and port are read but not
    // stored, and the address takes at most 63 digits and dots.
    if (std::sscanf(line.c_str(), "request %u from %63[0-9.]:%u, %zu bytes, at %lf s:", &n, address, &port, &size,
                    &at) == 5)
      found.push_back({address, size, at});
  }
  return found;
}
