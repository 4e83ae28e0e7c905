// Windows Firewall's judge on profiles and rules as its interface lists them.
#include <gtest/gtest.h>

#include "diagnosis/windows_firewall.h"

namespace {

using A = FirewallAnswer;
using winfw::Rule;

// Firewall on everywhere, inbound blocked and outbound allowed by default:
// Windows' own defaults.
winfw::Reading defaults(std::vector<Rule> rules = {}) {
  winfw::Reading r;
  const winfw::ProfileState on{true, false, false, true};
  // The chained assignment gives the Private and Public profiles the same state as Domain.
  r.domain = r.privateProfile = r.publicProfile = on;
  r.rulesRead = true;
  r.rules = std::move(rules);
  r.networksRead = true;
  // Rules and networks count as read. {AAAA-1} is on a Private network and {BBBB-2} on a Public
  // one; unlistedCard's id is in neither.
  r.adapterProfiles = {{"{AAAA-1}", winfw::PRIVATE}, {"{BBBB-2}", winfw::PUBLIC}};
  return r;
}

// A rule keyed by program path on protocol 6, which the reasons show as TCP. The other fields keep
// Rule's defaults, and the cases rely on those being an enabled inbound allow rule for every
// profile. allow_by_program and category_unknown_profiles_agree expect Open, and other rows switch
// enabled, inbound, allow or profiles to turn the rule off.
Rule allowProgram(const char* name, const char* path) {
  Rule r;
  r.name = name;
  r.protocol = 6;
  r.application = path;
  return r;
}

// The port text is written as the interface lists it, for example "80, 443,9999" or "9000-10000".
// protocol defaults to 6; the UDP and any-protocol rows pass 17 and 256.
Rule allowPorts(const char* name, const char* ports, int protocol = 6) {
  Rule r;
  r.name = name;
  r.protocol = protocol;
  r.localPorts = ports;
  return r;
}

// Takes the rule by value and edits the copy, so shared constants such as byProgram stay unchanged
// for other rows.
template <typename Edit>
Rule with(Rule r, Edit edit) {
  edit(r);
  return r;
}

const char* const kProgram = "C:\\Program Files\\Nestiq\\nestiq.exe";
// in is an inbound TCP packet to 9999 and out an outbound UDP one, as "TCP 9999" and "UDP 9999" in
// the reasons show. Both carry kProgram's path.
const winfw::Packet in{true, 6, 9999, kProgram};
const winfw::Packet out{false, 17, 9999, kProgram};
const winfw::CardNetwork privateCard{"Ethernet", "{aaaa-1}"};  // adapter ids compare without case
const winfw::CardNetwork publicCard{"Wi-Fi", "{BBBB-2}"};
// This id is not in adapterProfiles, so its network's category is unknown and the judge has to
// weigh every profile.
const winfw::CardNetwork unlistedCard{"Ethernet 2", "{CCCC-3}"};

struct Case {
  const char* name;
  winfw::Reading reading;
  winfw::CardNetwork card;
  winfw::Packet packet;
  A answer;
  const char* why;  // a part of the reason given
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WindowsFirewallTest : public testing::TestWithParam<Case> {};

// judgeCard wraps the shared judgement in j.judgement. Answers are compared by name, and the
// reason by substring.
TEST_P(WindowsFirewallTest, AnswersWithWhatDecidedIt) {
  const Case& c = GetParam();
  const winfw::Judgement j = winfw::judgeCard(c.reading, c.card, c.packet);
  EXPECT_STREQ(firewallAnswerName(j.judgement.answer), firewallAnswerName(c.answer)) << j.judgement.why;
  EXPECT_NE(j.judgement.why.find(c.why), std::string::npos) << j.judgement.why;
}

// Turns off Private when given PRIVATE, and Public for any other value; Domain cannot be chosen
// here.
winfw::Reading offFor(long profile) {
  winfw::Reading r = defaults();
  (profile == winfw::PRIVATE ? r.privateProfile : r.publicProfile).enabled = false;
  return r;
}

// Takes a plain function pointer, which the captureless lambdas in the rows convert to.
winfw::Reading edited(winfw::Reading r, void (*edit)(winfw::Reading&)) {
  edit(r);
  return r;
}

// The path differs from kProgram only in letter case, and allow_by_program expects it to match.
const Rule byProgram = allowProgram("Nestiq", "C:\\Program Files\\Nestiq\\NESTIQ.EXE");
// Copies byProgram and turns it into a block rule under its own name.
const Rule blockProgram = with(byProgram, [](Rule& r) {
  r.name = "Nestiq (blocked)";
  r.allow = false;
});

// Traced rows: firewall_off opens the Private card, while firewall_off_elsewhere on the Public
// card still blocks by default. allow_port_outside_range lists 9000-9998 and 10000, which skips
// 9999, so the default block decides. block_wins lists byProgram before blockProgram and still
// blocks. In category_unknown_profiles_differ, the Private profile is off and gives Open while the
// others block, so the answer is Unknown. With byProgram, every profile opens, so the answer is
// Open.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsFirewallTest,
    testing::Values(
        // The profile decides.
        Case{"firewall_off", offFor(winfw::PRIVATE), privateCard, in, A::Open,
             "Private network: the firewall is off for the Private profile"},
        Case{"firewall_off_elsewhere", offFor(winfw::PRIVATE), publicCard, in, A::Blocked,
             "default inbound action block of the Public profile"},
        Case{"no_rule_default_block", defaults(), privateCard, in, A::Blocked,
             "no rule allows C:\\Program Files\\Nestiq\\nestiq.exe or TCP 9999"},
        Case{"default_outbound_allow", defaults(), publicCard, out, A::Open,
             "default outbound action allow of the Public profile"},
        Case{"default_inbound_allow",
             edited(defaults(), [](winfw::Reading& r) { r.privateProfile.inboundAllow = true; }), privateCard, in,
             A::Open, "default inbound action allow"},
        Case{"default_outbound_block",
             edited(defaults(), [](winfw::Reading& r) { r.publicProfile.outboundAllow = false; }), publicCard, out,
             A::Blocked,
             "default outbound action block of the Public profile, and no rule allows C:\\Program "
             "Files\\Nestiq\\nestiq.exe or UDP 9999"},
        Case{"block_all_inbound_beats_allow",
             edited(defaults({byProgram}), [](winfw::Reading& r) { r.privateProfile.blockAllInbound = true; }),
             privateCard, in, A::Blocked, "blocks all incoming connections"},
        // Allow rules, by program and by port.
        Case{"allow_by_program", defaults({byProgram}), privateCard, in, A::Open,
             "allow rule \"Nestiq\" (Private profile)"},
        Case{"allow_other_program", defaults({allowProgram("Other", "C:\\Tools\\notnestiq.exe")}), privateCard, in,
             A::Blocked, "default inbound action block"},
        // Windows matches the whole path: a copy elsewhere has its own rules.
        Case{"allow_copy_in_another_folder", defaults({allowProgram("Old", "C:\\Users\\ana\\Downloads\\nestiq.exe")}),
             privateCard, in, A::Blocked, "default inbound action block"},
        Case{"allow_same_path_written_otherwise",
             defaults({allowProgram("Same", "c:/program files/nestiq/NESTIQ.exe")}), privateCard, in, A::Open,
             "allow rule \"Same\""},
        Case{"allow_port", defaults({allowPorts("p", "9999")}), privateCard, in, A::Open, "allow rule \"p\""},
        Case{"allow_port_list", defaults({allowPorts("list", "80, 443,9999")}), privateCard, in, A::Open, "\"list\""},
        Case{"allow_port_range", defaults({allowPorts("range", "9000-10000")}), privateCard, in, A::Open, "\"range\""},
        Case{"allow_port_outside_range", defaults({allowPorts("range", "9000-9998,10000")}), privateCard, in,
             A::Blocked, "default inbound action block"},
        Case{"allow_port_any", defaults({allowPorts("any", "Any")}), privateCard, in, A::Open, "\"any\""},
        Case{"allow_port_star", defaults({allowPorts("star", "*")}), privateCard, in, A::Open, "\"star\""},
        Case{"allow_any_protocol", defaults({allowPorts("all", "", 256)}), privateCard, in, A::Open, "\"all\""},
        Case{"allow_udp_not_tcp", defaults({allowPorts("udp", "9999", 17)}), privateCard, in, A::Blocked,
             "default inbound"},
        Case{"allow_keyword_port", defaults({allowPorts("rpc", "RPC")}), privateCard, in, A::Unknown,
             "depends on allow rule \"rpc\" (local ports RPC)"},
        // Rules that do not apply.
        Case{"rule_disabled", defaults({with(byProgram, [](Rule& r) { r.enabled = false; })}), privateCard, in,
             A::Blocked, "default inbound"},
        Case{"rule_other_profile",
             defaults({with(byProgram, [](Rule& r) { r.profiles = winfw::DOMAIN | winfw::PUBLIC; })}), privateCard, in,
             A::Blocked, "default inbound action block of the Private profile"},
        Case{"rule_of_an_app_package",
             defaults({with(allowPorts("Store app", "", 256), [](Rule& r) { r.boundTo = "app package S-1-15-2-1"; })}),
             privateCard, in, A::Blocked, "default inbound"},
        Case{"rule_other_direction", defaults({with(byProgram, [](Rule& r) { r.inbound = false; })}), privateCard, in,
             A::Blocked, "default inbound"},
        // Block wins, in any order.
        Case{"block_wins", defaults({byProgram, blockProgram}), privateCard, in, A::Blocked,
             "block rule \"Nestiq (blocked)\" (Private profile)"},
        Case{"block_outbound_port",
             defaults({with(allowPorts("no udp", "", 17),
                            [](Rule& r) {
                              // The UDP rule becomes an outbound block on remote port 9999, which
                              // the broadcast goes to, so the rule blocks.
                              r.inbound = false;
                              r.allow = false;
                              r.remotePorts = "9999";
                            })}),
             publicCard, out, A::Blocked, "block rule \"no udp\""},
        Case{"block_local_port_is_not_the_broadcast",
             defaults({with(allowPorts("no udp", "9999", 17),
                            [](Rule& r) {
                              // Here 9999 stays in localPorts and no remote port is set. The
                              // reason cites local ports 9999, and the packet's port does not
                              // settle a local-port match, so the answer is Unknown.
                              r.inbound = false;
                              r.allow = false;
                            })}),
             publicCard, out, A::Unknown, "depends on block rule \"no udp\" (local ports 9999)"},
        Case{"block_narrowed_is_unknown",
             defaults({byProgram, with(blockProgram, [](Rule& r) { r.narrowedBy = "remote addresses 10.0.0.0/8"; })}),
             privateCard, in, A::Unknown, "depends on block rule \"Nestiq (blocked)\" (remote addresses 10.0.0.0/8)"},
        Case{"allow_narrowed_is_unknown",
             defaults({with(byProgram, [](Rule& r) { r.narrowedBy = "remote addresses LocalSubnet"; })}), privateCard,
             in, A::Unknown, "depends on allow rule \"Nestiq\""},
        Case{"allow_remote_port_is_unknown",
             defaults({with(allowPorts("rp", "9999"), [](Rule& r) { r.remotePorts = "80"; })}), privateCard, in,
             A::Unknown, "remote ports 80"},
        // Settings that are not the ones that apply.
        Case{"another_firewall_registered",
             edited(defaults({byProgram}), [](winfw::Reading& r) { r.otherFirewalls = {"Norton Smart Firewall"}; }),
             privateCard, in, A::Unknown, "Norton Smart Firewall is registered as this PC's firewall"},
        Case{"group_policy_decides",
             edited(defaults(), [](winfw::Reading& r) { r.overriddenBy = "group policy sets the firewall"; }),
             publicCard, out, A::Unknown, "group policy sets the firewall"},
        // A rule that could not be read whole.
        Case{"unread_rule_that_cannot_apply",
             defaults({with(allowPorts("odd", "9999"),
                            [](Rule& r) {
                              // The rule's ports and program could not be read. It is still an
                              // outbound block and the packet is inbound, so it cannot apply and
                              // the default block decides.
                              r.allow = false;
                              r.inbound = false;
                              r.unread = winfw::UNREAD_PORTS | winfw::UNREAD_PROGRAM;
                            })}),
             privateCard, in, A::Blocked, "default inbound action block"},
        Case{"unread_program_of_a_block_rule",
             defaults({byProgram, with(blockProgram, [](Rule& r) { r.unread = winfw::UNREAD_PROGRAM; })}), privateCard,
             in, A::Unknown, "depends on rule \"Nestiq (blocked)\", of which its program could not be read"},
        Case{"unread_action",
             defaults({byProgram, with(allowPorts("what", "9999"), [](Rule& r) { r.unread = winfw::UNREAD_ACTION; })}),
             privateCard, in, A::Unknown, "of which its action could not be read"},
        Case{"unread_direction_of_an_allow_rule",
             defaults({with(byProgram, [](Rule& r) { r.unread = winfw::UNREAD_DIRECTION; })}), privateCard, in,
             A::Unknown, "of which its direction could not be read"},
        // What the interface did not answer.
        Case{"not_asked", edited(defaults(), [](winfw::Reading& r) { r.failure = "CoCreateInstance failed"; }),
             privateCard, in, A::Unknown, "CoCreateInstance failed"},
        Case{"state_not_read", edited(defaults(), [](winfw::Reading& r) { r.privateProfile.enabled.reset(); }),
             privateCard, in, A::Unknown, "whether the firewall is on for the Private profile was not read"},
        Case{"rules_not_read",
             edited(defaults(),
                    [](winfw::Reading& r) {
                      // With the rules unreadable, the answer cannot fall back to the default
                      // action, and the reason must cite rulesFailure. rules_not_needed_when_off
                      // shows this only matters while the profile is on.
                      r.rulesRead = false;
                      r.rulesFailure = "E_FAIL";
                    }),
             privateCard, in, A::Unknown, "rules could not be read: E_FAIL"},
        Case{"rules_not_needed_when_off",
             edited(offFor(winfw::PRIVATE), [](winfw::Reading& r) { r.rulesRead = false; }), privateCard, in, A::Open,
             "off for the Private profile"},
        Case{"default_not_read", edited(defaults(), [](winfw::Reading& r) { r.publicProfile.outboundAllow.reset(); }),
             publicCard, out, A::Unknown, "default outbound action was not read"},
        Case{"category_unknown_profiles_differ", offFor(winfw::PRIVATE), unlistedCard, in, A::Unknown,
             "category of its network is not known (not among the connected networks)"},
        Case{"category_unknown_profiles_agree", defaults({byProgram}), unlistedCard, in, A::Open,
             "every profile gives the same"},
        Case{"category_unknown_nothing_read",
             edited(defaults(), [](winfw::Reading& r) { r.domain = r.privateProfile = r.publicProfile = {}; }),
             unlistedCard, in, A::Unknown, "not among the connected networks); whether the firewall is on"},
        Case{"categories_not_read",
             edited(defaults(),
                    [](winfw::Reading& r) {
                      // No card's category can be read. The Public profile is off while the others
                      // block by default, so the profiles disagree. The answer is Unknown, and the
                      // reason cites networksFailure in parentheses.
                      r.networksRead = false;
                      r.adapterProfiles.clear();
                      r.networksFailure = "no network list";
                      r.publicProfile.enabled = false;
                    }),
             privateCard, in, A::Unknown, "(no network list)"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// portListed gives true when the list covers 9999, false when it surely does not, and nullopt when
// it cannot tell. Empty, * and any cover all ports. A half-open 9999- or a keyword alone cannot be
// judged. A keyword next to a listed 9999 still gives true, but next to an unlisted port it gives
// nullopt. A reversed range covers nothing.
TEST(WindowsFirewallPorts, ReadsNumbersRangesListsAndKeywords) {
  struct {
    const char* ports;
    std::optional<bool> listed;
  } cases[] = {{"", true},
               {"*", true},
               {"any", true},
               {"9999", true},
               {" 9999 ", true},
               {"9999-", std::nullopt},
               {"999", false},
               {"1-9999", true},
               {"10000-20000", false},
               {"80,9999", true},
               {"80,443", false},
               {"RPC", std::nullopt},
               {"RPC,9999", true},
               {"80,IPHTTPS", std::nullopt},
               {"9999-9000", false}};
  // The port text is printed in quotes, so spaces such as those in " 9999 " can be seen.
  for (const auto& c : cases) EXPECT_EQ(winfw::portListed(c.ports, 9999), c.listed) << '"' << c.ports << '"';
}

// blockRule names the block rule that decided. It stays empty when the default action blocks, as
// with no rules.
TEST(WindowsFirewallBlockRule, NamesTheRuleThatBlocks) {
  const winfw::Judgement j = winfw::judgeCard(defaults({byProgram, blockProgram}), privateCard, in);
  EXPECT_EQ(j.blockRule, "Nestiq (blocked)");
  EXPECT_EQ(winfw::judgeCard(defaults(), privateCard, in).blockRule, "");
}

}  // namespace
