// doctor's report of Windows Firewall: both programs judged on their own
// paths, on each card the broadcast leaves by, and the commands that fix
// what blocks, as an administrator types them.
#include <gtest/gtest.h>

#include "diagnosis/doctor_report.h"

namespace {

using winfw::Rule;

// Every profile starts in the same state. "{A}" is a private network and "{B}" a public one; a
// card given any other key has no category the cases rely on.
winfw::Reading windowsDefaults(std::vector<Rule> rules) {
  winfw::Reading r;
  r.domain = r.privateProfile = r.publicProfile = winfw::ProfileState{true, false, false, true};
  r.rulesRead = true;
  r.rules = std::move(rules);
  r.networksRead = true;
  r.adapterProfiles = {{"{A}", winfw::PRIVATE}, {"{B}", winfw::PUBLIC}};
  return r;
}

// allow defaults to true, so a block rule must pass false.
Rule rule(const char* name, const char* application, const char* ports, bool allow = true) {
  Rule r;
  r.name = name;
  r.protocol = 6;
  r.application = application;
  r.localPorts = ports;
  r.allow = allow;
  return r;
}

// nestiq.exe and nestiq-cli.exe installed in C:\Nestiq.
diagnosis::DoctorFindings judged(const winfw::Reading& reading, const std::vector<winfw::CardNetwork>& cards) {
  // No cards are listed and the port is not known, so problems come from the firewall alone unless
  // the caller fills in more.
  diagnosis::DoctorFindings d;
  d.windows = true;
  d.programs = diagnosis::exchangePrograms("C:\\Nestiq");
  d.firewall = diagnosis::judgeExchangeFirewall(reading, cards, d.programs);
  return d;
}

// Each problem is followed by a newline; with no problems the result is "".
std::string problemsText(const diagnosis::DoctorFindings& d) {
  std::string all;
  for (const std::string& p : diagnosis::doctorProblems(d)) all += p + "\n";
  return all;
}

struct Case {
  const char* name;
  std::vector<Rule> rules;
  FirewallAnswer inbound;
  // why and problem are substrings, checked with find rather than compared whole.
  const char* why;      // a part of the inbound reason
  const char* problem;  // a part of the problems' text; "" for none
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DoctorWindowsTest : public testing::TestWithParam<Case> {};

TEST_P(DoctorWindowsTest, JudgesBothProgramsOnEveryCard) {
  const Case& c = GetParam();
  // Ethernet is on the private "{A}". Wi-Fi is on "{b}", which differs in case from the public
  // key. Outbound is expected open in every case.
  const diagnosis::DoctorFindings d = judged(windowsDefaults(c.rules), {{"Ethernet", "{A}"}, {"Wi-Fi", "{b}"}});
  EXPECT_STREQ(firewallAnswerName(d.firewall.inbound.answer), firewallAnswerName(c.inbound)) << d.firewall.inbound.why;
  EXPECT_NE(d.firewall.inbound.why.find(c.why), std::string::npos) << d.firewall.inbound.why;
  EXPECT_EQ(d.firewall.outbound.answer, FirewallAnswer::Open) << d.firewall.outbound.why;
  const std::string problems = problemsText(d);
  // An empty problem means the problems' text must be empty, not just missing some part.
  if (*c.problem)
    EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
  else
    EXPECT_EQ(problems, "");
}

// The block rule's path "C:\NESTIQ\nestiq.exe" is expected to count as this program, and the
// delete command names the installed path. A block rule for any program is expected to be turned
// off with set rule new enable=no, not deleted.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoctorWindowsTest,
    testing::Values(
        Case{"port_rule_lets_both_programs_in",
             {rule("Nestiq port", "", "9999")},
             FirewallAnswer::Open,
             "allow rule \"Nestiq port\"",
             ""},
        // Allowing the dialog does not let the command through: that one is named, with its own fix.
        Case{"a_rule_for_one_program_leaves_the_other_blocked",
             {rule("Nestiq", "C:\\Nestiq\\nestiq.exe", "")},
             FirewallAnswer::Blocked,
             "Ethernet, nestiq-cli.exe: Private network: default inbound action block",
             "The firewall blocks the box's answer to nestiq-cli.exe (the command, inbound TCP 9999): Ethernet, "
             "nestiq-cli.exe: Private network: default inbound action block of the Private profile, and no rule allows "
             "C:\\Nestiq\\nestiq-cli.exe or TCP 9999. Fix: as administrator: netsh advfirewall firewall add rule "
             "name=\"Nestiq (nestiq-cli.exe)\" dir=in action=allow program=\"C:\\Nestiq\\nestiq-cli.exe\" protocol=TCP "
             "localport=9999 profile=private\n"},
        // An allow rule left for a copy in another folder lets neither of these in.
        Case{"a_rule_for_a_copy_elsewhere",
             {rule("Nestiq", "C:\\Users\\ana\\Downloads\\nestiq.exe", "")},
             FirewallAnswer::Blocked,
             "nestiq.exe: Private network: default inbound action block",
             "program=\"C:\\Nestiq\\nestiq.exe\" protocol=TCP localport=9999 profile=private"},
        // Cancel at Windows' own prompt leaves block rules for this program: deleted, then allowed.
        Case{"block_rule_windows_made_for_this_program",
             {rule("Nestiq port", "", "9999"), rule("nestiq.exe", "C:\\NESTIQ\\nestiq.exe", "", false)},
             FirewallAnswer::Blocked,
             "Ethernet, nestiq.exe: Private network: block rule \"nestiq.exe\"",
             "Fix: as administrator: netsh advfirewall firewall delete rule name=\"nestiq.exe\" dir=in "
             "program=\"C:\\Nestiq\\nestiq.exe\" && netsh advfirewall firewall add rule name=\"Nestiq (nestiq.exe)\" "
             "dir=in action=allow program=\"C:\\Nestiq\\nestiq.exe\" protocol=TCP localport=9999 profile=private"},
        // A block rule for any program is someone's: turned off, not deleted.
        Case{"block_rule_for_every_program_is_turned_off",
             {rule("Nestiq port", "", "9999"), rule("No 9999", "", "9999", false)},
             FirewallAnswer::Blocked,
             "block rule \"No 9999\"",
             "netsh advfirewall firewall set rule name=\"No 9999\" new enable=no && netsh advfirewall firewall add "
             "rule"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(DoctorWindows, ProfileBlockingAllIncomingIsUntickedNotRuledAround) {
  // The port rule would let the traffic in, but on the public network the profile setting blocks
  // everything regardless of rules. The expected remedy is to untick the setting, not to add
  // another rule.
  winfw::Reading reading = windowsDefaults({rule("Nestiq port", "", "9999")});
  reading.publicProfile.blockAllInbound = true;
  const diagnosis::DoctorFindings d = judged(reading, {{"Ethernet", "{A}"}, {"Wi-Fi", "{B}"}});
  EXPECT_NE(d.firewall.inbound.why.find("Wi-Fi, nestiq.exe: Public network: the Public profile blocks all"),
            std::string::npos)
      << d.firewall.inbound.why;
  EXPECT_NE(problemsText(d).find("untick \"Blocks all incoming connections\""), std::string::npos) << problemsText(d);
}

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
    // With no rules, each case's card is blocked by its profile's default inbound action. Only a
    // card on the public "{B}" network is offered the category change as well as the netsh rule.
    const diagnosis::DoctorFindings d = judged(windowsDefaults({}), c.cards);
    ASSERT_EQ(d.firewall.inbound.answer, FirewallAnswer::Blocked) << d.firewall.inbound.why;
    const std::string problems = problemsText(d);
    EXPECT_NE(problems.find("netsh advfirewall firewall add rule"), std::string::npos) << problems;
    EXPECT_EQ(problems.find(hint) != std::string::npos, c.offered) << problems;
  }
}

TEST(DoctorWindows, FirewallNotAskedIsUnknownNotAProblem) {
  // Only the failure is set; rulesRead and networksRead stay at their defaults. Both directions
  // are expected Unknown, the reason must keep the error code verbatim, and no problem is
  // reported.
  winfw::Reading reading;
  reading.failure = "Windows Firewall cannot be asked: its COM interface failed (0x80040154)";
  const diagnosis::DoctorFindings d = judged(reading, {});
  EXPECT_EQ(d.firewall.inbound.answer, FirewallAnswer::Unknown);
  EXPECT_EQ(d.firewall.outbound.answer, FirewallAnswer::Unknown);
  EXPECT_NE(d.firewall.inbound.why.find("0x80040154"), std::string::npos) << d.firewall.inbound.why;
  EXPECT_EQ(problemsText(d), "");
}

TEST(DoctorWindows, ThePortAndTheCardsAreFixedWithWindowsOwnCommands) {
  // The port rule leaves the firewall open, so the problems come only from the card and the port
  // filled in below.
  diagnosis::DoctorFindings d = judged(windowsDefaults({rule("Nestiq port", "", "9999")}), {});
  d.cardsListed = true;
  // Left down and without an address, so the expected command enables the interface through netsh.
  net::NetworkCard ethernet;  // down, no address
  ethernet.name = "Ethernet";
  ethernet.kind = CardKind::Ethernet;
  d.cards = {ethernet};
  d.port.known = true;
  d.port.free = false;
  d.port.pid = 4242;
  d.port.name = "other.exe";
  std::string problems = problemsText(d);
  // On Windows the held port is expected to offer taskkill with the pid, and neither sudo nor kill
  // may appear anywhere.
  EXPECT_NE(problems.find("close that program, or: taskkill /PID 4242"), std::string::npos) << problems;
  EXPECT_NE(problems.find("as administrator: netsh interface set interface name=\"Ethernet\" admin=enabled"),
            std::string::npos)
      << problems;
  EXPECT_EQ(problems.find("sudo"), std::string::npos) << problems;
  EXPECT_EQ(problems.find("or: kill"), std::string::npos) << problems;
  // Free of listeners, yet refused to every program: not blamed on a second Nestiq.
  d.port = {};
  d.port.known = true;
  d.port.reserved = true;
  problems = problemsText(d);
  // A reserved port is reported as kept by Windows, with the netsh command that lists the excluded
  // port ranges, and the report's port line says "kept by the system".
  EXPECT_NE(problems.find("TCP port 9999 is kept by Windows for itself"), std::string::npos) << problems;
  EXPECT_NE(problems.find("netsh int ipv4 show excludedportrange protocol=tcp"), std::string::npos) << problems;
  EXPECT_NE(diagnosis::doctorText(d, diagnosis::doctorProblems(d)).find("TCP port 9999: kept by the system"),
            std::string::npos);
}

TEST(DoctorWindows, EachProgramIsToldApartInTheReport) {
  // Only nestiq.exe has an allow rule, so the dialog's line must say open and the command's line
  // blocked. The JSON must give the command's role and its blocked inbound answer side by side.
  const diagnosis::DoctorFindings d =
      judged(windowsDefaults({rule("Nestiq", "C:\\Nestiq\\nestiq.exe", "")}), {{"Ethernet", "{A}"}});
  const std::string text = diagnosis::doctorText(d, diagnosis::doctorProblems(d));
  EXPECT_NE(text.find("  C:\\Nestiq\\nestiq.exe (the dialog): inbound open, outbound open\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  C:\\Nestiq\\nestiq-cli.exe (the command): inbound blocked, outbound open\n"),
            std::string::npos)
      << text;
  const std::string json = diagnosis::doctorJson(d, diagnosis::doctorProblems(d));
  EXPECT_NE(json.find("\"role\":\"the command\",\"inbound_tcp_9999\":\"blocked\""), std::string::npos) << json;
}

}  // namespace
