/*
 * Turns iptables-save text into the nft model that the firewall judge reads, and merges such a
 * reading into an nft listing. parseSave walks the text line by line: a *table line opens a table,
 * :NAME lines declare chains (built-in ones get their hook and priority), -A lines become rules
 * through parseRule, and COMMIT closes the table. An option the judge understands becomes a judged
 * Match, the target becomes a verdict or a statement, and every other option becomes a Match the
 * judge leaves open.
 */
#include "diagnosis/iptables_save.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace ipt {

namespace {

using nft::Chain;
using nft::Match;
using nft::Rule;
using nft::Selector;
using nft::Statement;
using nft::Value;
using nft::Verdict;

struct BuiltIn {
  const char* table;
  const char* chain;
  const char* hook;
  int priority;
};

// Where the kernel hooks iptables' own tables (NF_IP_PRI_*).
constexpr BuiltIn kBuiltIns[] = {
    {"raw", "PREROUTING", "prerouting", -300},
    {"raw", "OUTPUT", "output", -300},
    {"mangle", "PREROUTING", "prerouting", -150},
    {"mangle", "INPUT", "input", -150},
    {"mangle", "FORWARD", "forward", -150},
    {"mangle", "OUTPUT", "output", -150},
    {"mangle", "POSTROUTING", "postrouting", -150},
    {"nat", "PREROUTING", "prerouting", -100},
    {"nat", "INPUT", "input", 100},
    {"nat", "OUTPUT", "output", -100},
    {"nat", "POSTROUTING", "postrouting", 100},
    {"filter", "INPUT", "input", 0},
    {"filter", "FORWARD", "forward", 0},
    {"filter", "OUTPUT", "output", 0},
    {"security", "INPUT", "input", 50},
    {"security", "FORWARD", "forward", 50},
    {"security", "OUTPUT", "output", 50},
};

// The tables iptables itself creates; listsIptablesTables looks for them in the ip family.
constexpr const char* kTables[] = {"filter", "nat", "mangle", "raw", "security"};

// The words of a rule line; "..." quotes hold spaces and \" or \' escapes.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size()) break;
    std::string word;
    bool quoted = false;
    for (; i < line.size() && (quoted || !std::isspace(static_cast<unsigned char>(line[i]))); ++i) {
      // A quote toggles quoting and is dropped, so a quoted "a b" gives the one word a b. A
      // backslash keeps the next character as it is, except at the very end of the line.
      if (line[i] == '"') {
        quoted = !quoted;
      } else if (line[i] == '\\' && i + 1 < line.size()) {
        word += line[++i];
      } else {
        word += line[i];
      }
    }
    out.push_back(std::move(word));
  }
  return out;
}

// Only decimal digits are accepted, at most nine of them, so stoull cannot overflow; a sign or an
// empty string is refused.
bool number(const std::string& s, std::uint64_t& out) {
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  out = std::stoull(s);
  return true;
}

// A port, a:b range, or a comma list of them (multiport).
Value ports(const std::string& text) {
  Value set;
  set.kind = Value::Kind::Set;
  std::size_t start = 0;
  // Using <= lets an empty text, or a trailing comma, add an empty item, which falls to Other.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    Value v;
    const std::size_t colon = item.find(':');
    std::uint64_t a = 0, b = 65535;
    if (colon == std::string::npos && number(item, a)) {
      v.kind = Value::Kind::Number;
      v.number = a;
    } else if (colon != std::string::npos && (colon == 0 || number(item.substr(0, colon), a)) &&
               (colon + 1 == item.size() || number(item.substr(colon + 1), b))) {
      v.kind = Value::Kind::Range;
      v.low = colon == 0 ? 0 : a;
      v.high = b;
    } else {
      v.kind = Value::Kind::Other;  // a service name
      v.text = item;
    }
    set.elements.push_back(v);
    start = comma + 1;
  }
  return set.elements.size() == 1 ? set.elements.front() : set;
}

