// The firewall judge on rule sets as `nft -j list ruleset` prints them
// (rulesets/*.nft, turned into JSON by rulesets/make-json).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "diagnosis/firewall_judge.h"
#include "diagnosis/nft_json.h"

namespace {

// Reads the whole file RULESETS/<name>.json into a string, where RULESETS is a path the build
// defines. If the file cannot be opened, nothing is streamed and the result is an empty string.
// parseRulesetJson refuses an empty string, as RefusesWhatIsNoRuleset checks, so a missing fixture
// shows up as a load failure.
std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(RULESETS) + "/" + name + ".json");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parses one fixture under a non-fatal expectation, so the fixture's name and the parser's error
// are reported and the test goes on. On failure an empty default Ruleset is returned, so the
// judging call still gets a value.
nft::Ruleset load(const std::string& name) {
  std::string error;
  auto ruleset = nft::parseRulesetJson(readFixture(name), error);
  EXPECT_TRUE(ruleset) << name << ": " << error;
  return ruleset ? *ruleset : nft::Ruleset{};
}

// One row of the parameterised test: the fixture's base name under RULESETS, the packet to judge,
// the answer expected, and a text the judge's reason must contain.
struct Case {
  const char* ruleset;
  PacketShape packet;
  FirewallAnswer answer;
  const char* why;  // a part of the reason given
};

// gtest calls this to show a parameter in its output; without it a Case would print as raw bytes.
// It prints the fixture, in or out, and the card, for example "cards in wlan0".
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.ruleset << (c.packet.direction == PacketShape::Direction::Inbound ? " in " : " out ") << c.packet.card;
}

class JudgeTest : public testing::TestWithParam<Case> {};

// Answers are compared through firewallAnswerName, so a mismatch prints readable names together
// with the judge's full reason. The reason check is a substring search, and an empty why is found
// at position 0. Rows such as drop_port out, whose why is empty, therefore check the answer alone.
TEST_P(JudgeTest, AnswersWithTheDecidingRule) {
  const Case& c = GetParam();
  const FirewallJudgement j = judgeFirewall(load(c.ruleset), c.packet);
  EXPECT_STREQ(firewallAnswerName(j.answer), firewallAnswerName(c.answer)) << j.why;
  EXPECT_NE(j.why.find(c.why), std::string::npos) << j.why;
}

using A = FirewallAnswer;
// The expected reasons show what the two packets meet. in is judged by input chains as tcp dport
// 9999 arriving on eth0. out is judged by output chains as udp dport 9999 leaving by eth0. Packets
// for other cards are built with the same two functions.
const PacketShape in = boxAnswerPacket("eth0");
const PacketShape out = broadcastPacket("eth0");

