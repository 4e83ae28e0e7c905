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
  // When held by a process not seen: who it may be and how to name it.
  std::string unseen = "a process of another user: sudo nestiq-cli doctor names it";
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
};

// Windows: one of the two programs that run the exchange, as its firewall
// judges it. A rule for one does not let the other through.
struct ProgramFirewall {
  std::string path;  // the program's full path in this folder, as Windows matches rules
  std::string role;  // "the dialog", "the command"
  FirewallJudgement inbound, outbound;
  winfw::Judgement inboundDecision, outboundDecision;  // the worst, with what decided it
  std::string inboundCard;                             // the card of the worst inbound answer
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
