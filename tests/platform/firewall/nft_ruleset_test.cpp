// Reading the rule set with the real nft, in the namespace this binary runs
// in (on-private-net nonet): the rules loaded here are this namespace's only.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/firewall/nft_ruleset.h"

namespace {

// Replaces this namespace's nftables rules by flushing them and then feeding the text to nft on
// stdin. An empty text leaves no rules loaded. A failing ASSERT here returns from this helper
// only, and the test records the failure and goes on.
void load(const std::string& rules) {
  ASSERT_EQ(std::system("nft flush ruleset"), 0);
  if (rules.empty()) return;
  FILE* nft = ::popen("nft -f -", "w");
  ASSERT_NE(nft, nullptr);
  std::fputs(rules.c_str(), nft);
  // pclose gives nft's exit status, so a nonzero value means nft rejected the text, which is
  // printed with the failure.
  ASSERT_EQ(::pclose(nft), 0) << rules;
}

// The opening of an input-hook filter chain, cut right after "policy " so that each case appends
// its policy, its rules and the closing braces.
const std::string inputChain = "table inet filter {\n chain input {\n  type filter hook input priority filter; policy ";

// A rule set and the answer that judging a box answer packet on eth0 against it must give.
struct Case {
  const char* name;
  std::string rules;
  FirewallAnswer answer;
};

// Prints only the case name in gtest output, not the whole rules text.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReadAndJudgeTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // Loading rules with nft needs root, so without it each case is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for nft";
  }
};

TEST_P(ReadAndJudgeTest, BoxAnswer) {
  load(GetParam().rules);
  const RulesetReading reading = readRuleset();
  ASSERT_NE(reading.state, RulesetReading::State::Failed) << reading.failure;
  const FirewallJudgement j = judgeFirewall(reading, boxAnswerPacket("eth0"));
  // The answers are compared by name so that a mismatch prints readable names; j.why gives the
  // reason for the verdict.
  EXPECT_STREQ(firewallAnswerName(j.answer), firewallAnswerName(GetParam().answer)) << j.why;
}

