#pragma once
// Whether Windows Firewall lets the exchange's packets through: plain logic
// over what the firewall's own interface answered (profiles, rules and the
// network category of each card), no system call. Anything it did not
// answer gives unknown, never open.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/firewall_judge.h"

namespace winfw {

// The profile bits of the firewall's interface.
constexpr long DOMAIN = 0x1, PRIVATE = 0x2, PUBLIC = 0x4, ALL_PROFILES = 0x7fffffff;
const char* profileName(long profile);  // "Domain", "Private", "Public"

// One profile's settings; nullopt where the interface did not answer.
struct ProfileState {
  std::optional<bool> enabled;
  std::optional<bool> blockAllInbound;  // "block all incoming connections": beats every allow rule
  std::optional<bool> inboundAllow;     // the default inbound action is allow
  std::optional<bool> outboundAllow;    // the default outbound action is allow
};

// The properties of a rule that the interface did not answer for.
enum Unread : unsigned {
  UNREAD_ENABLED = 1,
  UNREAD_DIRECTION = 2,
  UNREAD_ACTION = 4,
  UNREAD_PROFILES = 8,
  UNREAD_PROTOCOL = 16,
  UNREAD_PORTS = 32,
  UNREAD_PROGRAM = 64,
};

// One rule as the interface lists it.
struct Rule {
  std::string name;
  bool enabled = true;
  bool inbound = true;
  bool allow = true;
  long profiles = ALL_PROFILES;
  int protocol = 256;       // IANA number; 256 any
  std::string localPorts;   // "", "*" or "Any": any; else numbers, ranges, keywords, comma-separated
  std::string remotePorts;  // the same
  std::string application;  // "" any program; else its full path, environment variables expanded
  // A packaged app or a named service the rule is for: never a plain program
  // such as nestiq.exe, whatever its ports ("" none).
  std::string boundTo;
  std::string narrowedBy;  // a condition not judged ("remote addresses 10.0.0.0/8"); "" none
  // What could not be read (Unread bits): the rule is skipped where what was
  // read shows it cannot apply, and makes the answer unknown where it could.
  unsigned unread = 0;
};

// A card the broadcast leaves by, and the network it is on.
struct CardNetwork {
  std::string card;
  std::string adapterId;  // "{GUID}" of the adapter, "" when not known
};

struct Reading {
  std::string failure;  // the firewall could not be asked at all: why; "" when asked
  ProfileState domain, privateProfile, publicProfile;
  bool rulesRead = false;
  std::string rulesFailure;
  std::vector<Rule> rules;
  bool networksRead = false;
  std::string networksFailure;
  // Group policy or another manager decides instead of the local settings
  // read here ("" when they are the ones that apply).
  std::string overriddenBy;
  // Firewalls of other makers that have registered with Windows: theirs are
  // the rules that apply, and they are not read.
  std::vector<std::string> otherFirewalls;
  // The network category of each connected adapter, as a profile bit.
  std::vector<std::pair<std::string, long>> adapterProfiles;
};

struct Packet {
  bool inbound = true;
  int protocol = 6;
  std::uint16_t port = 9999;  // inbound: the local port; outbound: the remote one
  std::string program;        // the full path of the program, as Windows matches a rule's
};

struct Judgement {
  FirewallJudgement judgement;
  std::string blockRule;              // the block rule that decided it, "" when none
  bool blockAll = false;              // the profile blocks all incoming connections
  long profile = 0;                   // the profile of the card's network that decided, 0 when none did
  std::string blockRuleProgram = {};  // the program the block rule is for, "" when it is for any
};

// Whether two program paths name the same file as Windows matches them:
// without case, either slash.
bool samePath(const std::string& a, const std::string& b);

// Whether port (a number) is among ports as a rule writes them; nullopt when
// a keyword ("RPC", "IPHTTPS"...) leaves it open.
std::optional<bool> portListed(const std::string& ports, std::uint16_t port);

// The packet's fate under one profile.
Judgement judgeProfile(const Reading& reading, long profile, const Packet& packet);

// The packet's fate on a card: under its network's profile, or, when that is
// not known, the same answer under every profile or else unknown.
Judgement judgeCard(const Reading& reading, const CardNetwork& card, const Packet& packet);

}  // namespace winfw
