#pragma once
// Whether the host firewall lets the exchange's packets through: plain
// logic over a read rule set, no system call.
#include <cstdint>
#include <optional>
#include <string>

#include "diagnosis/nft_model.h"

enum class FirewallAnswer { Open, Blocked, Unknown };

const char* firewallAnswerName(FirewallAnswer answer);  // "open", "blocked", "unknown"

struct FirewallJudgement {
  FirewallAnswer answer = FirewallAnswer::Unknown;
  std::string why;  // the deciding rule or policy, or what could not be judged
};

// The shape of a packet of the exchange. Inbound packets meet the
// prerouting and input hooks and come in by card; outbound ones meet output
// and postrouting and leave by card. Both are IPv4 and open a connection
// (ct state new); their addresses and source port are not known.
struct PacketShape {
  enum class Direction { Inbound, Outbound };
  enum class Protocol { Tcp, Udp };
  Direction direction = Direction::Inbound;
  Protocol protocol = Protocol::Tcp;
  std::uint16_t port = 9999;
  std::string card;  // "" when not known: matches on it are not judged
};

PacketShape boxAnswerPacket(const std::string& card);  // inbound TCP 9999
PacketShape broadcastPacket(const std::string& card);  // outbound UDP 9999 to 255.255.255.255

// What reading the rule set gave: a rule set, none at all, or a failure.
struct RulesetReading {
  enum class State { Read, NoRuleset, Failed };
  State state = State::Failed;
  nft::Ruleset ruleset;
  std::string failure;  // Failed: why it could not be read
};

// open, blocked or unknown for packet, with the rule or policy that decides
// it. Only matches on protocol, destination port, interface name and
// connection state are judged; a rule the answer could depend on that
// matches on anything else gives unknown, never open. Chains of the ip and
// inet families are run; ip6, arp, bridge and netdev are not (the
// exchange is IPv4 and the host's own).
FirewallJudgement judgeFirewall(const nft::Ruleset& ruleset, const PacketShape& packet);
FirewallJudgement judgeFirewall(const RulesetReading& reading, const PacketShape& packet);
