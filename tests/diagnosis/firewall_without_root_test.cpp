// What doctor tells of the firewall to a user who may not read its rules:
// ufw on or off from its file, firewalld from the processes, and the
// command that reads the rules themselves.
#include <gtest/gtest.h>

#include <algorithm>

#include "diagnosis/firewall_without_root.h"

namespace {

using namespace std::string_literals;

// This is the first part of every expected reason. withoutRootReason puts it first and joins the
// other parts after it with "; ".
const std::string NFT = "the nftables rule set can only be read as root (Operation not permitted (you must be root))";

// ufwConf holds ufw.conf's text, or nullopt when ufw is not installed. firewalldRuns is nullopt
// when other users' processes cannot be seen. The whole reason must match: the base reason, then
// ufw, then firewalld, then the sudo hint, in that order.
TEST(FirewallWithoutRoot, SaysWhatAnyUserSeesAndHowToReadTheRest) {
  const struct {
    const char* name;
    std::optional<std::string> ufwConf;
    std::optional<bool> firewalldRuns;
    std::string why;
  } cases[] = {
      {"ufw on as ufw enable leaves it", "# /etc/ufw/ufw.conf\n#\nENABLED=yes\nLOGLEVEL=low\n", false,
       NFT + "; ufw is on (ENABLED=yes in /etc/ufw/ufw.conf); firewalld is not running; sudo nestiq-cli doctor reads "
             "the rules themselves"},
      {"ufw installed but off, firewalld running", "ENABLED=no\n", true,
       NFT + "; ufw is off (/etc/ufw/ufw.conf); firewalld is running; sudo nestiq-cli doctor reads the rules "
             "themselves"},
      {"neither installed, other users' processes hidden", std::nullopt, std::nullopt,
       NFT + "; ufw is not installed; whether firewalld is running cannot be seen (other users' processes are "
             "hidden); sudo nestiq-cli doctor reads the rules themselves"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The braces build the state from the two optionals, in that order.
    EXPECT_EQ(diagnosis::withoutRootReason(NFT, {c.ufwConf, c.firewalldRuns}), c.why);
  }
}

// Only whether "ufw is on (" appears is checked. The rows show how the file is read: spaces and \r
// around the line are ignored, and quotes around yes are accepted. A commented line does not
// count, yesterday is not yes, and an empty file means off.
TEST(FirewallWithoutRoot, ReadsUfwsFileAsUfwDoes) {
  const struct {
    const char* conf;
    bool on;
  } cases[] = {
      {"ENABLED=yes\n", true},
      {"  ENABLED=yes  \r\n", true},
      {"ENABLED=\"yes\"\n", true},
      {"#ENABLED=yes\nENABLED=no\n", false},
      {"ENABLED=yes\nENABLED=no\n", false},  // the last one counts
      {"ENABLED=yesterday\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conf);
    const std::string why = diagnosis::withoutRootReason("x", {c.conf, false});
    EXPECT_EQ(why.find("ufw is on (") != std::string::npos, c.on) << why;
  }
}

// Command lines are NUL-separated, and the s suffix keeps the embedded \0 bytes, where a plain
// literal would end at the first one. firewalld counts when it is the first argument, or the
// script after /usr/bin/python3 and its options. These do not count: firewall-cmd, another program
// given firewalld as an argument, an interpreter with no script, and an empty line.
TEST(FirewallWithoutRoot, KnowsFirewalldByItsCommandLine) {
  const struct {
    std::string cmdline;
    bool firewalld;
  } cases[] = {
      {"/usr/sbin/firewalld\0--nofork\0--nopid\0"s, true},
      {"/usr/bin/python3\0/usr/sbin/firewalld\0--nofork\0--nopid\0"s, true},
      {"/usr/bin/python3\0-sP\0/usr/sbin/firewalld\0--nofork\0"s, true},  // #!/usr/bin/python3 -sP
      {"/usr/bin/python3\0/usr/bin/firewall-cmd\0--state\0"s, false},
      {"vim\0/usr/sbin/firewalld\0"s, false},
      {"/usr/bin/python3\0-sP\0"s, false},
      {""s, false},  // a kernel thread
  };
  for (const auto& c : cases) {
    std::string shown = c.cmdline;
    // Only the traced copy gets spaces; isFirewalld is given the original with its NULs.
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    SCOPED_TRACE(shown);
    EXPECT_EQ(diagnosis::isFirewalld(c.cmdline), c.firewalld);
  }
}

}  // namespace
