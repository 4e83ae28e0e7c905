/*
 * Decides whether one packet shape gets through a rule set by walking the base chains of the
 * packet's two hooks in priority order, rule by rule, with a stack of frames for jumps and gotos.
 * Each match is judged three ways. When a match is undecided and the rule would still act, the
 * walk forks: a copy follows the case where the rule did not match, and this path goes on as if it
 * did. Every path ends in an outcome, and run folds them so that any unknown, or paths that
 * disagree, give unknown. The public judgeFirewall overloads wrap this for one reading and for
 * several, keeping the worst answer.
 */
#include "diagnosis/firewall_judge.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using nft::Chain;
using nft::Match;
using nft::Rule;
using nft::Selector;
using nft::Value;
using nft::Verdict;

// Three-valued result of a match: Maybe when the packet's model leaves the matched field open, so
// the rule may or may not apply.
enum class Tri { No, Yes, Maybe };

// Paths followed through undecidable rules before giving up.
constexpr int PATH_BUDGET = 4096;
// Deeper than the kernel allows (16 jumps): a loop in a hand-made model.
constexpr std::size_t MAX_DEPTH = 20;

const char* protocolName(PacketShape::Protocol p) { return p == PacketShape::Protocol::Tcp ? "tcp" : "udp"; }
std::uint64_t protocolNumber(PacketShape::Protocol p) { return p == PacketShape::Protocol::Tcp ? 6 : 17; }

// For example, pattern "eth*" matches "eth0" and "eth", because only the three characters before *
// are compared; a pattern without * needs the whole name equal.
bool nameMatches(const std::string& pattern, const std::string& name) {
  // nft's interface wildcard: a trailing * matches any rest.
  if (!pattern.empty() && pattern.back() == '*')
    return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == name;
}

// Whether one value (not a set) equals what the packet has. Maybe when the
// value's form is not one this selector is judged on.
Tri equals(const Value& v, Selector selector, const PacketShape& p) {
  using K = Value::Kind;
  auto yes = [](bool b) { return b ? Tri::Yes : Tri::No; };
  switch (selector) {
    case Selector::L4Proto:
    case Selector::IpProtocol:
      if (v.kind == K::Number) return yes(v.number == protocolNumber(p.protocol));
      if (v.kind == K::Range) return yes(v.low <= protocolNumber(p.protocol) && protocolNumber(p.protocol) <= v.high);
      if (v.kind == K::Text) return yes(v.text == protocolName(p.protocol));
      return Tri::Maybe;
    case Selector::DestPort:
      if (v.kind == K::Number) return yes(v.number == p.port);
      if (v.kind == K::Range) return yes(v.low <= p.port && p.port <= v.high);
      return Tri::Maybe;  // a service name
    case Selector::InName:
    case Selector::OutName: {
      // The other side's interface is unset, and the kernel reads it as "".
      const bool ours = (selector == Selector::InName) == (p.direction == PacketShape::Direction::Inbound);
      if (v.kind != K::Text) return Tri::Maybe;
      // An unknown card leaves our side's name open, while the other side always compares against
      // "", so iifname "eth0" on an outbound packet is No.
      if (ours && p.card.empty()) return Tri::Maybe;
      return yes(nameMatches(v.text, ours ? p.card : std::string()));
    }
    case Selector::CtState:
      // The modelled packet opens a connection, so only the state new is Yes; established, related
      // and the rest are No.
      if (v.kind == K::Text) return yes(v.text == "new");
      return Tri::Maybe;
    case Selector::CtStatus:
      // No status bit yet: a nat rule that would set dnat is not followed
      // but makes the answer unknown where it runs.
      if (v.kind == K::Text || v.kind == K::Number) return Tri::No;
      return Tri::Maybe;
    case Selector::DaddrType:
      if (v.kind == K::Text)
        return yes(v.text == (p.direction == PacketShape::Direction::Inbound ? "local" : "broadcast"));
      return Tri::Maybe;
    case Selector::SaddrRoute:
      // The box is on the card's subnet: the way back to it is never missing.
      if (p.direction == PacketShape::Direction::Inbound && v.kind == K::Text && v.text == "missing") return Tri::No;
      // Every other route check, and any route check on an outbound packet, stays open.
      return Tri::Maybe;
    case Selector::NfProto:
      if (v.kind == K::Text) return yes(v.text == "ipv4");
      if (v.kind == K::Number) return yes(v.number == 2);
      return Tri::Maybe;
    case Selector::EtherProto:
      if (v.kind == K::Text) return yes(v.text == "ip");
      if (v.kind == K::Number) return yes(v.number == 0x0800);
      return Tri::Maybe;
    case Selector::Other:
      break;
  }
  return Tri::Maybe;
}

