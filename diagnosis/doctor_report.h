#pragma once
// What nestiq-cli doctor finds on this PC and what it makes of it: plain
// logic over findings the platform gathered (cli/doctor_findings_*).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/firewall_judge.h"
#include "diagnosis/windows_firewall.h"
#include "settings/network_card.h"

namespace diagnosis {

struct DoctorPort {
  bool known = false;  // the socket tables could be read
  bool free = true;
  bool reserved = false;  // free, yet kept by the system for itself (Windows' excluded port ranges)
  std::optional<int> pid;
  std::string name;
  // When held by a process not seen: the command that names it (Linux: a
  // process of another user; Windows: one the system does not name).
  std::string unseenNamedBy = "sudo nestiq-cli doctor";
};

// Which tool wrote the rules, for the command that fixes them.
enum class FirewallTool { None, Ufw, Firewalld, Nftables, WindowsFirewall };

struct DoctorFirewall {
  FirewallJudgement inbound;   // TCP 9999, the box's answer
  FirewallJudgement outbound;  // UDP 9999, the broadcast
  FirewallTool tool = FirewallTool::None;
  // Plain nftables: where an accept rule would go ("inet filter input").
  std::string inboundChain, outboundChain;
  // Linux: what the firewall already knows of Nestiq (the packages install
  // both), so that the fix names it only where it works.
  bool ufwProfile = false;        // ufw's application profile "nestiq"
  bool firewalldService = false;  // firewalld's service "nestiq"
  // The card of the worst answer of each direction, "" when not known.
  std::string inboundCard, outboundCard;
};

// The two programs that run the exchange on Windows.
enum class ProgramRole { Dialog, Command };
const char* programRoleName(ProgramRole role);  // "the dialog", "the command"

// Windows: one of the two programs that run the exchange, as its firewall
// judges it. A rule for one does not let the other through.
struct ProgramFirewall {
  std::string path;  // the program's full path in this folder, as Windows matches rules
  ProgramRole role = ProgramRole::Dialog;
  FirewallJudgement inbound, outbound;
  winfw::Judgement inboundDecision, outboundDecision;  // the worst, with what decided it
  std::string inboundCard, outboundCard;               // the card of each worst answer
};

// The programs of a Windows installation: nestiq.exe for the dialog and
// nestiq-cli.exe for the command, in folder.
std::vector<ProgramFirewall> exchangePrograms(const std::string& folder);

struct DoctorFindings {
  bool windows = false;                   // the commands that fix are Windows' own
  std::vector<ProgramFirewall> programs;  // Windows: each program's own answers
  bool cardsListed = false;
  std::vector<net::NetworkCard> cards;
  DoctorPort port;
  DoctorFirewall firewall;
};

// The worst of several answers: blocked, then unknown, then open.
FirewallJudgement worstOf(const std::vector<FirewallJudgement>& judgements);

// The firewall for the exchange from a reading of the rule set, judged on
// each card the broadcast leaves by (the packet's card unknown when none).
DoctorFirewall judgeExchangeFirewall(const RulesetReading& reading, const std::vector<net::NetworkCard>& cards);
// The same over every rule set a packet meets (nftables, legacy iptables).
DoctorFirewall judgeExchangeFirewall(const std::vector<RulesetReading>& readings,
                                     const std::vector<net::NetworkCard>& cards);

// The same from Windows Firewall, for each program (filled in with its
// answers) on each card the broadcast leaves by; the worst over both, named
// with the program it is for.
DoctorFirewall judgeExchangeFirewall(const winfw::Reading& reading, const std::vector<winfw::CardNetwork>& cards,
                                     std::vector<ProgramFirewall>& programs);

// What is wrong, the likeliest cause of a box that does not answer at all
// first.
enum class ProblemKind {
  AnswerBlocked,     // the firewall drops the box's answer (TCP 9999 inbound)
  PortHeld,          // another program listens on TCP 9999
  PortReserved,      // Windows keeps TCP 9999 for itself
  NoBroadcastCard,   // no card carries the broadcast
  CardWithoutLink,   // a card the broadcast leaves by has no link
  BroadcastBlocked,  // the firewall drops the broadcast (UDP 9999 outbound)
  FormOnTunnel,      // the form starts from a tunnel or bridge that holds the default route
};

// What a user does by hand, instead of or besides the commands.
enum class FixByHand {
  None,
  CloseProgram,            // the program that holds the port (or the command ends it)
  UntickBlockAllIncoming,  // Windows Security: "Blocks all incoming connections" for that network
  ConnectToBoxNetwork,     // no card to bring up: a cable or Wi-Fi to the box's network
  PlugCable,               // the card has no link
  GiveMaskAndGateway,      // the form's values come from the wrong card
};

struct ProblemFix {
  // Typed in this order on one line, joined by " && "; none when the fix is by hand.
  std::vector<std::string> commands;
  bool asAdministrator = false;  // Windows: at an administrator's prompt
  FixByHand byHand = FixByHand::None;
  // A command that tells more first: who holds the port, which ranges Windows keeps.
  std::string tellsMore;
  // Windows: a trusted network the Public profile blocks may be set to
  // Private instead; the card of that network, "" when not offered.
  std::string orMakePrivate;
};

// One problem: what is wrong, what it concerns (empty where it does not
// apply) and what fixes it.
struct DoctorProblem {
  ProblemKind kind = ProblemKind::AnswerBlocked;
  bool windows = false;  // Windows' own words and commands
  std::uint16_t port = 9999;
  // AnswerBlocked, BroadcastBlocked: the firewall and why it drops the packet.
  FirewallTool tool = FirewallTool::None;
  std::string why;
  // The card: blocked on (when known), without link, or the form's; for
  // NoBroadcastCard the first of cardsDown.
  std::string card;
  CardKind cardKind = CardKind::Other;
  std::vector<std::string> cardsDown;  // NoBroadcastCard: Ethernet and Wi-Fi cards that are down
  // Windows: the program the firewall blocks (its full path) and its role.
  std::string program;
  std::optional<ProgramRole> role;
  // PortHeld: the holder, when seen.
  std::optional<int> pid;
  std::string processName;
  ProblemFix fix;
};

// Every problem found, in the order doctor prints them.
std::vector<DoctorProblem> findProblems(const DoctorFindings& findings);

// The same, likeliest cause of a box that does not answer the dialog first:
// by kind, and a firewall rule for nestiq-cli.exe alone after the rest.
std::vector<DoctorProblem> likeliestFirst(std::vector<DoctorProblem> problems);

// One problem in plain English with the command or setting that fixes it.
std::string problemText(const DoctorProblem& problem);

// Each problem in plain English with the one command or setting that fixes it.
std::vector<std::string> doctorProblems(const DoctorFindings& findings);

// The one JSON object of `doctor --json`.
std::string doctorJson(const DoctorFindings& findings, const std::vector<std::string>& problems);
// The same for a reader.
std::string doctorText(const DoctorFindings& findings, const std::vector<std::string>& problems);
// The firewall and cards part alone (a time-out's report).
std::string doctorSummary(const DoctorFindings& findings);

// doctor's exit status: 1 when a problem is found; else 2 when a direction
// of the firewall could not be judged; 0 only when both are open.
inline constexpr int DOCTOR_PROBLEM = 1;
inline constexpr int DOCTOR_UNJUDGED = 2;
int doctorExitStatus(const DoctorFindings& findings, const std::vector<std::string>& problems);

}  // namespace diagnosis
