/*
 * Runs the firewall listing tools as child processes and turns what they print into
 * RulesetReadings. runTool spawns a program with a fixed environment, collects its stdout and
 * stderr within the time and size limits, and always reaps it. toolFailure and failed turn a bad
 * run into a reason, flagging the ones that need root. readRuleset parses nft's JSON and lets
 * readIptablesNftTables replace iptables-nft's tables with iptables-nft-save's view;
 * readLegacyIptables checks the proc table list, then runs iptables-legacy-save. readFirewall
 * returns the nftables reading, followed by the legacy one when there is one.
 */
#include "platform/firewall/nft_ruleset.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "diagnosis/iptables_save.h"
#include "diagnosis/nft_json.h"

namespace {

// A program of the firewall in the usual sbin folders, then PATH.
std::string findProgram(const std::string& name) {
  // The fixed folders are tried before PATH, so a PATH entry never takes the place of a copy found
  // there.
  for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/", "/usr/local/sbin/"})
    if (::access((folder + name).c_str(), X_OK) == 0) return folder + name;
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    // Empty and relative PATH entries are skipped, so only absolute paths are ever returned.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  // An empty result means nothing executable was found, and callers report the tool as not
  // installed.
  return {};
}

// Owns both ends of a pipe and closes whichever are still open when it leaves scope.
struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  // Setting the end to -1 stops the destructor from closing the same descriptor again.
  void closeEnd(int i) {
    if (fd[i] >= 0) ::close(fd[i]);
    fd[i] = -1;
  }
};

// When failure is set, the program was not run or was killed, so status and the output texts may
// be empty or partial.
struct Run {
  std::string failure;  // the program could not be run to its end
  int status = 0;       // wait status when it ran
  std::string out, err;
};

RulesetReading failed(std::string why, bool needsRoot = false) {
  RulesetReading r;
  r.state = RulesetReading::State::Failed;
  r.failure = std::move(why);
  r.needsRoot = needsRoot;
  return r;
}

// What a tool prints when the user may not read the rules.
bool deniedToUser(const std::string& message) {
  return message.find("Operation not permitted") != std::string::npos ||
         message.find("Permission denied") != std::string::npos;
}

Run runTool(const std::string& program, const std::vector<std::string>& arguments, const RulesetReadLimits& limits) {
  Run run;
  Pipe out, err;
  // Both pipes are close-on-exec. The child keeps only the copies that dup2 places on descriptors
  // 1 and 2, since dup2 does not carry that flag over.
  if (::pipe2(out.fd, O_CLOEXEC) != 0 || ::pipe2(err.fd, O_CLOEXEC) != 0) {
    run.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
  // Standard input is /dev/null, so a tool that tries to read input gets end of file instead of
  // waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Messages in English whatever the user's language: the reason is quoted.
  char* envp[] = {const_cast<char*>("LC_ALL=C"), const_cast<char*>("PATH=/usr/sbin:/usr/bin:/sbin:/bin"), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    run.failure = "cannot run " + program + ": " + std::strerror(spawned);
    return run;
  }
  // The parent's write ends are closed so that each read end sees end of file once the child
  // closes its copies. If they stayed open, the loop could only end at the deadline.
  out.closeEnd(1);
  err.closeEnd(1);

  // One deadline covers the whole run. Each poll waits at most the time left, and reaching zero is
  // a failure.
  const auto deadline = std::chrono::steady_clock::now() + limits.timeLimit;
  bool outOpen = true, errOpen = true;
  char buffer[64 * 1024];
  while (outOpen || errOpen) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.failure = program + " did not answer within " + std::to_string(limits.timeLimit.count()) + " ms";
      break;
    }
    // A stream already closed is given descriptor -1, which poll ignores.
    pollfd fds[2] = {{outOpen ? out.fd[0] : -1, POLLIN, 0}, {errOpen ? err.fd[0] : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    // An interrupted poll is retried, with the time left worked out again.
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      run.failure = std::string("poll: ") + std::strerror(errno);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // Zero bytes (end of file) or a read error closes that stream for the rest of the loop.
      if (got <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
        continue;
      }
      std::string& sink = i == 0 ? run.out : run.err;
      // stderr only needs its first lines.
      const std::size_t room = i == 0 ? limits.outputLimit : 4096;
      // Stdout beyond outputLimit is a failure, not a cut. Stderr is filled up to 4096 bytes and
      // the rest dropped: with 4000 held and 200 read, 96 are appended.
      if (sink.size() + static_cast<std::size_t>(got) > room) {
        if (i == 0) {
          run.failure = program + " printed more than " + std::to_string(limits.outputLimit) + " bytes";
          break;
        }
        sink.append(buffer, room - std::min(room, sink.size()));
      } else {
        sink.append(buffer, static_cast<std::size_t>(got));
      }
    }
    // The break above leaves only the inner loop, so the failure is checked again here.
    if (!run.failure.empty()) break;
  }
  // A child that overran its time or output is ended; ours, by its pid.
  if (!run.failure.empty()) ::kill(pid, SIGKILL);
  // The child is always waited for, killed or not, so run.status holds its wait status and no
  // zombie remains. An interrupted wait is retried.
  while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

// Returns the whole text when there is no newline, and "" for an empty text.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// Why a tool that ran did not give its text, or "" when it did.
std::string toolFailure(const std::string& name, const Run& run, const char* what) {
  // Checks in this order: a run that did not finish, then a zero exit (giving ""), then a denial
  // worded as needing root. Otherwise it uses the first stderr line, falling back to the exit
  // status or the signal.
  if (!run.failure.empty()) return run.failure;
  if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) return {};
  std::string why = firstLine(run.err);
  if (deniedToUser(why)) return std::string(what) + " can only be read as root (" + why + ")";
  if (why.empty())
    why = WIFEXITED(run.status) ? "exit status " + std::to_string(WEXITSTATUS(run.status)) : "ended by a signal";
  return name + " could not list " + what + ": " + why;
}

