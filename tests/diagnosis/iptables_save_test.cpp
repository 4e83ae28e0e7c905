// iptables-save's text read into the judge's model: the forms front ends and
// scripts write (negations, wildcards, ranges, quoted comments, user chains
// in capitals, nat targets), each judged for the exchange's packets.
#include <gtest/gtest.h>

#include "diagnosis/firewall_judge.h"
#include "diagnosis/iptables_save.h"

namespace {

// One named text: the save output, the packet to judge, and the answer expected.
struct Case {
  const char* name;
  const char* save;
  PacketShape packet;
  FirewallAnswer answer;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// in is tcp 9999 arriving on eth0, and out is a udp 9999 broadcast leaving by eth0, as the port
// rows show.
const PacketShape in = boxAnswerPacket("eth0");
const PacketShape out = broadcastPacket("eth0");
using A = FirewallAnswer;

// Wraps rule lines in a filter table whose three built-in chains have policy ACCEPT. rules must be
// a string literal, because the text is joined by literal concatenation. FILTER_DROP is the same
// with DROP policies, so there only an ACCEPT rule can open the packet.
#define FILTER(rules) "*filter\n:INPUT ACCEPT [0:0]\n:FORWARD ACCEPT [0:0]\n:OUTPUT ACCEPT [0:0]\n" rules "COMMIT\n"
#define FILTER_DROP(rules) "*filter\n:INPUT DROP [0:0]\n:FORWARD DROP [0:0]\n:OUTPUT DROP [0:0]\n" rules "COMMIT\n"

class IptablesSaveTest : public testing::TestWithParam<Case> {};

// The second argument names the tool the text came from; the refusal test passes iptables-nft
// instead. A parse failure stops the test and shows the parser's error.
TEST_P(IptablesSaveTest, JudgedForThePacket) {
  const Case& c = GetParam();
  std::string error;
  const auto ruleset = ipt::parseSave(c.save, "iptables-legacy", error);
  ASSERT_TRUE(ruleset) << error;
  const FirewallJudgement j = judgeFirewall(*ruleset, c.packet);
  EXPECT_STREQ(firewallAnswerName(j.answer), firewallAnswerName(c.answer)) << j.why;
}

// Traced rows: port_range_open_end means 10000 and up, so 9999 escapes the drop and INPUT's ACCEPT
// policy gives Open. multiport_udp_rule drops udp, but the inbound packet is tcp. quoted_comment
// must not take the -j DROP inside the quoted comment as its target, so the real ACCEPT opens 9999
// despite the DROP policy. addrtype_not_broadcast does not match the broadcast, which leaves the
// DROP policy. In raw_before_filter, the raw drop comes before filter's accept. Test names come
// from Case::name.
INSTANTIATE_TEST_SUITE_P(
    Texts, IptablesSaveTest,
    testing::Values(
        Case{"negated_interface", FILTER("-A INPUT ! -i lo -j DROP\n"), in, A::Blocked},
        Case{"wildcard_interface", FILTER("-A INPUT -i eth+ -j DROP\n"), in, A::Blocked},
        Case{"wildcard_other_card", FILTER("-A INPUT -i eth+ -j DROP\n"), boxAnswerPacket("wlan0"), A::Open},
        Case{"port_range_end", FILTER("-A INPUT -p tcp -m tcp --dport 9000:9999 -j DROP\n"), in, A::Blocked},
        Case{"port_range_open_end", FILTER("-A INPUT -p tcp -m tcp --dport 10000: -j DROP\n"), in, A::Open},
        Case{"negated_port", FILTER("-A INPUT -p tcp -m tcp ! --dport 22 -j REJECT --reject-with tcp-reset\n"), in,
             A::Blocked},
        Case{"multiport", FILTER("-A INPUT -p tcp -m multiport --dports 80,9990:9999 -j DROP\n"), in, A::Blocked},
        Case{"multiport_udp_rule", FILTER("-A INPUT -p udp -m multiport --dports 9999 -j DROP\n"), in, A::Open},
        Case{"capital_user_chain",
             "*filter\n:INPUT ACCEPT [0:0]\n:LOGDROP - [0:0]\n-A INPUT -p tcp -j LOGDROP\n"
             "-A LOGDROP -m limit --limit 5/min -j LOG --log-prefix \"drop \"\n-A LOGDROP -j DROP\nCOMMIT\n",
             in, A::Blocked},
        Case{"quoted_comment",
             FILTER_DROP("-A INPUT -p tcp -m tcp --dport 9999 -m comment --comment \"dropped before: -j DROP\" "
                         "-j ACCEPT\n"),
             in, A::Open},
        Case{"source_address", FILTER("-A INPUT -s 10.0.0.0/8 -j DROP\n"), in, A::Unknown},
        Case{"ctstatus_dnat", FILTER_DROP("-A INPUT -m conntrack --ctstatus DNAT -j ACCEPT\n"), in, A::Blocked},
        Case{"addrtype_local", FILTER_DROP("-A INPUT -m addrtype --dst-type LOCAL --limit-iface-in -j ACCEPT\n"), in,
             A::Open},
        Case{"addrtype_not_broadcast", FILTER_DROP("-A OUTPUT -m addrtype ! --dst-type BROADCAST -j ACCEPT\n"), out,
             A::Blocked},
        Case{"reject_broadcast", FILTER("-A OUTPUT -p udp -m udp --dport 9999 -j REJECT\n"), out, A::Blocked},
        Case{"icmp_only", FILTER("-A INPUT -p icmp -m icmp --icmp-type 8 -j DROP\n"), in, A::Open},
        Case{"dnat_not_followed",
             "*nat\n:PREROUTING ACCEPT [0:0]\n-A PREROUTING -p tcp -m tcp --dport 9999 -j DNAT --to-destination "
             "10.0.0.9\nCOMMIT\n",
             in, A::Unknown},
        Case{"masquerade_ends_nat",
             "*nat\n:POSTROUTING ACCEPT [0:0]\n-A POSTROUTING -o eth0 -j MASQUERADE\n-A POSTROUTING -j DROP\n"
             "COMMIT\n",
             out, A::Open},
        Case{"raw_before_filter",
             "*raw\n:PREROUTING ACCEPT [0:0]\n-A PREROUTING -p tcp -m tcp --dport 9999 -j DROP\nCOMMIT\n" FILTER(
                 "-A INPUT -p tcp -m tcp --dport 9999 -j ACCEPT\n"),
             in, A::Blocked}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Each text must be refused with an error containing the reason. The texts are a rule before any
// table line, a table without COMMIT, a rule added to a chain never declared, and an -I line,
// which this reader does not take as a rule.
TEST(IptablesSaveText, WhatIsNotItsTextIsRefusedWithTheReason) {
  struct Bad {
    const char* text;
    const char* reason;
  } bad[] = {
      {"-A INPUT -j DROP\n", "outside a table"},
      {"*filter\n:INPUT ACCEPT [0:0]\n-A INPUT -j DROP\n", "no COMMIT"},
      {"*filter\n:INPUT ACCEPT [0:0]\n-A OTHER -j DROP\nCOMMIT\n", "names chain OTHER"},
      {"*filter\n:INPUT ACCEPT [0:0]\n-I INPUT -j DROP\nCOMMIT\n", "not a rule"},
  };
  for (const Bad& b : bad) {
    std::string error;
    EXPECT_FALSE(ipt::parseSave(b.text, "iptables-nft", error)) << b.text;
    EXPECT_NE(error.find(b.reason), std::string::npos) << error;
  }
}

}  // namespace