// A set is Yes as soon as one element is Yes, No only when every element is No, and Maybe
// otherwise; an empty set gives No. Nested sets are walked recursively.
Tri member(const Value& v, Selector selector, const PacketShape& p) {
  if (v.kind != Value::Kind::Set) return equals(v, selector, p);
  Tri result = Tri::No;
  for (const Value& e : v.elements) {
    const Tri t = member(e, selector, p);
    if (t == Tri::Yes) return Tri::Yes;
    if (t == Tri::Maybe) result = Tri::Maybe;
  }
  return result;
}

// A Maybe stays Maybe under negation; only a decided answer flips.
Tri negate(Tri t) { return t == Tri::Maybe ? t : (t == Tri::Yes ? Tri::No : Tri::Yes); }

// Headers of another layer-4 protocol: a match on any of their fields
// never matches the packet, and neither does one on an IPv6 or ARP header.
bool foreignHeader(const std::string& header, const PacketShape& p) {
  static const char* const layer4[] = {"tcp",    "udp",  "udplite", "sctp", "dccp", "icmp",
                                       "icmpv6", "igmp", "ah",      "esp",  "comp"};
  if (header == "ip6" || header == "arp") return true;
  for (const char* h : layer4)
    if (header == h) return header != protocolName(p.protocol);
  // A header not listed, such as ip, th or meta, is not foreign, and the selector decides.
  return false;
}

// A foreign header settles No first, so even an unknown selector on a udp header gives No for a
// TCP packet. The ordering operators are judged only for a numeric destination port: "< 1024"
// gives No for port 9999. Named-set references and unknown value forms stay Maybe.
Tri evaluate(const Match& m, const PacketShape& p) {
  if (!m.header.empty() && foreignHeader(m.header, p)) return Tri::No;
  if (m.selector == Selector::Other) return Tri::Maybe;
  if (m.value.kind == Value::Kind::Reference || m.value.kind == Value::Kind::Other) return Tri::Maybe;
  if (m.op == "==" || m.op == "in") return member(m.value, m.selector, p);
  if (m.op == "!=") return negate(member(m.value, m.selector, p));
  if (m.selector == Selector::DestPort && m.value.kind == Value::Kind::Number) {
    const std::uint64_t port = p.port, limit = m.value.number;
    if (m.op == "<") return port < limit ? Tri::Yes : Tri::No;
    if (m.op == ">") return port > limit ? Tri::Yes : Tri::No;
    if (m.op == "<=") return port <= limit ? Tri::Yes : Tri::No;
    if (m.op == ">=") return port >= limit ? Tri::Yes : Tri::No;
  }
  return Tri::Maybe;
}

std::string chainName(const Chain& c) { return c.family + " " + c.table + " " + c.name; }
std::string ruleName(const Chain& c, const Rule& r) {
  // Rules of an iptables reading are named by their line and tool; nft rules are named by their
  // chain and handle.
  if (!c.tool.empty()) return "rule \"" + r.text + "\" (" + c.tool + ", table " + c.table + ")";
  return "rule \"" + r.text + "\" (chain " + chainName(c) + ", handle " + std::to_string(r.handle) + ")";
}
std::string policyName(const Chain& c, bool drop) {
  if (!c.tool.empty())
    return std::string("policy ") + (drop ? "DROP" : "ACCEPT") + " of chain " + c.name + " (" + c.tool + ", table " +
           c.table + ")";
  return std::string("policy ") + (drop ? "drop" : "accept") + " of chain " + chainName(c);
}

// A rule that cannot change the verdict nor the packet: counters, logs, marks.
bool decidesNothing(const Rule& rule) {
  // Only matches and non-opaque statements keep a rule inert, and such a rule is skipped before
  // any match is judged; a verdict, a verdict map or an opaque statement makes it count.
  for (const nft::Expression& e : rule.expressions) {
    if (std::holds_alternative<Match>(e)) continue;
    const auto* statement = std::get_if<nft::Statement>(&e);
    if (!statement || statement->opaque) return false;
  }
  return true;
}