// Values runs one test per row, named by index and printed through PrintTo. Some rows traced: for
// cards, boxAnswerPacket("") is Unknown citing iifname lo, because a packet with no card name
// cannot be judged against that rule. For port_edges, 9999 lies in 9999-10005, so the tcp drop
// hits; out's udp 9999 lies outside 10000-10005, so the != drop hits. For path_budget, too many
// rules that cannot be judged end the walk in Unknown.
INSTANTIATE_TEST_SUITE_P(
    Rulesets, JudgeTest,
    testing::Values(
        Case{"empty", in, A::Open, "no chain"}, Case{"empty", out, A::Open, "no chain"},
        Case{"policy_drop_port_open", in, A::Open, "tcp dport 9999 accept"},
        Case{"policy_drop_port_open", out, A::Open, "policy accept of chain inet filter output"},
        Case{"policy_drop", in, A::Blocked, "policy drop of chain inet filter input"},
        Case{"policy_drop", out, A::Open, "no chain"}, Case{"drop_port", in, A::Blocked, "tcp dport 9999 drop"},
        Case{"drop_port", out, A::Open, ""},
        // An address is not known: a drop that hangs on one may or may not hit.
        Case{"saddr_drop", in, A::Unknown, "ip saddr 10.0.0.0/8 drop"},
        // ... unless the packet is dropped either way.
        Case{"saddr_before_policy_drop", in, A::Blocked, "policy drop"},
        Case{"other_protocols", in, A::Open, "policy accept"}, Case{"other_protocols", out, A::Open, "policy accept"},
        Case{"two_base_chains", in, A::Blocked, "reject"}, Case{"prerouting_drop", in, A::Blocked, "ip raw pre"},
        Case{"prerouting_drop", out, A::Open, ""}, Case{"cards", in, A::Blocked, "reject"},
        Case{"cards", boxAnswerPacket("wlan0"), A::Blocked, "reject"},
        Case{"cards", boxAnswerPacket("veth-pc"), A::Open, "filter_IN_trusted"},
        Case{"cards", boxAnswerPacket(""), A::Unknown, "iifname lo"}, Case{"cards", out, A::Open, "policy accept"},
        Case{"cards", broadcastPacket("tun0"), A::Blocked, "oifname tun* udp dport 9999 drop"},
        Case{"cards", broadcastPacket("wg0"), A::Open, "policy accept"},
        Case{"returns", in, A::Open, "meta l4proto tcp accept"},
        Case{"returns", out, A::Blocked, "policy drop of chain ip t output"},
        Case{"unjudged", in, A::Unknown, "@allowed"}, Case{"unjudged", out, A::Unknown, "limit"},
        Case{"harmless", in, A::Open, "counter accept"}, Case{"nat_output", out, A::Unknown, "dnat"},
        Case{"nat_output", in, A::Open, ""},
        // Ranges and comparisons at the packet's own port and protocol.
        Case{"port_edges", in, A::Blocked, "tcp dport 9999-10005 drop"},
        Case{"port_edges", out, A::Blocked, "udp dport != 10000-10005 drop"},
        Case{"proto_range", in, A::Blocked, "meta l4proto 1-6 drop"},
        Case{"proto_range", out, A::Blocked, "meta l4proto 17-33 drop"},
        Case{"family_text", in, A::Blocked, "meta protocol ip meta nfproto ipv4 tcp dport 9999 drop"},
        Case{"vmap_other_header", in, A::Open, "policy accept"},
        Case{"vmap_other_header", out, A::Open, "policy accept"},
        Case{"path_budget", in, A::Unknown, "too many rules that cannot be judged"},
        Case{"many_logs", in, A::Blocked, "tcp dport 9999 drop"},
        // Logs behind a limit, tracing, state, status, address types, reverse path.
        Case{"quiet", in, A::Open, "fib daddr type local tcp dport 9999 ct state new accept"},
        Case{"quiet", out, A::Open, "fib daddr type broadcast udp dport 9999 accept"}));

// A reading with no ruleset is judged Open. A failed reading is Unknown, and its why is exactly
// the failure text, so the tool's own message reaches the user unchanged.
TEST(RulesetReadingTest, NoRulesetIsOpenAndAFailureUnknown) {
  RulesetReading none;
  none.state = RulesetReading::State::NoRuleset;
  EXPECT_EQ(judgeFirewall(none, in).answer, FirewallAnswer::Open);
  RulesetReading failed;
  failed.state = RulesetReading::State::Failed;
  failed.failure = "nft: Operation not permitted";
  const FirewallJudgement j = judgeFirewall(failed, in);
  EXPECT_EQ(j.answer, FirewallAnswer::Unknown);
  EXPECT_EQ(j.why, failed.failure);
}

