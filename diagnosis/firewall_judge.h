#pragma once
// Whether the host firewall lets the exchange's packets through: plain
// logic over a read rule set, no system call.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/nft_model.h"

enum class FirewallAnswer { Open, Blocked, Unknown };

const char* firewallAnswerName(FirewallAnswer answer);  // "open", "blocked", "unknown"

// Where a verdict was reached, for the command that changes it.
struct FirewallPlace {
  std::string tool;    // as nft::Chain::tool
  std::string family;  // of the table
  std::string table;
  std::string base;   // the base chain the packet was in
  std::string chain;  // the chain of the deciding rule (the base for a policy)
};

struct FirewallJudgement {
  FirewallJudgement(FirewallAnswer a = FirewallAnswer::Unknown, std::string w = {}, FirewallPlace p = {})
      : answer(a), why(std::move(w)), place(std::move(p)) {}
  FirewallAnswer answer;
  std::string why;      // the deciding rule or policy, or what could not be judged
  FirewallPlace place;  // blocked: where it was dropped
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
  std::string failure;     // Failed: why it could not be read
  bool needsRoot = false;  // Failed: only root may read it
};

// The packet's model, as judged. Inbound, the box's answer: a TCP SYN
// (ct state new, no ct status unless a nat rule rewrote it, which is not
// followed) to the card's own address (address type local), port 9999, in by
// the card, from an address of the card's subnet (routed back by the card)
// and an unknown source port. Outbound, the broadcast: UDP from the card's
// address to 255.255.255.255:9999 (address type broadcast), out by the card,
// ct state new. Everything else (source address and port, marks, sets whose
// elements are not read, rate limits) is left open: a verdict that hangs on
// it is unknown. A rule with no verdict (counters, logs, marks) is never in
// the way, whatever it matches on.
//
// open, blocked or unknown for packet, with the rule or policy that decides
// it. A rule the answer could depend on that matches on what the model
// leaves open gives unknown, never open. Chains of the ip and
// inet families are run; ip6, arp, bridge and netdev are not (the
// exchange is IPv4 and the host's own).
FirewallJudgement judgeFirewall(const nft::Ruleset& ruleset, const PacketShape& packet);
FirewallJudgement judgeFirewall(const RulesetReading& reading, const PacketShape& packet);

// Several rule sets that all see every packet (nftables with the tables of
// iptables-nft, and legacy iptables beside it): the worst answer wins,
// blocked before unknown before open.
FirewallJudgement judgeFirewall(const std::vector<RulesetReading>& readings, const PacketShape& packet);