// End of one explored path: its answer, the rule or policy that gave it, and the place when it is
// blocked.
struct Outcome {
  FirewallAnswer answer;
  std::string why;
  FirewallPlace place;
};

// One chain on the path's call stack, with the index of its next rule.
struct Frame {
  const Chain* chain;
  std::size_t next;  // the next rule to run
};

// One way through the hook's chains.
struct Path {
  std::size_t base = 0;  // which base chain runs
  bool started = false;  // its frame was pushed
  std::vector<Frame> stack;
  std::vector<std::string> accepted;  // what let the packet through each base chain
};

// Holds the base chains of both hooks in the order the packet meets them and gathers every path's
// outcome. Each Judge is used once, because paths_, outcomes_ and undecided_ are never reset.
class Judge {
 public:
  Judge(const nft::Ruleset& ruleset, const PacketShape& packet) : ruleset_(ruleset), packet_(packet) {
    const bool inbound = packet.direction == PacketShape::Direction::Inbound;
    // Inbound packets meet prerouting then input, and outbound ones meet output then postrouting,
    // so bases_ lists the first hook's chains before the second's.
    const char* hooks[2] = {inbound ? "prerouting" : "output", inbound ? "input" : "postrouting"};
    for (const char* hook : hooks) {
      std::vector<const Chain*> at;
      for (const Chain& c : ruleset.chains)
        if (c.base() && c.hook == hook && (c.family == "ip" || c.family == "inet")) at.push_back(&c);
      // Lower priority runs first, and stable_sort keeps the rule set's order among chains of
      // equal priority.
      std::stable_sort(at.begin(), at.end(), [](const Chain* a, const Chain* b) { return a->priority < b->priority; });
      bases_.insert(bases_.end(), at.begin(), at.end());
    }
  }

  FirewallJudgement run() {
    explore(Path{});
    if (outcomes_.empty()) return {FirewallAnswer::Unknown, "nothing was judged", {}};
    // Unknown beats everything: the first unknown outcome is returned with its own reason.
    for (const Outcome& o : outcomes_)
      if (o.answer == FirewallAnswer::Unknown) return {o.answer, o.why, o.place};
    const Outcome& first = outcomes_.front();
    // Paths that agree give that answer with the first path's reason. A mix of open and blocked
    // means the answer hangs on the first undecidable rule, which is held in undecided_.
    for (const Outcome& o : outcomes_)
      if (o.answer != first.answer)
        return {FirewallAnswer::Unknown, "depends on " + undecided_ + ", which cannot be judged", {}};
    return {first.answer, first.why, first.place};
  }

 private:
  void finish(FirewallAnswer answer, std::string why, FirewallPlace place = {}) {
    outcomes_.push_back({answer, std::move(why), std::move(place)});
  }

  FirewallPlace placeOf(const Path& path, const Chain& chain) const {
    // The place names the base chain being run and the chain holding the deciding rule; the base
    // index is clamped to the last base chain.
    const Chain& base = *bases_[std::min(path.base, bases_.size() - 1)];
    return {base.tool, base.family, base.table, base.name, chain.name};
  }

  void explore(Path path) {
    // Every explore call counts, forks included. The first call over budget records one unknown
    // outcome, and later calls return without one.
    if (++paths_ > PATH_BUDGET) {
      if (paths_ == PATH_BUDGET + 1) finish(FirewallAnswer::Unknown, "too many rules that cannot be judged");
      return;
    }
    while (true) {
      // An empty stack means either that the base chain has run out of rules or that the next base
      // chain is due.
      if (path.stack.empty()) {
        if (path.started) {  // the base chain fell through: its policy
          const Chain& base = *bases_[path.base];
          if (base.policyDrop) return finish(FirewallAnswer::Blocked, policyName(base, true), placeOf(path, base));
          path.accepted.push_back(policyName(base, false));
          // An accepting policy only moves on to the next base chain, because every base chain at
          // both hooks must let the packet through.
          ++path.base;
          path.started = false;
          continue;
        }
        // All base chains were passed, so the answer is open, with each accepting rule or policy
        // joined into the reason.
        if (path.base == bases_.size()) return finish(FirewallAnswer::Open, openWhy(path));
        path.stack.push_back({bases_[path.base], 0});
        path.started = true;
      }
      Frame& frame = path.stack.back();
      if (frame.next == frame.chain->rules.size()) {
        path.stack.pop_back();  // end of a chain: back to the caller
        continue;
      }
      // next is advanced before the rule runs, so a jump comes back to the rule after it and a
      // fork resumes there.
      const Rule& rule = frame.chain->rules[frame.next++];
      if (!runRule(path, *frame.chain, rule)) return;
    }
  }

