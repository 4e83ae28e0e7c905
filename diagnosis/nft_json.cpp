/*
 * Turns the JSON printed by an nft ruleset listing into the rule set model. parseRulesetJson
 * parses without exceptions and collects every chain object first. A second pass attaches each
 * rule to the chain with the same family, table and name, and a rule naming an unlisted chain
 * fails the whole parse. Each rule expression goes through expressionOf, which tries match,
 * verdict, verdict map, harmless statements, iptables-nft forms and rate conditions in turn, and
 * keeps anything else as an opaque statement. selectorOf and valueOf map the two sides of a match
 * onto Selector and Value while rebuilding the text nft would print.
 */
#include "diagnosis/nft_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <vector>

namespace nft {

namespace {

using nlohmann::json;

// Single-line JSON used as the readable text of anything not understood.
std::string compact(const json& j) { return j.dump(); }

// Returns fallback when the key is missing or holds a non-string, so a number or object under key
// never throws.
std::string stringOr(const json& object, const char* key, std::string fallback = {}) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The only member of a one-member object: {"accept": null} -> "accept".
const json::object_t::value_type* single(const json& j) {
  if (!j.is_object() || j.size() != 1) return nullptr;
  return &*j.get_ref<const json::object_t&>().begin();
}

// Picks the kind by JSON type: a non-negative integer is a Number, a string starting with @ is a
// Reference with the @ stripped ("@blocked" gives "blocked"), an array or {"set": ...} is a Set
// built recursively, a pair of unsigned bounds is a Range, a prefix is its addr/len text, and
// anything else is Other with its JSON.
Value valueOf(const json& j) {
  Value v;
  // A negative integer fails this test and ends in Other, since Number holds only unsigned values.
  if (j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0)) {
    v.kind = Value::Kind::Number;
    v.number = j.get<std::uint64_t>();
  } else if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '@') {
      v.kind = Value::Kind::Reference;
      v.text = s.substr(1);
    } else {
      v.kind = Value::Kind::Text;
      v.text = s;
    }
  } else if (j.is_array()) {
    v.kind = Value::Kind::Set;
    for (const json& e : j) v.elements.push_back(valueOf(e));
  } else if (j.is_object() && j.contains("set") && j.size() == 1) {
    const json& set = j["set"];
    v.kind = Value::Kind::Set;
    // A one-element set may be written without an array; it is wrapped so that a Set always
    // carries a list of elements.
    if (set.is_array())
      for (const json& e : set) v.elements.push_back(valueOf(e));
    else
      v.elements.push_back(valueOf(set));
  } else if (j.is_object() && j.contains("range") && j["range"].is_array() && j["range"].size() == 2 &&
             j["range"][0].is_number_unsigned() && j["range"][1].is_number_unsigned()) {
    v.kind = Value::Kind::Range;
    v.low = j["range"][0].get<std::uint64_t>();
    v.high = j["range"][1].get<std::uint64_t>();
  } else if (j.is_object() && j.contains("prefix") && j["prefix"].is_object()) {
    v.kind = Value::Kind::Other;
    v.text = stringOr(j["prefix"], "addr") + "/" + j["prefix"].value("len", json()).dump();
  } else {
    v.kind = Value::Kind::Other;
    v.text = compact(j);
  }
  return v;
}

// Rebuilds nft's printed form: a set of 22 and 80 gives "{ 22, 80 }", a Range gives "1024-65535",
// and a Reference gives "@name"; Other uses its stored text.
std::string valueText(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Number:
      return std::to_string(v.number);
    case Value::Kind::Text:
      return v.text;
    case Value::Kind::Range:
      return std::to_string(v.low) + "-" + std::to_string(v.high);
    case Value::Kind::Reference:
      return "@" + v.text;
    case Value::Kind::Set: {
      std::string out = "{ ";
      for (std::size_t i = 0; i < v.elements.size(); ++i) out += (i ? ", " : "") + valueText(v.elements[i]);
      return out + " }";
    }
    case Value::Kind::Other:
      break;
  }
  return v.text;
}

