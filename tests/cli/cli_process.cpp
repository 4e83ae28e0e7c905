/*
 * Starts the CLI binary as a child with posix_spawn and keeps its three streams apart. Standard
 * input is a pipe the test writes to, while standard output and error go to files in a fresh
 * temporary folder and are reread on each call. `CliProcess` keeps the pid, the pipe's write end,
 * the cached exit status and that folder. `wait` polls and caches the status, which lets the
 * destructor tell whether the child still has to be killed and reaped. `runCli` closes input and
 * then waits. `jsonValue` hands JSON reading to python3.
 */
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

// A file that cannot be opened yields an empty string.
std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// mkdtemp fills in the XXXXXX in place and creates the folder. An empty string is returned when
// that fails.
std::string tempDir() {
  char tmpl[] = "/tmp/nestiq-cli-test-XXXXXX";
  return mkdtemp(tmpl) ? tmpl : "";
}

// Matches do not overlap because each search resumes after the previous match: "aa" is found once
// in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace

// Each call creates its own folder, so repeated names never overwrite each other.
std::string writeTempFile(const std::string& name, const std::string& text) {
  const std::string path = tempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// argv[0] is the binary's own path, and the test's words follow it.
CliProcess::CliProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  dir_ = tempDir();
  std::vector<std::string> argv = {NESTIQ_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  std::vector<std::string> environment;
  // An inherited entry is dropped when its "NAME=" prefix matches an entry of `env`, and the given
  // entries are appended afterwards. Because the '=' is compared too, "LANG=C" replaces "LANG=..."
  // but leaves "LANGUAGE=..." in place.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& mine : env)
      replaced = replaced || entry.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> cenv;
  for (auto& e : environment) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  int pipeEnds[2];
  // Both pipe ends are close-on-exec, so the child keeps only the copy that dup2 places on
  // descriptor 0. If the pipe cannot be made, pid_ stays -1 and `wait` returns -1.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  // The child opens the files itself, so its output collects on disk and the child never blocks on
  // a full pipe that nobody reads.
  posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&pid_, NESTIQ_CLI_PATH, &actions, nullptr, cargv.data(), cenv.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the read end, so closing the write end later gives the child end-of-file.
  close(pipeEnds[0]);
  input_ = pipeEnds[1];
}

// A child that was never reaped is killed and waited for before its folder is removed.
CliProcess::~CliProcess() {
  closeInput();
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::filesystem::remove_all(dir_);
}

void CliProcess::writeInput(const std::string& text) {
  // `(void)!` discards the result of write without a compiler warning.
  if (input_ >= 0) (void)!::write(input_, text.data(), text.size());
}

void CliProcess::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void CliProcess::signal(int number) {
  if (pid_ > 0 && status_ < 0) kill(pid_, number);
}

// Polls every 2 ms without blocking. An exit gives its code and a signal gives 128 plus the signal
// number; the status is cached so that later calls return at once.
int CliProcess::wait(std::chrono::milliseconds limit) {
  if (status_ >= 0 || pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      return status_;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Rereads the error file every 5 ms until `text` has appeared `occurrences` times.
bool CliProcess::waitForError(const std::string& text, std::chrono::milliseconds limit, std::size_t occurrences) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (count(err(), text) < occurrences) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string CliProcess::out() const { return readWholeFile(dir_ + "/out"); }
std::string CliProcess::err() const { return readWholeFile(dir_ + "/err"); }

// Input is closed first so that a child reading standard input sees end-of-file instead of
// waiting.
CliResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  CliProcess cli(args, env);
  cli.closeInput();
  const int exit = cli.wait(std::chrono::seconds(60));
  return {exit, cli.out(), cli.err()};
}

// The JSON goes to a temporary file, and Python evaluates `path` with the document bound to `d`. A
// string result is printed raw and anything else is printed as JSON. `path` is spliced into a
// single-quoted shell argument, so it must contain no single quote. The temporary folder is
// removed afterwards.
std::string jsonValue(const std::string& json, const std::string& path) {
  const std::string file = writeTempFile("doc.json", json);
  const std::string command =
      "python3 -c 'import json,sys\n"
      "try:\n d=json.load(open(sys.argv[1]))\n"
      "except Exception as e:\n print(\"!error: \"+str(e)); sys.exit()\n"
      "v=" +
      path +
      "\n"
      "print(json.dumps(v) if not isinstance(v,str) else v, end=\"\")' " +
      file;
  std::string result;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) result.append(buffer, n);
    pclose(p);
  }
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
  return result;
}