  std::string openWhy(const Path& path) const {
    if (bases_.empty()) return "no chain of the ip or inet family at the packet's hooks";
    std::string why;
    for (const std::string& a : path.accepted) why += (why.empty() ? "" : "; ") + a;
    return why;
  }

  // Runs one rule on path; false when the path has ended (a final verdict,
  // or it was handed to another exploration).
  bool runRule(Path& path, const Chain& chain, const Rule& rule) {
    // A rule that decides nothing is passed over without judging its matches, so it can never make
    // the answer unknown.
    if (decidesNothing(rule)) return true;
    bool certain = true;
    for (const nft::Expression& expression : rule.expressions) {
      if (const auto* match = std::get_if<Match>(&expression)) {
        const Tri t = evaluate(*match, packet_);
        // A decided mismatch ends the rule, even after earlier Maybe matches.
        if (t == Tri::No) return true;
        if (t == Tri::Maybe) certain = false;
        continue;
      }
      // This is reached at the first non-match expression after a Maybe match. The copy explores
      // the case where the rule did not match, and this path carries on as if it did.
      if (!certain) {
        // The rest of the rule may or may not run: follow both.
        if (undecided_.empty()) undecided_ = ruleName(chain, rule);
        Path skipped = path;
        explore(std::move(skipped));
        // Over budget, the fork has already recorded unknown, so this path stops too.
        if (paths_ > PATH_BUDGET) return false;
        certain = true;
      }
      if (const auto* statement = std::get_if<nft::Statement>(&expression)) {
        // Counters, logs and marks are passed over. An opaque statement could change the packet,
        // so the path ends unknown.
        if (!statement->opaque) continue;
        finish(FirewallAnswer::Unknown, "cannot follow \"" + statement->text + "\" in " + ruleName(chain, rule));
        return false;
      }
      if (const auto* verdict = std::get_if<Verdict>(&expression)) return apply(path, chain, rule, *verdict);
      if (const auto* map = std::get_if<nft::VerdictMap>(&expression)) return applyMap(path, chain, rule, *map);
    }
    return true;
  }

  bool applyMap(Path& path, const Chain& chain, const Rule& rule, const nft::VerdictMap& map) {
    std::vector<const Verdict*> candidates;
    bool sure = false;  // one entry surely matches
    const bool judged = !map.named && map.key.selector != Selector::Other &&
                        !(!map.key.header.empty() && foreignHeader(map.key.header, packet_));
    // A key on a foreign header never matches, so the rule does nothing.
    if (!map.key.header.empty() && foreignHeader(map.key.header, packet_)) return true;
    if (!judged) {
      finish(FirewallAnswer::Unknown, "cannot judge \"" + map.text + "\" in " + ruleName(chain, rule));
      return false;
    }
    // Candidates are the entries whose key is Yes or Maybe; sure records whether any of them is
    // Yes.
    for (const auto& [key, verdict] : map.entries) {
      const Tri t = member(key, map.key.selector, packet_);
      if (t == Tri::No) continue;
      candidates.push_back(&verdict);
      if (t == Tri::Yes) sure = true;
    }
    if (candidates.empty()) return true;
    // With exactly one candidate that surely matches, no fork is needed.
    if (candidates.size() == 1 && sure) return apply(path, chain, rule, *candidates.front());
    if (undecided_.empty()) undecided_ = ruleName(chain, rule);
    // When no entry surely matches, one fork follows the case where none matched and carries on
    // past the rule.
    if (!sure) explore(path);  // no entry matching: the rule does nothing
    // Each candidate gets its own copy of the path. apply ends the copy itself on drop, queue or a
    // failed jump; otherwise the copy is explored further. This path has been handed over
    // entirely, which is why the method returns false.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (paths_ > PATH_BUDGET) return false;
      Path branch = path;
      if (apply(branch, chain, rule, *candidates[i])) explore(std::move(branch));
    }
    return false;
  }

  // Returns true when the path goes on and false when it has ended with an outcome.
  bool apply(Path& path, const Chain& chain, const Rule& rule, const Verdict& verdict) {
    switch (verdict.kind) {
      case Verdict::Kind::Accept:
        // An accept ends only this base chain: the stack is cleared and the next base chain
        // starts.
        path.accepted.push_back(ruleName(chain, rule));
        path.stack.clear();
        ++path.base;
        path.started = false;
        return true;
      case Verdict::Kind::Drop:
      case Verdict::Kind::Reject:
        finish(FirewallAnswer::Blocked, ruleName(chain, rule), placeOf(path, chain));
        return false;
      case Verdict::Kind::Queue:
        finish(FirewallAnswer::Unknown, "a program decides the packets of " + ruleName(chain, rule));
        return false;
      case Verdict::Kind::Continue:
        // Continue has no effect, and the next rule runs.
        return true;
      case Verdict::Kind::Return:
        // Return resumes the caller's next rule. From a base chain it empties the stack, so that
        // chain's policy applies.
        path.stack.pop_back();
        return true;
      case Verdict::Kind::Jump:
      case Verdict::Kind::Goto: {
        // The target is looked up in the same family and table. An unknown target, or a stack
        // already MAX_DEPTH frames deep, ends the path unknown.
        const Chain* target = ruleset_.find(chain.family, chain.table, verdict.target);
        if (!target || path.stack.size() >= MAX_DEPTH) {
          finish(FirewallAnswer::Unknown, "cannot follow \"" + verdict.text + "\" in " + ruleName(chain, rule));
          return false;
        }
        // Goto replaces the current frame, so when the target ends, control goes back to the frame
        // below rather than to this chain.
        if (verdict.kind == Verdict::Kind::Goto) path.stack.pop_back();
        path.stack.push_back({target, 0});
        return true;
      }
    }
    return true;
  }

  const nft::Ruleset& ruleset_;
  const PacketShape& packet_;
  std::vector<const Chain*> bases_;
  std::vector<Outcome> outcomes_;
  std::string undecided_;
  int paths_ = 0;
};

}  // namespace