// Selector and header of the left side of a match or the key of a map.
Match selectorOf(const json& left) {
  // Starts as Other; only the forms recognised below pick a selector, but every recognised kind
  // still sets its readable text.
  Match m;
  m.selector = Selector::Other;
  if (const auto* kv = single(left); kv && kv->second.is_object()) {
    const std::string& kind = kv->first;
    const json& body = kv->second;
    if (kind == "meta") {
      const std::string key = stringOr(body, "key");
      if (key == "l4proto")
        m.selector = Selector::L4Proto;
      else if (key == "iifname" || key == "iif")
        m.selector = Selector::InName;
      else if (key == "oifname" || key == "oif")
        m.selector = Selector::OutName;
      else if (key == "nfproto")
        m.selector = Selector::NfProto;
      else if (key == "protocol")
        m.selector = Selector::EtherProto;
      // Interface keys print bare ("iifname"), and the other keys print with the meta prefix
      // ("meta l4proto").
      m.text = key == "iifname" || key == "oifname" || key == "iif" || key == "oif" ? key : "meta " + key;
      return m;
    }
    if (kind == "ct") {
      const std::string key = stringOr(body, "key");
      // A key that carries a direction is left as Other, so only the plain ct state and ct status
      // are judged.
      if (key == "state" && !body.contains("dir")) m.selector = Selector::CtState;
      if (key == "status" && !body.contains("dir")) m.selector = Selector::CtStatus;
      m.text = "ct " + key;
      return m;
    }
    if (kind == "fib") {
      const std::string result = stringOr(body, "result");
      std::vector<std::string> flags;
      for (const json& f : body.value("flags", json::array()))
        if (f.is_string()) flags.push_back(f.get<std::string>());
      auto has = [&](const char* f) { return std::find(flags.begin(), flags.end(), f) != flags.end(); };
      // daddr, or daddr . iif: the card's own address is local on the card too.
      if (result == "type" && has("daddr") && !has("saddr") && !has("mark") && !has("oif"))
        m.selector = Selector::DaddrType;
      // A route lookup by source that returns an interface; if daddr or mark is also part of the
      // key, the result is not judged.
      if ((result == "oif" || result == "oifname") && has("saddr") && !has("mark") && !has("daddr"))
        m.selector = Selector::SaddrRoute;
      m.text = "fib";
      // The flags are joined with " . " after the first: flags [saddr, iif] with result oif give
      // "fib saddr . iif oif".
      for (const std::string& f : flags) m.text += (m.text == "fib" ? " " : " . ") + f;
      m.text += " " + result;
      return m;
    }
    // A payload expression without a protocol, such as a raw offset, falls through to its compact
    // JSON.
    if (kind == "payload" && body.contains("protocol")) {
      m.header = stringOr(body, "protocol");
      const std::string field = stringOr(body, "field");
      // Only a tcp, udp or th destination port and the ip protocol field get a selector; other
      // fields keep their header but select Other.
      if (field == "dport" && (m.header == "tcp" || m.header == "udp" || m.header == "th"))
        m.selector = Selector::DestPort;
      else if (m.header == "ip" && field == "protocol")
        m.selector = Selector::IpProtocol;
      m.text = m.header + " " + field;
      return m;
    }
  }
  // Anything unrecognised, including a one-member object whose body is not an object, is kept as
  // its compact JSON.
  m.text = compact(left);
  return m;
}

Match matchOf(const json& body) {
  // A missing left or right side becomes null, which selectorOf and valueOf turn into Other.
  Match m = selectorOf(body.value("left", json()));
  m.op = stringOr(body, "op", "==");
  const json right = body.value("right", json());
  m.value = valueOf(right);
  // `fib ... oif missing` is printed as false.
  if (m.selector == Selector::SaddrRoute && right.is_boolean() && !right.get<bool>()) {
    // The value is made Text so the judge sees a named value; a true right side stays Other with
    // the text "true".
    m.value.kind = Value::Kind::Text;
    m.value.text = "missing";
  }
  // Equality and set membership print without the operator ("tcp dport 22"); the others show it
  // ("tcp dport != 22").
  const bool plain = m.op == "==" || m.op == "in";
  m.text += (plain ? " " : " " + m.op + " ") + valueText(m.value);
  return m;
}