// A comma list of names, lower case (NEW,ESTABLISHED; LOCAL,BROADCAST).
Value names(const std::string& text) {
  // The result is always a set, even for one name; for example, "NEW,ESTABLISHED" gives new and
  // established.
  Value set;
  set.kind = Value::Kind::Set;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    Value v;
    v.kind = Value::Kind::Text;
    v.text = text.substr(start, comma - start);
    std::transform(v.text.begin(), v.text.end(), v.text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    set.elements.push_back(v);
    start = comma + 1;
  }
  return set;
}

// A ! before the option becomes !=, and text keeps the option as written so the rule can be named.
Match match(Selector selector, std::string header, bool negated, Value value, std::string text) {
  Match m;
  m.selector = selector;
  m.header = std::move(header);
  m.op = negated ? "!=" : "==";
  m.value = std::move(value);
  m.text = std::move(text);
  return m;
}

// Numeric protocols become numbers and names stay text, the two forms the judge compares.
Value protocol(const std::string& name) {
  Value v;
  std::uint64_t n = 0;
  if (number(name, n)) {
    v.kind = Value::Kind::Number;
    v.number = n;
  } else {
    v.kind = Value::Kind::Text;
    v.text = name;
  }
  return v;
}

std::string interfacePattern(std::string name) {
  // iptables' wildcard is a trailing +, nft's a trailing *.
  if (!name.empty() && name.back() == '+') name.back() = '*';
  return name;
}

// Targets that neither decide nor change what the judge reads.
bool harmlessTarget(const std::string& t) {
  for (const char* h : {"LOG", "NFLOG", "ULOG", "TRACE", "MARK", "CONNMARK", "AUDIT", "CLASSIFY", "NOTRACK", "CT"})
    if (t == h) return true;
  return false;
}

