/*
 * Decides whether Windows Firewall lets a packet through, working only from a Reading of what the
 * firewall's interface answered. applies rates each rule against the packet in three-valued logic,
 * where anything unread or not judged gives Maybe rather than Yes or No. judgeProfile goes through
 * one profile's checks in a fixed order, and judgeCard picks the profile of the card's network or
 * else accepts only an answer that all three profiles share. Every reason is written in English,
 * in texts that reasons_fr.cpp's patterns must match word for word.
 */
#include "diagnosis/windows_firewall.h"

#include <cctype>
#include <cstdlib>

namespace winfw {

namespace {

// Three-valued truth: Maybe where something unread or not judged could go either way.
enum class Tri { No, Yes, Maybe };

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool anyPort(const std::string& ports) {
  const std::string p = lower(trim(ports));
  return p.empty() || p == "*" || p == "any";
}

// A whole decimal number up to 65535, or nullopt.
std::optional<unsigned> number(const std::string& s) {
  // With at most five digits, strtoul's result is always small enough to check. Leading zeros
  // pass, so "00080" is 80, and "70000" fails the bound.
  if (s.empty() || s.size() > 5) return std::nullopt;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const unsigned long n = std::strtoul(s.c_str(), nullptr, 10);
  if (n > 65535) return std::nullopt;
  return static_cast<unsigned>(n);
}

Tri tri(std::optional<bool> b) { return b ? (*b ? Tri::Yes : Tri::No) : Tri::Maybe; }

// A three-valued and: one No decides, otherwise one Maybe leaves it open.
Tri both(Tri a, Tri b) {
  if (a == Tri::No || b == Tri::No) return Tri::No;
  if (a == Tri::Maybe || b == Tri::Maybe) return Tri::Maybe;
  return Tri::Yes;
}

// A path as Windows compares them: without case, either slash.
std::string pathKey(const std::string& path) {
  std::string key = lower(path);
  for (char& c : key)
    if (c == '/') c = '\\';
  return key;
}

// Windows matches a rule's program on its whole path: a rule left for a copy
// in another folder does not let this one through.
bool programMatches(const std::string& application, const std::string& program) {
  return application.empty() || samePath(application, program);
}

// Yes where the property was read and says so, Maybe where it was not read.
Tri checked(const Rule& r, unsigned property, bool holds) {
  if (r.unread & property) return Tri::Maybe;
  return holds ? Tri::Yes : Tri::No;
}

// Whether rule applies to packet under profile.
Tri applies(const Rule& r, long profile, const Packet& p) {
  // A rule bound to a packaged app or a service never applies to the packet's plain program,
  // whatever its other properties.
  if (!r.boundTo.empty()) return Tri::No;
  Tri t = checked(r, UNREAD_ENABLED, r.enabled);
  t = both(t, checked(r, UNREAD_DIRECTION, r.inbound == p.inbound));
  t = both(t, checked(r, UNREAD_PROFILES, (r.profiles & profile) != 0));
  t = both(t, checked(r, UNREAD_PROTOCOL, r.protocol == 256 || r.protocol == p.protocol));
  t = both(t, checked(r, UNREAD_PROGRAM, programMatches(r.application, p.program)));
  // Nothing lifts a No, and both(No, Maybe) keeps No; with the ports unread, any other result
  // becomes Maybe.
  if (t == Tri::No || (r.unread & UNREAD_PORTS)) return both(t, Tri::Maybe);
  // The exchange's own port is fixed; the other side's is not known.
  const std::string& ours = p.inbound ? r.localPorts : r.remotePorts;
  const std::string& theirs = p.inbound ? r.remotePorts : r.localPorts;
  // Our port must be listed, and a keyword there gives Maybe; the other side's ports must be any.
  // Example: inbound to 9999 under local ports "9000-10000" and remote ports "" gives Yes, while
  // remote ports "80" gives Maybe.
  t = both(t, both(tri(portListed(ours, p.port)), anyPort(theirs) ? Tri::Yes : Tri::Maybe));
  if (!r.narrowedBy.empty()) t = both(t, Tri::Maybe);
  return t;
}

// Names the set bits in a fixed order, joined by ", "; UNREAD_ACTION | UNREAD_PORTS gives "its
// action, its ports".
std::string unreadText(unsigned unread) {
  static const std::pair<unsigned, const char*> names[] = {
      {UNREAD_ENABLED, "whether it is on"}, {UNREAD_DIRECTION, "its direction"}, {UNREAD_ACTION, "its action"},
      {UNREAD_PROFILES, "its profiles"},    {UNREAD_PROTOCOL, "its protocol"},   {UNREAD_PORTS, "its ports"},
      {UNREAD_PROGRAM, "its program"}};
  std::string text;
  for (const auto& [bit, name] : names)
    if (unread & bit) text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

std::string ruleText(const Rule& r) { return "rule \"" + r.name + "\""; }

// Why a rule that may apply leaves the answer unknown. The unread properties are named first, then
// the rule's own narrowing, then the ports.
std::string undecided(const Rule& r, const Packet& p) {
  if (r.unread) return "depends on " + ruleText(r) + ", of which " + unreadText(r.unread) + " could not be read";
  std::string what = r.narrowedBy;
  if (what.empty()) {
    const std::string& theirs = p.inbound ? r.remotePorts : r.localPorts;
    // If the other side's ports are listed, they explain the Maybe. Otherwise it came from a
    // keyword among our own ports, such as "local ports RPC" for an inbound packet.
    if (!anyPort(theirs))
      what = (p.inbound ? "remote ports " : "local ports ") + theirs;
    else
      what = (p.inbound ? "local ports " : "remote ports ") + (p.inbound ? r.localPorts : r.remotePorts);
  }
  return "depends on " + std::string(r.allow ? "allow " : "block ") + ruleText(r) + " (" + what +
         "), which cannot be judged";
}

// Why the settings read here are not the ones that apply, if they are not.
std::optional<std::string> overridden(const Reading& reading) {
  if (!reading.otherFirewalls.empty()) {
    std::string names;
    for (const std::string& n : reading.otherFirewalls) names += (names.empty() ? "" : ", ") + n;
    return names + (reading.otherFirewalls.size() > 1 ? " are" : " is") +
           " registered as this PC's firewall: its rules decide and are not read here";
  }
  if (!reading.overriddenBy.empty()) return reading.overriddenBy;
  return std::nullopt;
}

// Only the three single profile bits have a state; any other value gives nullptr, which
// judgeProfile reports as not read.
const ProfileState* stateOf(const Reading& reading, long profile) {
  switch (profile) {
    case DOMAIN:
      return &reading.domain;
    case PRIVATE:
      return &reading.privateProfile;
    case PUBLIC:
      return &reading.publicProfile;
    default:
      return nullptr;
  }
}

}  // namespace

bool samePath(const std::string& a, const std::string& b) { return pathKey(a) == pathKey(b); }

const char* profileName(long profile) {
  switch (profile) {
    case DOMAIN:
      return "Domain";
    case PRIVATE:
      return "Private";
    case PUBLIC:
      return "Public";
    default:
      return "unknown";
  }
}

// Examples: "80, RPC" for port 9999 gives nullopt, since 80 does not fit and RPC is a keyword;
// "80, 443" for 443 gives true; "80" for 443 gives false.
std::optional<bool> portListed(const std::string& ports, std::uint16_t port) {
  if (anyPort(ports)) return true;
  bool unsure = false;
  std::size_t start = 0;
  // The <= lets the item after the last comma be read, including the empty one after a trailing
  // comma, which counts as nothing. When find returns npos, start becomes size + 1 and the loop
  // ends.
  while (start <= ports.size()) {
    const std::size_t comma = std::min(ports.find(',', start), ports.size());
    const std::string item = lower(trim(ports.substr(start, comma - start)));
    start = comma + 1;
    if (item == "*" || item == "any") return true;
    const std::size_t dash = item.find('-');
    if (dash != std::string::npos) {
      const auto low = number(trim(item.substr(0, dash))), high = number(trim(item.substr(dash + 1)));
      if (low && high) {
        if (*low <= port && port <= *high) return true;
        continue;
      }
    } else if (const auto n = number(item)) {
      if (*n == port) return true;
      continue;
    }
    if (!item.empty()) unsure = true;  // a keyword: ports the system picks
  }
  if (unsure) return std::nullopt;
  return false;
}

// Checks run in order and the first that decides returns. A profile that is off answers Open
// before any rule is looked at, and "block all incoming" is consulted only for inbound packets.
Judgement judgeProfile(const Reading& reading, long profile, const Packet& packet) {
  using A = FirewallAnswer;
  const std::string name = std::string(profileName(profile)) + " profile";
  if (!reading.failure.empty()) return {{A::Unknown, reading.failure}, {}};
  if (const auto other = overridden(reading)) return {{A::Unknown, *other}, {}};
  const ProfileState* state = stateOf(reading, profile);
  if (!state || !state->enabled)
    return {{A::Unknown, "whether the firewall is on for the " + name + " was not read"}, {}};
  if (!*state->enabled) return {{A::Open, "the firewall is off for the " + name}, {}};
  if (packet.inbound) {
    if (!state->blockAllInbound)
      return {{A::Unknown, "whether the " + name + " blocks all incoming connections was not read"}, {}};
    if (*state->blockAllInbound) return {{A::Blocked, "the " + name + " blocks all incoming connections"}, {}, true};
  }
  if (!reading.rulesRead) return {{A::Unknown, "the firewall's rules could not be read: " + reading.rulesFailure}, {}};

  // Block wins over allow, whatever the order of the rules.
  const Rule *allow = nullptr, *maybeAllow = nullptr, *maybeBlock = nullptr;
  for (const Rule& r : reading.rules) {
    const Tri t = applies(r, profile, packet);
    if (t == Tri::No) continue;
    // A rule whose action was not read may be a block rule.
    const bool mayBlock = !r.allow || (r.unread & UNREAD_ACTION);
    // Only a rule whose action was read as block and that surely applies decides at once; its name
    // and program go into the Judgement.
    if (mayBlock && !(r.unread & UNREAD_ACTION) && t == Tri::Yes)
      return {{A::Blocked, "block " + ruleText(r) + " (" + name + ")"}, r.name, false, 0, r.application};
    // Only the first rule of each kind, in reading.rules order, is kept, and that is the rule the
    // reason names.
    const Rule*& slot = mayBlock ? maybeBlock : (t == Tri::Yes ? allow : maybeAllow);
    if (!slot) slot = &r;
  }
  // A possible block outweighs a certain allow, so the answer stays unknown rather than Open.
  if (maybeBlock) return {{A::Unknown, undecided(*maybeBlock, packet)}, {}};
  if (allow) return {{A::Open, "allow " + ruleText(*allow) + " (" + name + ")"}, {}};
  const std::optional<bool> byDefault = packet.inbound ? state->inboundAllow : state->outboundAllow;
  const std::string direction = packet.inbound ? "inbound" : "outbound";
  if (!byDefault) return {{A::Unknown, "the " + name + "'s default " + direction + " action was not read"}, {}};
  if (*byDefault) return {{A::Open, "default " + direction + " action allow of the " + name}, {}};
  // A possible allow matters only under a default block; with a default allow the packet passes
  // either way.
  if (maybeAllow) return {{A::Unknown, undecided(*maybeAllow, packet)}, {}};
  return {
      {A::Blocked, "default " + direction + " action block of the " + name + ", and no rule allows " + packet.program +
                       " or " + (packet.protocol == 6 ? "TCP " : "UDP ") + std::to_string(packet.port)},
      {}};
}

// Same first checks as judgeProfile, giving the reason bare, before any network prefix could be
// added.
Judgement judgeCard(const Reading& reading, const CardNetwork& card, const Packet& packet) {
  if (!reading.failure.empty()) return {{FirewallAnswer::Unknown, reading.failure}, {}};
  if (const auto other = overridden(reading)) return {{FirewallAnswer::Unknown, *other}, {}};
  // Adapter ids are compared without case. The "Private network: " style prefix is what the
  // "{profile} network: {reason}" pattern expects, and profile records which profile decided.
  if (!card.adapterId.empty())
    for (const auto& [adapter, profile] : reading.adapterProfiles)
      if (lower(adapter) == lower(card.adapterId)) {
        Judgement j = judgeProfile(reading, profile, packet);
        j.judgement.why = std::string(profileName(profile)) + " network: " + j.judgement.why;
        j.profile = profile;
        return j;
      }
  // The network's category is not known: only an answer every profile gives.
  const std::string unknownCategory =
      "the category of its network is not known (" +
      (reading.networksRead ? std::string("not among the connected networks") : reading.networksFailure) + ")";
  // Only the answers are compared, not the reasons. When all three agree, Public's reason and
  // block fields stand for all of them, and profile stays 0 because judgeProfile never sets it.
  const Judgement first = judgeProfile(reading, PUBLIC, packet);
  for (long profile : {PRIVATE, DOMAIN})
    if (judgeProfile(reading, profile, packet).judgement.answer != first.judgement.answer)
      return {{FirewallAnswer::Unknown, unknownCategory}, {}};
  Judgement j = first;
  if (first.judgement.answer == FirewallAnswer::Unknown)
    j.judgement.why = unknownCategory + "; " + first.judgement.why;
  else
    j.judgement.why = unknownCategory + ", and every profile gives the same; Public: " + first.judgement.why;
  return j;
}

}  // namespace winfw