// Looks the kind up among the eight verdicts and returns nullopt for anything else, so
// expressionOf can try other kinds; only jump and goto read their body, for the target.
std::optional<Verdict> verdictOf(const std::string& kind, const json& body) {
  static const std::array<std::pair<const char*, Verdict::Kind>, 8> kinds{{
      {"accept", Verdict::Kind::Accept},
      {"drop", Verdict::Kind::Drop},
      {"reject", Verdict::Kind::Reject},
      {"queue", Verdict::Kind::Queue},
      {"continue", Verdict::Kind::Continue},
      {"return", Verdict::Kind::Return},
      {"jump", Verdict::Kind::Jump},
      {"goto", Verdict::Kind::Goto},
  }};
  for (const auto& [name, k] : kinds) {
    if (kind != name) continue;
    Verdict v;
    v.kind = k;
    v.text = name;
    if (k == Verdict::Kind::Jump || k == Verdict::Kind::Goto) {
      // A jump whose body is not an object gets an empty target, and its text becomes "jump " with
      // nothing after.
      v.target = body.is_object() ? stringOr(body, "target") : std::string();
      v.text += " " + v.target;
    }
    return v;
  }
  return std::nullopt;
}

// Statements that never change the verdict nor the packet's fields the
// judge reads.
bool harmless(const std::string& kind, const json& body) {
  // These three kinds count as harmless whatever their body holds.
  if (kind == "counter" || kind == "log" || kind == "notrack") return true;
  if (kind == "mangle" && body.is_object()) {
    // Marks and priorities; a rewrite of the packet's headers is not.
    const json key = body.value("key", json());
    if (const auto* kv = single(key); kv && (kv->first == "meta" || kv->first == "ct")) {
      const std::string what = kv->second.is_object() ? stringOr(kv->second, "key") : std::string();
      // Any other meta or ct key, and a key that is not a one-member meta or ct object, makes the
      // statement not harmless.
      return what == "mark" || what == "priority" || what == "nftrace";
    }
  }
  return false;
}

// The checks run in a fixed order and the first that fits wins; whatever is left becomes an opaque
// Statement, which makes the judge's answer unknown.
Expression expressionOf(const json& j) {
  const auto* kv = single(j);
  // An expression that is not a one-member object cannot be classified, so it is opaque.
  if (!kv) return Statement{true, compact(j)};
  const std::string& kind = kv->first;
  const json& body = kv->second;
  if (kind == "match" && body.is_object()) return matchOf(body);
  if (auto verdict = verdictOf(kind, body)) return *verdict;
  if (kind == "vmap" && body.is_object()) {
    VerdictMap map;
    map.key = selectorOf(body.value("key", json()));
    const json data = body.value("data", json());
    map.text = map.key.text + " vmap ";
    // A string names a map whose entries are not in the rule, so only the name goes into the text
    // and the map is flagged named.
    if (data.is_string()) {
      map.named = true;
      map.text += data.get<std::string>();
      return map;
    }
    // Each element is [key, verdict]; an element of another shape, or one whose verdict is not
    // among the eight, is skipped but flags the whole map as unreadable.
    const json elements = data.is_object() ? data.value("set", json()) : json();
    for (const json& element : elements) {
      const auto* verdict = element.is_array() && element.size() == 2 ? single(element[1]) : nullptr;
      std::optional<Verdict> v = verdict ? verdictOf(verdict->first, verdict->second) : std::nullopt;
      if (!v) {
        map.named = true;  // an entry we cannot read: judge the map as unreadable
        continue;
      }
      map.entries.emplace_back(valueOf(element[0]), *v);
    }
    // The text lists only the entries that were read, e.g. "tcp dport vmap { 22 : accept, 80 :
    // drop }".
    map.text += "{ ";
    for (std::size_t i = 0; i < map.entries.size(); ++i)
      map.text += (i ? ", " : "") + valueText(map.entries[i].first) + " : " + map.entries[i].second.text;
    map.text += " }";
    return map;
  }
  // A harmless statement is not opaque and keeps only its kind as text, e.g. "counter".
  if (harmless(kind, body)) return Statement{false, kind};
  // iptables-nft keeps some iptables matches as they are: a match the judge
  // cannot read, a target it cannot follow. Its tables are judged from
  // iptables-nft-save's text where that can be read.
  if (kind == "xt" && body.is_object() && stringOr(body, "type") == "match") {
    // An xt match keeps selector Other, so it cannot be evaluated; its name goes into the text for
    // the reader.
    Match m;
    m.text = "xt match " + stringOr(body, "name");
    return m;
  }
  if (kind == "xt" && body.is_object() && stringOr(body, "type") == "target") {
    const std::string name = stringOr(body, "name");
    // Logging and marking targets pass as non-opaque statements and REJECT becomes a reject
    // verdict; any other xt target falls through to the final opaque statement.
    for (const char* logging : {"LOG", "NFLOG", "ULOG", "TRACE", "MARK", "CONNMARK"})
      if (name == logging) return Statement{false, "xt target " + name};
    if (name == "REJECT") return Verdict{Verdict::Kind::Reject, {}, "xt target REJECT"};
  }
  // Source rewrites end the nat chain like an accept; the judge reads no source.
  if (kind == "snat" || kind == "masquerade") return Verdict{Verdict::Kind::Accept, {}, kind};
  // Conditions that let some packets through and not others.
  if (kind == "limit" || kind == "quota" || kind == "flow" || kind == "last") {
    // Kept as a match with selector Other rather than an opaque statement, with its JSON in the
    // text.
    Match m;
    m.text = kind + " " + compact(body);
    return m;
  }
  // Everything else, such as dnat, redirect, payload rewrites and unknown kinds, is opaque, with
  // its kind and body as text.
  return Statement{true, kind + " " + compact(body)};
}