// One "-A CHAIN ..." line into a rule of chain; false with error when the
// line cannot be read at all.
bool parseRule(const std::string& line, Rule& rule, std::string& chain, std::string& error) {
  const std::vector<std::string> w = words(line);
  if (w.size() < 2 || w[0] != "-A") {
    error = "not a rule: " + line;
    return false;
  }
  chain = w[1];
  rule.text = line;
  std::string module;  // the -m whose options follow
  std::string header;  // tcp or udp, from -p: where --dport is read
  bool negated = false;
  for (std::size_t i = 2; i < w.size(); ++i) {
    const std::string& o = w[i];
    // arg takes the next word and advances i; at the end of the line it gives an empty string.
    auto arg = [&]() -> std::string { return i + 1 < w.size() ? w[++i] : std::string(); };
    if (o == "!") {
      negated = true;
      continue;
    }
    // A ! applies only to the option right after it, so it is cleared here.
    const bool neg = negated;
    negated = false;
    const std::string shown = (neg ? "! " : "") + o;
    if (o == "-p" || o == "--protocol") {
      const std::string p = arg();
      // -p all or -p 0 matches every protocol, so no match is added.
      if (p == "all" || p == "0") continue;
      // Only tcp and udp set the header that multiport ports are read on; any other protocol
      // clears it.
      header = p == "tcp" || p == "udp" ? p : std::string();
      rule.expressions.push_back(match(Selector::L4Proto, "", neg, protocol(p), shown + " " + p));
    } else if (o == "-i" || o == "--in-interface" || o == "-o" || o == "--out-interface") {
      Value v;
      v.kind = Value::Kind::Text;
      v.text = interfacePattern(arg());
      rule.expressions.push_back(match(o == "-i" || o == "--in-interface" ? Selector::InName : Selector::OutName, "",
                                       neg, v, shown + " " + v.text));
    } else if (o == "-m" || o == "--match") {
      // The module stays in effect for all later options until the next -m.
      module = arg();
    } else if (o == "-j" || o == "--jump" || o == "-g" || o == "--goto") {
      const std::string target = arg();
      // The target's own options (--log-prefix, --reject-with ...) follow.
      i = w.size();
      if (target == "ACCEPT") {
        rule.expressions.push_back(Verdict{Verdict::Kind::Accept, {}, "ACCEPT"});
      } else if (target == "DROP") {
        rule.expressions.push_back(Verdict{Verdict::Kind::Drop, {}, "DROP"});
      } else if (target == "REJECT") {
        rule.expressions.push_back(Verdict{Verdict::Kind::Reject, {}, "REJECT"});
      } else if (target == "RETURN") {
        rule.expressions.push_back(Verdict{Verdict::Kind::Return, {}, "RETURN"});
      } else if (target == "QUEUE" || target == "NFQUEUE") {
        rule.expressions.push_back(Verdict{Verdict::Kind::Queue, {}, target});
      } else if (target == "SNAT" || target == "MASQUERADE") {
        // Ends the nat table's walk like an accept; the judge reads no source.
        rule.expressions.push_back(Verdict{Verdict::Kind::Accept, {}, target});
      } else if (harmlessTarget(target)) {
        rule.expressions.push_back(Statement{false, target});
      } else {
        // A chain of the table; an extension target (DNAT, REDIRECT,
        // TPROXY ...) is no chain, and the judge cannot follow it.
        const bool jump = o == "-j" || o == "--jump";
        rule.expressions.push_back(
            Verdict{jump ? Verdict::Kind::Jump : Verdict::Kind::Goto, target, (jump ? "-j " : "-g ") + target});
      }
    } else if ((o == "--dport" || o == "--destination-port") && (module == "tcp" || module == "udp")) {
      // --dport counts only after -m tcp or -m udp, and that module becomes its header.
      rule.expressions.push_back(match(Selector::DestPort, module, neg, ports(arg()), shown + " " + w[i]));
    } else if ((o == "--dports" || o == "--destination-ports") && module == "multiport") {
      rule.expressions.push_back(
          match(Selector::DestPort, header.empty() ? "th" : header, neg, ports(arg()), shown + " " + w[i]));
    } else if ((o == "--ctstate" && module == "conntrack") || (o == "--state" && module == "state")) {
      rule.expressions.push_back(match(Selector::CtState, "", neg, names(arg()), shown + " " + w[i]));
    } else if (o == "--ctstatus" && module == "conntrack") {
      rule.expressions.push_back(match(Selector::CtStatus, "", neg, names(arg()), shown + " " + w[i]));
    } else if (o == "--dst-type" && module == "addrtype") {
      rule.expressions.push_back(match(Selector::DaddrType, "", neg, names(arg()), shown + " " + w[i]));
    } else if ((o == "--limit-iface-in" || o == "--limit-iface-out") && module == "addrtype") {
      // The card's own address is local on the card: no difference here.
    } else if (module == "comment" && o == "--comment") {
      arg();
    } else if (module == "icmp" && o == "--icmp-type") {
      // An ICMP header: never the exchange's packet.
      rule.expressions.push_back(match(Selector::Other, "icmp", neg, {}, shown + " " + arg()));
    } else if (!o.empty() && o[0] == '-') {
      // Anything else (-s, -d, --sport, limit, mark, recent, set ...) is
      // left open by the packet's model. Its arguments go with it.
      std::string text = (module.empty() ? std::string() : "-m " + module + " ") + shown;
      // Words are taken as this option's arguments until a ! or a word that starts with - followed
      // by a non-digit, so "-5" is still an argument.
      while (i + 1 < w.size() && w[i + 1] != "!" &&
             !(w[i + 1].size() > 1 && w[i + 1][0] == '-' && !std::isdigit(static_cast<unsigned char>(w[i + 1][1]))))
        text += " " + w[++i];
      rule.expressions.push_back(match(Selector::Other, "", neg, {}, text));
    }
  }
  return true;
}

