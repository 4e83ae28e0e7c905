// doctor's report on rule sets the real front ends made: the fix it prints
// for each (the capture ran it as printed, see firewalls/*/fix), its exit
// status, and an unknown answer never read as a clean bill.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "diagnosis/doctor_report.h"
#include "diagnosis/nft_json.h"
#include "diagnosis/reasons_fr.h"
#include "tests/diagnosis/captured_firewalls.h"

namespace {

// One card named after the capture's card, fully up and marked as both default route and form
// start. It is judged on that capture's readings.
diagnosis::DoctorFindings findingsOf(const std::string& name, bool packaged) {
  diagnosis::DoctorFindings d;
  net::NetworkCard card;
  card.name = captured::card(name);
  card.address = 0x0a4d0001u;
  card.prefixLength = 24;
  card.kind = CardKind::Ethernet;
  card.up = card.carrier = card.carriesBroadcast = card.defaultRoute = card.prefill = true;
  d.cards = {card};
  d.cardsListed = true;
  d.port.known = true;
  d.firewall = diagnosis::judgeExchangeFirewall(captured::readings(name), d.cards);
  // Both package flags are set after judging, for any capture, so they change only the printed
  // command. For example, ufw_default gives "sudo ufw allow nestiq" when packaged and "sudo ufw
  // allow 9999/tcp" when not.
  d.firewall.ufwProfile = d.firewall.firewalldService = packaged;
  return d;
}

// The fix of the problem about direction ("inbound TCP 9999", "outbound UDP 9999").
std::string fixFor(const std::vector<std::string>& problems, const char* direction) {
  // Returns everything after the first "Fix: " (5 characters) in the first problem that mentions
  // direction. It returns "" when none does, which is what FixCase expects when nothing is
  // blocked.
  for (const std::string& p : problems)
    if (p.find(direction) != std::string::npos && p.find("Fix: ") != std::string::npos)
      return p.substr(p.find("Fix: ") + 5);
  return {};
}

// fix is compared to the whole text after "Fix: ", so any change to the printed command's wording
// breaks these cases.
struct FixCase {
  const char* captured;
  bool packaged;    // the package's ufw profile and firewalld service are installed
  const char* fix;  // "" when nothing is blocked
};
// Unpackaged cases print just the capture's name, so the two ufw_default cases are told apart.
void PrintTo(const FixCase& c, std::ostream* os) { *os << c.captured << (c.packaged ? " packaged" : ""); }

class DoctorFix : public testing::TestWithParam<FixCase> {};

TEST_P(DoctorFix, NamesTheCommandThatWorksThere) {
  const FixCase& c = GetParam();
  const diagnosis::DoctorFindings d = findingsOf(c.captured, c.packaged);
  const std::vector<std::string> problems = diagnosis::doctorProblems(d);
  EXPECT_EQ(fixFor(problems, "inbound TCP 9999"), c.fix) << d.firewall.inbound.why;
  // *c.fix tests the first character: an empty fix expects exit 0, anything else 1.
  EXPECT_EQ(diagnosis::doctorExitStatus(d, problems), *c.fix ? 1 : 0) << d.firewall.inbound.why;
  // Where the capture tried doctor's fix, it is the one printed now.
  const std::string tried = captured::file(c.captured, "fix");
  // Checked only for packaged cases that have a capture file named fix. Its first line must be
  // "printed: " and exactly today's command, and the file must show the inbound answer turning
  // open and configure exiting with 0.
  if (c.packaged && !tried.empty()) {
    EXPECT_EQ(tried.substr(0, tried.find('\n')), std::string("printed: ") + c.fix);
    EXPECT_NE(tried.find("\ninbound after: open\nconfigure exit: 0\n"), std::string::npos) << tried;
    // If the capture recorded a broadcast command, it must be exactly today's outbound one
    // followed by a newline. If it recorded none, the two finds agree by both failing.
    const std::string forBroadcast = "printed for the broadcast: " + fixFor(problems, "outbound UDP 9999") + "\n";
    EXPECT_EQ(tried.find("printed for the broadcast: ") != std::string::npos,
              tried.find(forBroadcast) != std::string::npos)
        << tried;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Captured, DoctorFix,
    testing::Values(
        FixCase{"ufw_default", true, "sudo ufw allow nestiq"},
        FixCase{"ufw_deny_outgoing", true, "sudo ufw allow nestiq"},
        FixCase{"ufw_default", false, "sudo ufw allow 9999/tcp"},
        FixCase{"ufw_logging_off", true, "sudo ufw allow nestiq"},
        FixCase{"ufw_deny_port_default_allow", true, "sudo ufw insert 1 allow nestiq"},
        FixCase{"ufw_allow_port", true, ""},
        FixCase{"firewalld_default", true,
                "sudo firewall-cmd --zone=public --add-service=nestiq && "
                "sudo firewall-cmd --zone=public --add-service=nestiq --permanent"},
        FixCase{"firewalld_default", false,
                "sudo firewall-cmd --zone=public --add-port=9999/tcp && "
                "sudo firewall-cmd --zone=public --add-port=9999/tcp --permanent"},
        FixCase{"firewalld_home_zone", false,
                "sudo firewall-cmd --zone=home --add-port=9999/tcp && "
                "sudo firewall-cmd --zone=home --add-port=9999/tcp --permanent"},
        FixCase{"firewalld_home_zone_port", true, ""},
        FixCase{"iptables_nft_script", true, "sudo iptables-nft -t filter -I INPUT -p tcp --dport 9999 -j ACCEPT"},
        FixCase{"iptables_nft_reject", true, "sudo iptables-nft -t filter -I INPUT -p tcp --dport 9999 -j ACCEPT"},
        FixCase{"iptables_nft_script_port", true, ""},
        FixCase{"legacy_drop_port", true, "sudo iptables-legacy -t filter -I INPUT -p tcp --dport 9999 -j ACCEPT"},
        FixCase{"legacy_and_nft", true, "sudo iptables-legacy -t filter -I INPUT -p tcp --dport 9999 -j ACCEPT"}),
    [](const auto& info) { return std::string(info.param.captured) + (info.param.packaged ? "_packaged" : ""); });

// What could not be judged is said, with its reason, and is not "no problem".
TEST(DoctorUnjudged, IsSaidWithItsReasonNeverAsNoProblem) {
  // A problem outranks an unknown answer in the exit status: DOCTOR_PROBLEM wins when both are
  // present. An unknown alone gives DOCTOR_UNJUDGED, and only all open gives 0.
  struct Case {
    const char* name;
    FirewallAnswer inbound, outbound;
    bool portHeld;
    int exit;
  } cases[] = {
      {"both_open", FirewallAnswer::Open, FirewallAnswer::Open, false, 0},
      {"inbound_unknown", FirewallAnswer::Unknown, FirewallAnswer::Open, false, diagnosis::DOCTOR_UNJUDGED},
      {"outbound_unknown", FirewallAnswer::Open, FirewallAnswer::Unknown, false, diagnosis::DOCTOR_UNJUDGED},
      {"unknown_and_a_problem", FirewallAnswer::Unknown, FirewallAnswer::Open, true, diagnosis::DOCTOR_PROBLEM},
      {"blocked_and_unknown", FirewallAnswer::Blocked, FirewallAnswer::Unknown, false, diagnosis::DOCTOR_PROBLEM},
  };
  for (const Case& c : cases) {
    diagnosis::DoctorFindings d;
    d.port.known = true;
    d.port.free = !c.portHeld;
    // The reasons are arbitrary rule texts; only the inbound one is looked for, in the summary.
    d.firewall.inbound = {c.inbound, "rule \"ip saddr 10.0.0.0/8 drop\""};
    d.firewall.outbound = {c.outbound, "rule \"meta mark 7 drop\""};
    const std::vector<std::string> problems = diagnosis::doctorProblems(d);
    const std::string text = diagnosis::doctorText(d, problems);
    EXPECT_EQ(diagnosis::doctorExitStatus(d, problems), c.exit) << c.name;
    const bool unknown = c.inbound == FirewallAnswer::Unknown || c.outbound == FirewallAnswer::Unknown;
    // "No problem found" must appear exactly when the exit status is 0, so an unknown answer never
    // gets it.
    EXPECT_EQ(text.find("No problem found") != std::string::npos, c.exit == 0) << c.name << "\n" << text;
    EXPECT_EQ(text.find("Not judged: ") != std::string::npos, unknown) << c.name << "\n" << text;
    // The time-out's report says it too, with the rule.
    const std::string summary = diagnosis::doctorSummary(d);
    if (c.inbound == FirewallAnswer::Unknown) {
      EXPECT_NE(summary.find("could not tell whether it gets through (rule \"ip saddr 10.0.0.0/8 drop\")"),
                std::string::npos)
          << c.name << "\n"
          << summary;
    }
  }
}

// The dialog gives each reason in French: every one the real front ends'
// rule sets and the hand-written ones get is one of doctor's own.
TEST(DoctorReasonsInFrench, EveryReasonTheRuleSetsGetIsDoctorsOwn) {
  std::vector<std::pair<std::string, diagnosis::DoctorFirewall>> judged;
  for (const std::string& name : captured::names()) judged.emplace_back(name, findingsOf(name, true).firewall);
  // RULESETS names a directory of nft JSON rule sets; any file without the .json extension is
  // skipped. Each file must parse, or the test stops at that file.
  for (const auto& entry : std::filesystem::directory_iterator(RULESETS)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::ostringstream text;
    text << in.rdbuf();
    RulesetReading reading;
    std::string error;
    auto ruleset = nft::parseRulesetJson(text.str(), error);
    ASSERT_TRUE(ruleset) << entry.path() << ": " << error;
    reading.state = RulesetReading::State::Read;
    reading.ruleset = std::move(*ruleset);
    // The card has only a name and the broadcast flag, which is enough for judgeExchangeFirewall
    // here.
    net::NetworkCard card;
    card.name = "eth0";
    card.carriesBroadcast = true;
    judged.emplace_back(entry.path().filename().string(), diagnosis::judgeExchangeFirewall(reading, {card}));
  }
  // Asks for more than 30 judged sets, so a misplaced or emptied directory cannot let the check
  // below pass on too few reasons.
  ASSERT_GT(judged.size(), 30u);
  for (const auto& [name, firewall] : judged)
    for (const std::string& why : {firewall.inbound.why, firewall.outbound.why})
      EXPECT_TRUE(diagnosis::reasonInFrench(why)) << name << ": " << why;
}

}  // namespace