const char* firewallAnswerName(FirewallAnswer answer) {
  switch (answer) {
    case FirewallAnswer::Open:
      return "open";
    case FirewallAnswer::Blocked:
      return "blocked";
    case FirewallAnswer::Unknown:
      break;
  }
  return "unknown";
}

PacketShape boxAnswerPacket(const std::string& card) {
  return {PacketShape::Direction::Inbound, PacketShape::Protocol::Tcp, 9999, card};
}

PacketShape broadcastPacket(const std::string& card) {
  return {PacketShape::Direction::Outbound, PacketShape::Protocol::Udp, 9999, card};
}

FirewallJudgement judgeFirewall(const nft::Ruleset& ruleset, const PacketShape& packet) {
  // Each call builds a fresh Judge, because a Judge's counters are never reset.
  return Judge(ruleset, packet).run();
}

FirewallJudgement judgeFirewall(const RulesetReading& reading, const PacketShape& packet) {
  switch (reading.state) {
    case RulesetReading::State::NoRuleset:
      // With no rule set at all, everything gets through; a failed reading passes its failure on
      // as the reason.
      return {FirewallAnswer::Open, "no rule set", {}};
    case RulesetReading::State::Failed:
      return {FirewallAnswer::Unknown, reading.failure, {}};
    case RulesetReading::State::Read:
      break;
  }
  return judgeFirewall(reading.ruleset, packet);
}

FirewallJudgement judgeFirewall(const std::vector<RulesetReading>& readings, const PacketShape& packet) {
  // For example, open, unknown and blocked readings give the blocked one, and on ties the first
  // reading of that rank is kept. When all are open, the reason joins every reading's reason with
  // semicolons, and an empty list gives unknown.
  auto rank = [](FirewallAnswer a) { return a == FirewallAnswer::Blocked ? 2 : a == FirewallAnswer::Unknown ? 1 : 0; };
  std::optional<FirewallJudgement> worst;
  std::string open;  // what let it through each rule set
  for (const RulesetReading& reading : readings) {
    FirewallJudgement j = judgeFirewall(reading, packet);
    if (j.answer == FirewallAnswer::Open) open += (open.empty() ? "" : "; ") + j.why;
    if (!worst || rank(j.answer) > rank(worst->answer)) worst = std::move(j);
  }
  if (!worst) return {FirewallAnswer::Unknown, "nothing was judged", {}};
  if (worst->answer == FirewallAnswer::Open) worst->why = open;
  return *worst;
}