// Each text must be refused with a non-empty error. The texts are nothing, cut-off JSON, a bare
// array, nftables holding a number, and a list holding only a rule with no chain object for it.
TEST(RulesetJsonTest, RefusesWhatIsNoRuleset) {
  for (const char* text : {"", "{", "[]", "{\"nftables\": 3}",
                           R"({"nftables": [{"rule": {"family": "ip", "table": "t", "chain": "c", "expr": []}}]})"}) {
    std::string error;
    EXPECT_FALSE(nft::parseRulesetJson(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// The chain's policy is accept, and its one rule ends in drop. What decides the case is the
// unreadable expression in front of the drop. The judge must answer Unknown and name that
// expression in its reason.
TEST(RulesetJsonTest, KeepsWhatItCannotReadAsUnjudged) {
  // An expression of a newer nft: kept, and the answer is unknown, not open.
  const char* text = R"({"nftables": [
    {"chain": {"family": "inet", "table": "t", "name": "c", "type": "filter", "hook": "input", "prio": 0, "policy": "accept"}},
    {"rule": {"family": "inet", "table": "t", "chain": "c", "handle": 2, "expr": [{"frobnicate": {"x": 1}}, {"drop": null}]}}]})";
  std::string error;
  const auto ruleset = nft::parseRulesetJson(text, error);
  ASSERT_TRUE(ruleset) << error;
  const FirewallJudgement j = judgeFirewall(*ruleset, in);
  EXPECT_EQ(j.answer, FirewallAnswer::Unknown);
  EXPECT_NE(j.why.find("frobnicate"), std::string::npos) << j.why;
}

// Statements and values as nft's JSON may hold them, inside one input chain.
TEST(RulesetJsonTest, ReadsStatementsAndValuesForWhatTheyAre) {
  // This local Case hides the namespace's one. Each expr becomes the only rule of an inet input
  // chain with policy accept. A row expects Open when its rule does not decide, Blocked when its
  // drop or reject surely hits, and Unknown when the hit is in doubt. For example, limit_log_only
  // is Open because log and counter pass the packet on, while limit_then_drop is Unknown because
  // the limit may or may not let the drop run.
  struct Case {
    const char* name;
    const char* expr;
    FirewallAnswer answer;
  } cases[] = {
      // A negative number is no protocol: unjudged, not a huge one that never matches.
      {"negative_number",
       R"([{"match": {"op": "==", "left": {"meta": {"key": "l4proto"}}, "right": -250}}, {"drop": null}])",
       FirewallAnswer::Unknown},
      {"xt_target_reject", R"([{"xt": {"type": "target", "name": "REJECT"}}])", FirewallAnswer::Blocked},
      {"xt_target_log_then_drop", R"([{"xt": {"type": "target", "name": "LOG"}}, {"drop": null}])",
       FirewallAnswer::Blocked},
      {"xt_target_unknown", R"([{"xt": {"type": "target", "name": "TPROXY"}}])", FirewallAnswer::Unknown},
      {"xt_match_then_drop", R"([{"xt": {"type": "match", "name": "recent"}}, {"drop": null}])",
       FirewallAnswer::Unknown},
      {"nftrace_then_drop", R"([{"mangle": {"key": {"meta": {"key": "nftrace"}}, "value": 1}}, {"drop": null}])",
       FirewallAnswer::Blocked},
      {"limit_log_only", R"([{"limit": {"rate": 3, "per": "minute"}}, {"log": null}, {"counter": null}])",
       FirewallAnswer::Open},
      {"limit_then_drop", R"([{"limit": {"rate": 3, "per": "minute"}}, {"drop": null}])", FirewallAnswer::Unknown},
      {"ct_status_dnat",
       R"([{"match": {"op": "in", "left": {"ct": {"key": "status"}}, "right": "dnat"}}, {"drop": null}])",
       FirewallAnswer::Open},
      {"dnat_is_not_followed", R"([{"dnat": {"addr": "10.0.0.9"}}])", FirewallAnswer::Unknown},
      {"fib_saddr_with_mark",
       R"([{"match": {"op": "==", "left": {"fib": {"result": "oif", "flags": ["saddr", "mark", "iif"]}}, "right": false}}, {"drop": null}])",
       FirewallAnswer::Unknown},
  };
  for (const Case& c : cases) {
    // The raw string ends right after "expr": and the row's expression array is appended to it.
    // "}}]}" then closes the rule, its list entry, the nftables array and the outer object.
    const std::string text = std::string(R"({"nftables": [
      {"chain": {"family": "inet", "table": "t", "name": "c", "type": "filter", "hook": "input", "prio": 0, "policy": "accept"}},
      {"rule": {"family": "inet", "table": "t", "chain": "c", "handle": 2, "expr": )") +
                             c.expr + "}}]}";
    std::string error;
    const auto ruleset = nft::parseRulesetJson(text, error);
    // ASSERT inside the loop ends the whole test at the first text that fails to parse, so later
    // rows are not run; the row's name tells which one failed.
    ASSERT_TRUE(ruleset) << c.name << ": " << error;
    const FirewallJudgement j = judgeFirewall(*ruleset, in);
    // Only the answer is checked here, not the reason.
    EXPECT_STREQ(firewallAnswerName(j.answer), firewallAnswerName(c.answer)) << c.name << ": " << j.why;
  }
}

// A verdict map with one entry sure to match and one that may: both are
// followed, and here they disagree.
TEST(JudgeModelTest, OneSureEntryAmongUnjudgedOnesIsNotTakenAlone) {
  nft::Ruleset ruleset;
  nft::Chain base{"inet", "t", "input", "input", "filter", 0, false, {}, ""};
  nft::VerdictMap map;
  map.key.selector = nft::Selector::DestPort;
  map.key.header = "tcp";
  nft::Value unjudged;  // a service name
  unjudged.text = "nestiq";
  nft::Value port;
  port.kind = nft::Value::Kind::Number;
  port.number = 9999;
  // There are two entries keyed by tcp dport. The first is a name the judge cannot turn into a
  // port: it may or may not match 9999, and it accepts. The second surely matches 9999, and it
  // drops. Since the two outcomes differ, the first check expects Unknown.
  map.entries = {{unjudged, {nft::Verdict::Kind::Accept, "", "accept"}},
                 {port, {nft::Verdict::Kind::Drop, "", "drop"}}};
  nft::Rule rule;
  rule.expressions.push_back(map);
  base.rules.push_back(rule);
  // chains receives a copy of base, so later edits must go through ruleset.chains, as the lambda
  // below does.
  ruleset.chains = {base};
  EXPECT_EQ(judgeFirewall(ruleset, in).answer, FirewallAnswer::Unknown);
  // map still holds both entries, because push_back stored a copy of it. The lambda copies map,
  // erases the first, unjudged entry and puts the result in place of the rule's expression. With
  // only the sure 9999 drop left, the answer becomes Blocked.
  ruleset.chains[0].rules[0].expressions[0] = [&] {
    nft::VerdictMap sure = map;
    sure.entries.erase(sure.entries.begin());
    return sure;
  }();
  EXPECT_EQ(judgeFirewall(ruleset, in).answer, FirewallAnswer::Blocked);
}

TEST(JudgeModelTest, AJumpLoopEndsUnknown) {
  // nft refuses loops; a model made by hand must still end.
  nft::Ruleset ruleset;
  nft::Chain base{"ip", "t", "input", "input", "filter", 0, false, {}, ""};
  // loop has empty strings where base has input and filter.
  nft::Chain loop{"ip", "t", "loop", "", "", 0, false, {}, ""};
  nft::Rule jump;
  jump.expressions.push_back(nft::Verdict{nft::Verdict::Kind::Jump, "loop", "jump loop"});
  base.rules.push_back(jump);
  // The same jump rule goes into both chains, so base jumps to loop and loop jumps to itself
  // without end. The judge must cut the walk short and answer Unknown.
  loop.rules.push_back(jump);
  ruleset.chains = {base, loop};
  EXPECT_EQ(judgeFirewall(ruleset, in).answer, FirewallAnswer::Unknown);
}

}  // namespace
