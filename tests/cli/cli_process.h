#pragma once
// nestiq-cli started as a script starts it: its exit status, standard output
// and standard error kept apart, standard input a pipe the test writes to.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class CliProcess {
 public:
  // env: extra "NAME=value" entries, replacing those of the same name.
  explicit CliProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  void writeInput(const std::string& text);
  void closeInput();
  void signal(int number);
  // The exit status (128 + signal for a signal), or -1 if still running after limit.
  int wait(std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Waits until standard error holds text; false after limit.
  bool waitForError(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10),
                    std::size_t occurrences = 1);

  std::string out() const;
  std::string err() const;
  std::string dir() const { return dir_; }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  int input_ = -1;
  int status_ = -1;
};

struct CliResult {
  int exit;
  std::string out, err;
};
// Runs to the end (standard input empty).
CliResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// A value of a JSON document, read back by Python's own parser: `path` is a
// Python expression over `d`, e.g. "d['sent']['dns']". "!error: ..." when the
// text is no JSON.
std::string jsonValue(const std::string& json, const std::string& path);

// Text written to a fresh file; its path.
std::string writeTempFile(const std::string& name, const std::string& text);
std::string readWholeFile(const std::string& path);
