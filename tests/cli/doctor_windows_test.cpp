// doctor's report of Windows Firewall: both programs judged, on each card the
// broadcast leaves by, and the one command that fixes what blocks.
#include <gtest/gtest.h>

#include "cli/doctor.h"

namespace {

using winfw::Rule;

// All three profiles get the same state. Adapter {A} is on a Private network and {B} on a Public
// one; any other GUID has no known category.
winfw::Reading windowsDefaults(std::vector<Rule> rules) {
  winfw::Reading r;
  r.domain = r.privateProfile = r.publicProfile = winfw::ProfileState{true, false, false, true};
  r.rulesRead = true;
  r.rules = std::move(rules);
  r.networksRead = true;
  r.adapterProfiles = {{"{A}", winfw::PRIVATE}, {"{B}", winfw::PUBLIC}};
  return r;
}

// An empty `application` means the rule covers any program, and empty `ports` means any port. The
// cases below depend on both.
Rule rule(const char* name, const char* application, const char* ports, bool allow = true) {
  Rule r;
  r.name = name;
  r.protocol = 6;
  r.application = application;
  r.localPorts = ports;
  r.allow = allow;
  return r;
}

// Joins the problems one per line so a test can search across all of them. The result is "" when
// there are none.
std::string problemsText(const cli::DoctorFindings& d) {
  std::string all;
  for (const std::string& p : cli::doctorProblems(d)) all += p + "\n";
  return all;
}

// `why` and `problem` are fragments that are searched for, not whole texts.
struct Case {
  const char* name;
  std::vector<Rule> rules;
  FirewallAnswer inbound;
  const char* why;      // a part of the inbound reason
  const char* problem;  // a part of the problems' text; "" for none
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DoctorWindowsTest : public testing::TestWithParam<Case> {};

// In every case the outbound answer must be Open. An empty `problem` requires the problem list to
// be empty.
TEST_P(DoctorWindowsTest, JudgesBothProgramsOnEveryCard) {
  const Case& c = GetParam();
  cli::DoctorFindings d;
  d.firewall = cli::judgeExchangeFirewall(windowsDefaults(c.rules), {{"Ethernet", "{A}"}, {"Wi-Fi", "{b}"}});
  EXPECT_STREQ(firewallAnswerName(d.firewall.inbound.answer), firewallAnswerName(c.inbound)) << d.firewall.inbound.why;
  EXPECT_NE(d.firewall.inbound.why.find(c.why), std::string::npos) << d.firewall.inbound.why;
  EXPECT_EQ(d.firewall.outbound.answer, FirewallAnswer::Open) << d.firewall.outbound.why;
  const std::string problems = problemsText(d);
  if (*c.problem)
    EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
  else
    EXPECT_EQ(problems, "");
}

// A port rule without a program covers both nestiq.exe and nestiq-cli.exe. A rule naming only
// nestiq.exe leaves nestiq-cli.exe under the default block, and the fix offered is a port rule. An
// enabled block rule defeats an allow rule, and the fix disables it by name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoctorWindowsTest,
    testing::Values(
        Case{"port_rule_lets_both_programs_in",
             {rule("Nestiq port", "", "9999")},
             FirewallAnswer::Open,
             "allow rule \"Nestiq port\"",
             ""},
        Case{"a_rule_for_one_program_leaves_the_other_blocked",
             {rule("Nestiq", "C:\\Nestiq\\nestiq.exe", "")},
             FirewallAnswer::Blocked,
             "Ethernet, nestiq-cli.exe: Private network: default inbound action block",
             "netsh advfirewall firewall add rule name=\"Nestiq\" dir=in action=allow protocol=TCP localport=9999"},
        Case{"block_rule_is_turned_off",
             {rule("Nestiq port", "", "9999"), rule("Old Nestiq", "C:\\Old\\nestiq.exe", "", false)},
             FirewallAnswer::Blocked,
             "Ethernet, nestiq.exe: Private network: block rule \"Old Nestiq\"",
             "netsh advfirewall firewall set rule name=\"Old Nestiq\" new enable=no"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// With the Public profile blocking all incoming traffic, the port allow rule no longer helps the
// Public card. The fix offered is to untick that setting, not to add another rule.
TEST(DoctorWindows, ProfileBlockingAllIncomingIsUntickedNotRuledAround) {
  winfw::Reading reading = windowsDefaults({rule("Nestiq port", "", "9999")});
  reading.publicProfile.blockAllInbound = true;
  cli::DoctorFindings d;
  d.firewall = cli::judgeExchangeFirewall(reading, {{"Ethernet", "{A}"}, {"Wi-Fi", "{B}"}});
  EXPECT_NE(d.firewall.inbound.why.find("Wi-Fi, nestiq.exe: Public network: the Public profile blocks all"),
            std::string::npos)
      << d.firewall.inbound.why;
  EXPECT_NE(problemsText(d).find("untick \"Blocks all incoming connections\""), std::string::npos) << problemsText(d);
}

// With no rules, every card falls under the default block, so adding a rule is always offered.
// Changing the category is offered only when the blocked card's network is Public. {C} is absent
// from `adapterProfiles`, so its category is unknown and no hint is given.
TEST(DoctorWindows, ABlockedPublicNetworkIsOfferedTheCategoryAsWellAsTheRule) {
  const std::string hint = "Set-NetConnectionProfile -InterfaceAlias \"Wi-Fi\" -NetworkCategory Private";
  const struct {
    const char* name;
    std::vector<winfw::CardNetwork> cards;
    bool offered;
  } cases[] = {
      {"public network blocked", {{"Wi-Fi", "{B}"}}, true},
      {"private network blocked", {{"Ethernet", "{A}"}}, false},
      {"category not known", {{"Wi-Fi", "{C}"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cli::DoctorFindings d;
    d.firewall = cli::judgeExchangeFirewall(windowsDefaults({}), c.cards);
    ASSERT_EQ(d.firewall.inbound.answer, FirewallAnswer::Blocked) << d.firewall.inbound.why;
    const std::string problems = problemsText(d);
    EXPECT_NE(problems.find("netsh advfirewall firewall add rule"), std::string::npos) << problems;
    EXPECT_EQ(problems.find(hint) != std::string::npos, c.offered) << problems;
  }
}

// When the firewall cannot be read, both directions are Unknown and the failure text is kept in
// `why`. No problem is listed for it.
TEST(DoctorWindows, FirewallNotAskedIsUnknownNotAProblem) {
  winfw::Reading reading;
  reading.failure = "Windows Firewall cannot be asked: its COM interface failed (0x80040154)";
  cli::DoctorFindings d;
  d.firewall = cli::judgeExchangeFirewall(reading, {});
  EXPECT_EQ(d.firewall.inbound.answer, FirewallAnswer::Unknown);
  EXPECT_EQ(d.firewall.outbound.answer, FirewallAnswer::Unknown);
  EXPECT_NE(d.firewall.inbound.why.find("0x80040154"), std::string::npos) << d.firewall.inbound.why;
  EXPECT_EQ(problemsText(d), "");
}

}  // namespace