// Every alternative of the variant has a text field, so the visitor reads it without knowing which
// one it holds.
std::string expressionText(const Expression& e) {
  return std::visit([](const auto& x) { return x.text; }, e);
}

Chain chainOf(const json& body) {
  Chain c;
  // A field missing from the object, such as the hook and type of a regular chain, stays an empty
  // string.
  c.family = stringOr(body, "family");
  c.table = stringOr(body, "table");
  c.name = stringOr(body, "name");
  c.hook = stringOr(body, "hook");
  c.type = stringOr(body, "type");
  // Older nft prints the priority as "prio", newer ones as a number too;
  // a symbolic one that is not a number counts as 0 (filter).
  const json prio = body.contains("prio") ? body["prio"] : body.value("priority", json());
  if (prio.is_number_integer()) c.priority = prio.get<int>();
  // A missing policy reads as accept, so only an explicit drop sets policyDrop.
  c.policyDrop = stringOr(body, "policy", "accept") == "drop";
  return c;
}

}  // namespace

std::optional<Ruleset> parseRulesetJson(std::string_view text, std::string& error) {
  // With exceptions off, bad input yields a discarded value instead of throwing.
  const json document = json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded()) {
    error = "the rule set is not JSON";
    return std::nullopt;
  }
  if (!document.is_object() || !document.contains("nftables") || !document["nftables"].is_array()) {
    error = "the rule set has no \"nftables\" list";
    return std::nullopt;
  }
  Ruleset ruleset;
  // Chains are collected in a first pass, so a rule listed before its chain is still placed.
  for (const json& item : document["nftables"]) {
    const auto* kv = single(item);
    // Tables, sets and other objects are skipped; only chain objects are kept in this pass.
    if (!kv || !kv->second.is_object()) continue;
    if (kv->first == "chain") ruleset.chains.push_back(chainOf(kv->second));
  }
  for (const json& item : document["nftables"]) {
    const auto* kv = single(item);
    if (!kv || kv->first != "rule" || !kv->second.is_object()) continue;
    const json& body = kv->second;
    const std::string family = stringOr(body, "family"), table = stringOr(body, "table"),
                      chainName = stringOr(body, "chain");
    // A chain is matched on family, table and name together, since a chain name may repeat in
    // other tables.
    auto chain = std::find_if(ruleset.chains.begin(), ruleset.chains.end(), [&](const Chain& c) {
      return c.family == family && c.table == table && c.name == chainName;
    });
    // Unlike an unknown expression, a rule for an unlisted chain fails the whole parse and
    // discards the rules already read.
    if (chain == ruleset.chains.end()) {
      error = "a rule of " + family + " " + table + " names chain " + chainName + ", which is not listed";
      return std::nullopt;
    }
    Rule rule;
    // A missing handle, or one that is not an unsigned number, leaves the handle at 0.
    if (body.contains("handle") && body["handle"].is_number_unsigned())
      rule.handle = body["handle"].get<std::uint64_t>();
    if (body.contains("expr") && body["expr"].is_array())
      for (const json& e : body["expr"]) {
        rule.expressions.push_back(expressionOf(e));
        // The rule's text joins the texts of its expressions with single spaces, in the listed
        // order.
        rule.text += (rule.text.empty() ? "" : " ") + expressionText(rule.expressions.back());
      }
    chain->rules.push_back(std::move(rule));
  }
  return ruleset;
}

}  // namespace nft