// The expected answers imply that the box answer packet is TCP to port 9999. Under a drop policy,
// an accept for 9999 gives Open, but an accept for 22 only gives Blocked. A rule matching on
// source address cannot be judged and gives Unknown.
INSTANTIATE_TEST_SUITE_P(
    Host, ReadAndJudgeTest,
    testing::Values(
        Case{"NoRuleset", "", FirewallAnswer::Open},
        Case{"PolicyDropWithAccept", inputChain + "drop;\n  tcp dport 9999 accept\n }\n}\n", FirewallAnswer::Open},
        Case{"PolicyDropAlone", inputChain + "drop;\n  tcp dport 22 accept\n }\n}\n", FirewallAnswer::Blocked},
        Case{"DropRule", inputChain + "accept;\n  tcp dport 9999 drop\n }\n}\n", FirewallAnswer::Blocked},
        Case{"UnjudgedRule", inputChain + "accept;\n  ip saddr 10.0.0.0/8 drop\n }\n}\n", FirewallAnswer::Unknown}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// With an empty rule set loaded, the reading must say NoRuleset rather than Failed.
TEST(ReadRulesetTest, NoRulesetLoadedIsNoRuleset) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for nft";
  load("");
  EXPECT_EQ(readRuleset().state, RulesetReading::State::NoRuleset);
}

TEST(ReadRulesetTest, WithoutRootTheReasonIsGiven) {
  // The real nft, run by a user who may not read the rules.
  const passwd* nobody = ::getpwnam("nobody");
  // Root is needed to drop to user nobody in the child.
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and a user nobody";
  int pipeFd[2];
  ASSERT_EQ(::pipe(pipeFd), 0);
  // The child drops privileges while the parent keeps root for later tests, and the child reports
  // its readings as one text through the pipe.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFd[0]);
    // The group is set before the user, since after setuid the process may no longer change its
    // group. Exit code 2 marks a failed drop.
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(2);
    const RulesetReading r = readRuleset();
    // The text is the numeric state, then " needs root " when flagged, then the failure text.
    std::string line = std::to_string(static_cast<int>(r.state)) + (r.needsRoot ? " needs root " : " ") + r.failure;
    // Legacy iptables, where its module is loaded: not taken as having no tables.
    if (::access("/proc/net/ip_tables_names", F_OK) == 0) {
      // Only a Failed legacy reading adds its reason; any other result, including none, adds
      // "legacy: read".
      const auto legacy = readLegacyIptables();
      line += legacy && legacy->state == RulesetReading::State::Failed
                  ? "\nlegacy: " + std::string(legacy->needsRoot ? "needs root: " : "") + legacy->failure
                  : std::string("\nlegacy: read");
    }
    // _exit skips the gtest and atexit teardown copied into the forked child. Exit code 3 marks a
    // failed write.
    if (::write(pipeFd[1], line.data(), line.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  std::string line;
  char buffer[512];
  // read reaches end of file once the child exits, and only because the parent closed its own
  // write end first.
  for (ssize_t n; (n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit codes 2 and 3 from the child fail here.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The 13 characters are one state digit plus the 12 of " needs root ", so this check holds while
  // Failed's number has a single digit.
  EXPECT_EQ(line.substr(0, 13), std::to_string(static_cast<int>(RulesetReading::State::Failed)) + " needs root ");
  EXPECT_NE(line.find("root"), std::string::npos) << line;
  // Checked only where the legacy iptables module is loaded, the same condition the child used.
  if (::access("/proc/net/ip_tables_names", F_OK) == 0) {
    EXPECT_NE(line.find("legacy: needs root: whether legacy iptables has tables here can only be read as root"),
              std::string::npos)
        << line;
  }
}

// A stand-in nft for failures the real one does not show on demand.
std::string fakeNft(const std::string& name, const std::string& body) {
  // The pid and the case name keep scripts from concurrent runs and from different cases apart.
  const auto path = std::filesystem::temp_directory_path() / ("nestiq-fake-nft-" + std::to_string(::getpid()) + name);
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  // owner_all makes the script executable for the owner, which running it as nft needs; group and
  // others get no access.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path.string();
}

TEST(ReadRulesetTest, FailuresAreReasonsNotRulesets) {
  struct Failure {
    const char* name;
    std::string nft;  // "" : none installed at that path
    const char* reason;
    bool needsRoot;  // root would read it: doctor tells the user how
  } failures[] = {
      {"missing", "/nonexistent/nft", "not installed", false},
      {"hangs", fakeNft("hangs", "exec sleep 30"), "did not answer", false},
      {"floods", fakeNft("floods", "exec yes '{\"nftables\": ['"), "more than", false},
      {"refuses", fakeNft("refuses", "echo 'Error: No such file or directory' >&2; exit 1"), "No such file", false},
      {"garbles", fakeNft("garbles", "echo '{\"nftables\": '"), "not understood", false},
      {"not_root", fakeNft("not-root", "echo 'Operation not permitted (you must be root)' >&2; exit 1"),
       "can only be read as root", true},
  };
  for (const Failure& f : failures) {
    RulesetReadLimits limits;
    limits.nft = f.nft;
    // The 300 ms limit must cut the script that sleeps 30 s short, and the 5-second bound below
    // checks that it did.
    limits.timeLimit = std::chrono::milliseconds(300);
    // 1 << 20 is 1 MiB, which the endless output of yes exceeds, so the reason must contain "more
    // than".
    limits.outputLimit = 1 << 20;
    const auto started = std::chrono::steady_clock::now();
    const RulesetReading r = readRuleset(limits);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << f.name;
    EXPECT_EQ(r.state, RulesetReading::State::Failed) << f.name;
    EXPECT_NE(r.failure.find(f.reason), std::string::npos) << f.name << ": " << r.failure;
    EXPECT_EQ(r.needsRoot, f.needsRoot) << f.name;
    // Any failed reading, whatever its reason, must be judged Unknown, never Open or Blocked.
    EXPECT_EQ(judgeFirewall(r, boxAnswerPacket("eth0")).answer, FirewallAnswer::Unknown) << f.name;
    // Removes only the generated scripts. "/nonexistent/nft" starts with '/' and has no "fake" in
    // it, so it is left alone.
    if (f.nft[0] != '/' || f.nft.find("fake") != std::string::npos) std::filesystem::remove(f.nft);
  }
}

// Legacy iptables that cannot be read: never open, the reason given.
TEST(ReadLegacyIptablesTest, UnreadableTablesAreUnknownWithTheReason) {
  // A temporary file takes the place of the list of legacy table names that readLegacyIptables
  // reads.
  const auto names = std::filesystem::temp_directory_path() / ("nestiq-names-" + std::to_string(::getpid()));
  RulesetReadLimits limits;
  limits.legacyTableNames = names.string();
  std::ofstream(names) << "";
  // An empty names file means there are no legacy tables, so nothing is returned.
  EXPECT_FALSE(readLegacyIptables(limits)) << "no legacy tables: nothing to read";
  // With two table names the save program is run, and the reason in the missing case lists them as
  // "(filter, nat)".
  std::ofstream(names) << "filter\nnat\n";
  struct Failure {
    const char* name;
    std::string program;
    const char* reason;
    bool needsRoot;
  } failures[] = {
      {"missing", "/nonexistent/iptables-legacy-save", "(filter, nat) but iptables-legacy-save is not installed",
       false},
      {"not_root",
       fakeNft("legacy-not-root",
               "echo 'iptables-legacy-save v1.8.9 (legacy): Cannot initialize: Permission denied "
               "(you must be root)' >&2; exit 1"),
       "only be read as root", true},
      {"garbles", fakeNft("legacy-garbles", "echo '*filter'; echo ':INPUT DROP [0:0]'"), "not understood", false},
  };
  // Each failed legacy reading is judged beside an nftables reading of NoRuleset, so the legacy
  // failure alone must make the combined answer Unknown.
  RulesetReading none;
  none.state = RulesetReading::State::NoRuleset;
  for (const Failure& f : failures) {
    limits.iptablesLegacySave = f.program;
    const auto reading = readLegacyIptables(limits);
    ASSERT_TRUE(reading) << f.name;
    EXPECT_EQ(reading->state, RulesetReading::State::Failed) << f.name;
    EXPECT_NE(reading->failure.find(f.reason), std::string::npos) << f.name << ": " << reading->failure;
    EXPECT_EQ(reading->needsRoot, f.needsRoot) << f.name;
    const FirewallJudgement j = judgeFirewall(std::vector<RulesetReading>{none, *reading}, boxAnswerPacket("eth0"));
    EXPECT_EQ(j.answer, FirewallAnswer::Unknown) << f.name << ": " << j.why;
    if (f.program.find("fake") != std::string::npos) std::filesystem::remove(f.program);
  }
  // The names file is removed only after all cases have used it.
  std::filesystem::remove(names);
}

}  // namespace
