#pragma once
// An nftables rule set as far as judging a packet needs it: tables and
// their chains, each rule a list of expressions in the order the kernel runs
// them. What the judge cannot reason about is kept as such (selector Other,
// an opaque statement) with its text, never dropped.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace nft {

// The right side of a match, or a key of a verdict map.
struct Value {
  enum class Kind { Number, Text, Range, Set, Reference, Other };
  Kind kind = Kind::Other;
  std::uint64_t number = 0;         // Number
  std::string text;                 // Text; the set's name for Reference; a description for Other
  std::uint64_t low = 0, high = 0;  // Range, inclusive
  std::vector<Value> elements;      // Set (an anonymous set, or a list of flags)
};

// What a match looks at. Only these are judged; everything else is Other.
enum class Selector {
  L4Proto,     // meta l4proto
  IpProtocol,  // ip protocol
  DestPort,    // tcp/udp/th dport (header says which)
  InName,      // meta iifname, meta iif
  OutName,     // meta oifname, meta oif
  CtState,     // ct state
  CtStatus,    // ct status (dnat, snat ...): a new packet has none unless a nat chain rewrote it
  DaddrType,   // fib daddr type, -m addrtype --dst-type: local, broadcast, multicast ...
  SaddrRoute,  // fib saddr [. iif] oif: whether the source is routed back by the card
  NfProto,     // meta nfproto
  EtherProto,  // meta protocol
  Other,
};

struct Match {
  Selector selector = Selector::Other;
  // The payload header the match reads (tcp, udp, th, ip, ip6, icmp ...),
  // "" for meta and ct keys. A header of another protocol never matches,
  // whatever the field.
  std::string header;
  std::string op = "==";  // ==, !=, in, <, >, <=, >=
  Value value;
  std::string text;  // as nft would print it, for the reader
};

struct Verdict {
  enum class Kind { Accept, Drop, Reject, Queue, Continue, Return, Jump, Goto };
  Kind kind = Kind::Accept;
  std::string target;  // Jump, Goto
  std::string text;
};

// `KEY vmap { value : verdict, ... }`
struct VerdictMap {
  Match key;  // selector and header; op and value unused
  std::vector<std::pair<Value, Verdict>> entries;
  bool named = false;  // a named map (@name): its entries are not read
  std::string text;
};

// A statement that never decides the verdict (counter, log, a mark set),
// or one whose effect the judge cannot follow (nat, a payload rewrite, an
// unknown expression): reaching an opaque one makes the answer unknown.
struct Statement {
  bool opaque = false;
  std::string text;
};

using Expression = std::variant<Match, Verdict, VerdictMap, Statement>;

struct Rule {
  std::uint64_t handle = 0;
  std::vector<Expression> expressions;
  std::string text;  // the whole rule, as nft would print it
};

struct Chain {
  std::string family;  // ip, ip6, inet, arp, bridge, netdev
  std::string table;
  std::string name;
  // A base chain has a hook; a regular chain is only reached by jump/goto.
  std::string hook;  // prerouting, input, forward, output, postrouting, ingress ... ; "" for a regular chain
  std::string type;  // filter, nat, route
  int priority = 0;
  bool policyDrop = false;
  std::vector<Rule> rules;
  // Who wrote the rules as read: "" for nft's listing, "iptables-nft" or
  // "iptables-legacy" for a table read from that tool's save text.
  std::string tool;
  bool base() const { return !hook.empty(); }
};

struct Ruleset {
  std::vector<Chain> chains;  // in the order nft lists them
  const Chain* find(const std::string& family, const std::string& table, const std::string& name) const;
};

}  // namespace nft