// nft lists iptables-nft's matches by name only: those tables are read
// again from iptables-nft-save. Where that cannot be done, nft's listing
// stays, and what it cannot show is judged unknown.
void readIptablesNftTables(nft::Ruleset& ruleset, const RulesetReadLimits& limits) {
  // Nothing is run when nft's listing holds no iptables-nft tables.
  if (!ipt::listsIptablesTables(ruleset)) return;
  const std::string program =
      limits.iptablesNftSave.empty() ? findProgram("iptables-nft-save") : limits.iptablesNftSave;
  // Failing to find, run or parse iptables-nft-save leaves nft's listing as it is, with no reason
  // recorded.
  if (program.empty() || ::access(program.c_str(), X_OK) != 0) return;
  const Run run = runTool(program, {}, limits);
  if (!toolFailure(program, run, "the iptables tables").empty()) return;
  std::string error;
  // Only a successful parse replaces those tables, and the parse error text is not used.
  if (auto saved = ipt::parseSave(run.out, "iptables-nft", error)) ruleset = ipt::withSavedTables(ruleset, *saved);
}

}  // namespace

std::optional<RulesetReading> readLegacyIptables(const RulesetReadLimits& limits) {
  // The names of this namespace's legacy tables, one a line; none when
  // legacy iptables was never used here.
  std::ifstream names(limits.legacyTableNames);
  // No file: legacy iptables is not loaded at all. A file not readable says nothing.
  if (!names.is_open() && ::access(limits.legacyTableNames.c_str(), F_OK) == 0)
    return failed("whether legacy iptables has tables here can only be read as root (" + limits.legacyTableNames +
                      ": " + std::strerror(errno) + ")",
                  true);
  // Non-empty lines are joined for the message: filter and nat give "filter, nat".
  std::string tables, name;
  while (std::getline(names, name))
    if (!name.empty()) tables += (tables.empty() ? "" : ", ") + name;
  // A missing file reads as no lines and ends here as nullopt, as does a file holding only blank
  // lines.
  if (tables.empty()) return std::nullopt;
  const std::string program =
      limits.iptablesLegacySave.empty() ? findProgram("iptables-legacy-save") : limits.iptablesLegacySave;
  // Tables exist but cannot be listed, so this is a failure and never a reading of an open
  // firewall.
  if (program.empty() || ::access(program.c_str(), X_OK) != 0)
    return failed("legacy iptables has tables here (" + tables +
                  ") but iptables-legacy-save is not installed: they were not read");
  const Run run = runTool(program, {}, limits);
  if (std::string why = toolFailure(program, run, "the legacy iptables tables"); !why.empty())
    return failed(why, run.failure.empty() && deniedToUser(firstLine(run.err)));
  std::string error;
  auto ruleset = ipt::parseSave(run.out, "iptables-legacy", error);
  if (!ruleset) return failed(program + "'s output was not understood: " + error);
  RulesetReading reading;
  reading.state = RulesetReading::State::Read;
  reading.ruleset = std::move(*ruleset);
  return reading;
}

// The vector always holds the nftables reading first, followed by the legacy reading when there
// are legacy tables.
std::vector<RulesetReading> readFirewall(const RulesetReadLimits& limits) {
  std::vector<RulesetReading> readings{readRuleset(limits)};
  if (auto legacy = readLegacyIptables(limits)) readings.push_back(std::move(*legacy));
  return readings;
}

RulesetReading readRuleset(const RulesetReadLimits& limits) {
  const std::string program = limits.nft.empty() ? findProgram("nft") : limits.nft;
  if (program.empty() || ::access(program.c_str(), X_OK) != 0)
    return failed("nft is not installed: the nftables rule set was not read");
  Run run = runTool(program, {"-j", "list", "ruleset"}, limits);
  if (!run.failure.empty()) return failed(run.failure);
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
    std::string why = firstLine(run.err);
    // Only "Operation not permitted" counts as needing root here, while deniedToUser also accepts
    // "Permission denied".
    if (why.find("Operation not permitted") != std::string::npos)
      return failed("the nftables rule set can only be read as root (" + why + ")", true);
    if (why.empty())
      why = WIFEXITED(run.status) ? "exit status " + std::to_string(WEXITSTATUS(run.status)) : "ended by a signal";
    return failed("nft could not list the rule set: " + why);
  }
  std::string error;
  auto ruleset = nft::parseRulesetJson(run.out, error);
  if (!ruleset) return failed("nft's output was not understood: " + error);
  // The iptables-nft tables are merged before the state is chosen, so emptiness is judged on the
  // merged set.
  readIptablesNftTables(*ruleset, limits);
  RulesetReading reading;
  // A parsed set with no chains is NoRuleset, meaning nothing filters packets.
  reading.state = ruleset->chains.empty() ? RulesetReading::State::NoRuleset : RulesetReading::State::Read;
  reading.ruleset = std::move(*ruleset);
  return reading;
}