// Returns null for a chain that is not in kBuiltIns, and such a chain gets no hook or priority.
const BuiltIn* builtIn(const std::string& table, const std::string& chain) {
  for (const BuiltIn& b : kBuiltIns)
    if (table == b.table && chain == b.chain) return &b;
  return nullptr;
}

}  // namespace

std::optional<nft::Ruleset> parseSave(std::string_view text, const std::string& tool, std::string& error) {
  nft::Ruleset ruleset;
  std::string table;
  std::size_t start = 0;
  std::uint64_t lineNumber = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '*') {
      table = line.substr(1);
      continue;
    }
    // After COMMIT, any line other than a comment or a new table fails as outside a table.
    if (line == "COMMIT") {
      table.clear();
      continue;
    }
    if (table.empty()) {
      error = "line " + std::to_string(lineNumber) + " is outside a table: " + line;
      return std::nullopt;
    }
    if (line[0] == ':') {
      // ":NAME POLICY [packets:bytes]"; a user chain's policy is "-".
      const std::vector<std::string> w = words(line.substr(1));
      if (w.size() < 2) {
        error = "line " + std::to_string(lineNumber) + " names no chain: " + line;
        return std::nullopt;
      }
      Chain c;
      c.tool = tool;
      c.family = "ip";
      c.table = table;
      c.name = w[0];
      c.policyDrop = w[1] == "DROP";
      if (const BuiltIn* b = builtIn(table, c.name)) {
        c.hook = b->hook;
        c.priority = b->priority;
        // nat for the nat table, route for mangle OUTPUT, and filter otherwise.
        c.type = table == "nat" ? "nat" : table == "mangle" && c.name == "OUTPUT" ? "route" : "filter";
      }
      ruleset.chains.push_back(std::move(c));
      continue;
    }
    Rule rule;
    std::string chainName;
    if (!parseRule(line, rule, chainName, error)) return std::nullopt;
    // A rule's chain must already be declared in the same table, and rules are appended in file
    // order.
    auto chain = std::find_if(ruleset.chains.begin(), ruleset.chains.end(),
                              [&](const Chain& c) { return c.table == table && c.name == chainName; });
    if (chain == ruleset.chains.end()) {
      error = "a rule of table " + table + " names chain " + chainName + ", which is not listed";
      return std::nullopt;
    }
    // Handles count from 1 within each chain.
    rule.handle = chain->rules.size() + 1;
    chain->rules.push_back(std::move(rule));
  }
  // A table still open at the end means the text stopped before COMMIT, and nothing is returned.
  if (!table.empty()) {
    error = "table " + table + " has no COMMIT: the text is cut";
    return std::nullopt;
  }
  return ruleset;
}

bool listsIptablesTables(const nft::Ruleset& ruleset) {
  for (const Chain& c : ruleset.chains)
    if (c.family == "ip" && std::find(std::begin(kTables), std::end(kTables), c.table) != std::end(kTables))
      return true;
  return false;
}

// Each table that the saved text holds replaces the listing's ip-family chains of that name, while
// other families and tables pass through. A saved chain that the listing shows as a base chain
// takes the listing's hook, priority and type in place of the kBuiltIns ones.
nft::Ruleset withSavedTables(const nft::Ruleset& ruleset, const nft::Ruleset& saved) {
  auto savedHas = [&](const std::string& table) {
    return std::any_of(saved.chains.begin(), saved.chains.end(), [&](const Chain& c) { return c.table == table; });
  };
  nft::Ruleset out;
  for (const Chain& c : ruleset.chains)
    if (!(c.family == "ip" && savedHas(c.table))) out.chains.push_back(c);
  for (Chain c : saved.chains) {
    if (const Chain* listed = ruleset.find("ip", c.table, c.name); listed && listed->base()) {
      c.hook = listed->hook;
      c.priority = listed->priority;
      c.type = listed->type;
    }
    out.chains.push_back(std::move(c));
  }
  return out;
}

}  // namespace ipt
