/*
 * Works out, from findings gathered on the PC, what keeps a box's exchange from working, and
 * writes it for the doctor command. judgeExchangeFirewall judges inbound TCP 9999 (the box's
 * answer) and outbound UDP 9999 (the broadcast) for each broadcast card and keeps the worst. One
 * overload reads nftables rulesets. The other reads Windows Firewall and also judges each program.
 * findProblems turns the findings into DoctorProblems, each with its fix as commands or as a step
 * by hand, and problemText words them. doctorJson, doctorText and doctorExitStatus then take the
 * findings together with the worded problems.
 */
#include "diagnosis/doctor_report.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "diagnosis/json.h"
#include "settings/dotted_quad.h"

namespace diagnosis {

namespace {

// Worse compares greater: Blocked 2, Unknown 1, Open 0. A value outside the three counts as
// Unknown.
int severity(FirewallAnswer a) {
  switch (a) {
    case FirewallAnswer::Blocked:
      return 2;
    case FirewallAnswer::Unknown:
      return 1;
    case FirewallAnswer::Open:
      return 0;
  }
  return 1;
}

// Checks in order of precedence across all readings. A chain in table "firewalld" means firewalld.
// A chain named from "ufw" means ufw (rfind at 0 is a starts-with test). Any non-empty ruleset
// means plain nftables. If every ruleset is empty, the result is None.
FirewallTool toolOf(const std::vector<RulesetReading>& readings) {
  for (const RulesetReading& r : readings)
    for (const nft::Chain& c : r.ruleset.chains)
      if (c.table == "firewalld") return FirewallTool::Firewalld;
  for (const RulesetReading& r : readings)
    for (const nft::Chain& c : r.ruleset.chains)
      if (c.name.rfind("ufw", 0) == 0) return FirewallTool::Ufw;
  for (const RulesetReading& r : readings)
    if (!r.ruleset.chains.empty()) return FirewallTool::Nftables;
  return FirewallTool::None;
}

// firewalld's zone from the chain that decided (filter_IN_home_allow -> home).
std::string firewalldZone(const FirewallPlace& place) {
  const std::string prefix = "filter_IN_";
  // Any chain not under filter_IN_, and the policy chains, give "", and the commands then go
  // without --zone.
  if (place.chain.rfind(prefix, 0) != 0 || place.chain.rfind("filter_IN_policy_", 0) == 0) return {};
  std::string zone = place.chain.substr(prefix.size());
  // Only the first suffix that matches is cut, and only when something is left in front of it.
  // "filter_IN_public" keeps "public" whole.
  for (const char* part : {"_pre", "_log", "_deny", "_allow", "_post"}) {
    const std::string suffix = part;
    if (zone.size() > suffix.size() && zone.compare(zone.size() - suffix.size(), suffix.size(), suffix) == 0) {
      zone.resize(zone.size() - suffix.size());
      break;
    }
  }
  return zone;
}

// Now and after the next reload or boot: firewall-cmd changes one or the other.
std::vector<std::string> firewallCmdBoth(const std::string& zone, const std::string& change) {
  // Zone "home" with "--add-port=9999/tcp" gives "sudo firewall-cmd --zone=home
  // --add-port=9999/tcp" and the same line ending in " --permanent".
  const std::string command = "sudo firewall-cmd" + (zone.empty() ? std::string() : " --zone=" + zone) + " " + change;
  return {command, command + " --permanent"};
}

// An accept in front of what dropped the packet: the same tool, table and chain.
std::string iptablesInsert(const FirewallPlace& place, const char* rule) {
  // -I without a position inserts at the head of place.base, so the accept comes before the rule
  // that dropped the packet.
  return "sudo " + place.tool + " -t " + place.table + " -I " + place.base + " " + rule;
}

// The first filter chain of the ip or inet family at hook: where an accept goes.
std::string chainAt(const nft::Ruleset& ruleset, const std::string& hook) {
  // Returns "family table name", such as "inet filter input", or "" when no ip or inet chain sits
  // at that hook. The callers then fall back.
  for (const nft::Chain& c : ruleset.chains)
    if (c.hook == hook && (c.family == "ip" || c.family == "inet")) return c.family + " " + c.table + " " + c.name;
  return {};
}

// netsh names the profiles as the firewall does, in lower case; "" for none.
std::string netshProfile(long profile) {
  // Any other value gives "", and the allow rule is then added without profile=.
  if (profile != winfw::DOMAIN && profile != winfw::PRIVATE && profile != winfw::PUBLIC) return {};
  std::string name = winfw::profileName(profile);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// "C:\Nestiq\nestiq.exe" -> "nestiq.exe"
std::string fileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// Windows, at an administrator's prompt: the block rule that decided goes
// (deleted where it is the one Windows made for this very program, turned
// off where it is a rule for any program), then an allow rule for this
// program alone, on the profile of the card's network only.
std::vector<std::string> netshCommands(const ProgramFirewall& p, bool inbound) {
  // The direction picks the decision and sets the allow rule: inbound is TCP to local port 9999,
  // outbound is UDP to remote port 9999.
  const winfw::Judgement& d = inbound ? p.inboundDecision : p.outboundDecision;
  const std::string dir = inbound ? "in" : "out";
  const std::string program = "program=\"" + p.path + "\"";
  std::vector<std::string> commands;
  if (!d.blockRule.empty()) {
    // The delete names the rule, the direction and this program's path. A block rule for another
    // program or for any program is only switched off and stays in place.
    if (!d.blockRuleProgram.empty() && winfw::samePath(d.blockRuleProgram, p.path))
      commands.push_back("netsh advfirewall firewall delete rule name=\"" + d.blockRule + "\" dir=" + dir + " " +
                         program);
    else
      commands.push_back("netsh advfirewall firewall set rule name=\"" + d.blockRule + "\" new enable=no");
  }
  const std::string name = fileName(p.path);
  // The allow rule is named after the executable's file name, such as "Nestiq (nestiq-cli.exe)",
  // so each program gets its own rule.
  std::string add = "netsh advfirewall firewall add rule name=\"Nestiq (" + name + ")\" dir=" + dir + " action=allow " +
                    program + (inbound ? " protocol=TCP localport=9999" : " protocol=UDP remoteport=9999");
  // The rule is limited to the deciding card's profile only when that profile is domain, private
  // or public.
  if (const std::string profile = netshProfile(d.profile); !profile.empty()) add += " profile=" + profile;
  commands.push_back(std::move(add));
  return commands;
}

// A network set to Public gets the strictest profile; a trusted one (the
// bench, the office) is better set to Private than opened rule by rule.
std::string orMakeItPrivate(const ProgramFirewall& p) {
  // Offered only when the deciding profile is Public, the card is named, and no particular block
  // rule decided.
  if (p.inboundDecision.profile != winfw::PUBLIC || p.inboundCard.empty() || !p.inboundDecision.blockRule.empty())
    return {};
  return "Set-NetConnectionProfile -InterfaceAlias \"" + p.inboundCard + "\" -NetworkCategory Private";
}

// With "block all incoming" set, the fix is the untick step by hand and there are no commands.
// asAdministrator is true exactly when commands exist.
ProblemFix windowsInboundFix(const ProgramFirewall& p) {
  ProblemFix fix;
  if (p.inboundDecision.blockAll)
    fix.byHand = FixByHand::UntickBlockAllIncoming;
  else
    fix.commands = netshCommands(p, true);
  fix.asAdministrator = !fix.commands.empty();
  fix.orMakePrivate = orMakeItPrivate(p);
  return fix;
}

// ufw and firewalld get their own commands. Otherwise the fix is an insert where the packet was
// dropped: an iptables rule, then an nft base chain. Failing those, it goes into the first input
// chain found, or else into "inet filter input".
std::vector<std::string> inboundFix(const DoctorFirewall& f) {
  switch (f.tool) {
    case FirewallTool::Ufw:
      // The profile comes with the package; without it ufw refuses the name.
      // ufw adds a rule after the others: in front of a user's deny it must
      // be inserted.
      return {std::string(f.inbound.place.chain.rfind("ufw-user-", 0) == 0 ? "sudo ufw insert 1 allow "
                                                                           : "sudo ufw allow ") +
              (f.ufwProfile ? "nestiq" : "9999/tcp")};
    case FirewallTool::Firewalld:
      // firewalld writes no iptables rules: a drop there is someone else's.
      if (!f.inbound.place.tool.empty()) break;
      // The zone comes from the deciding chain, and the named service is preferred to the bare
      // port when firewalld knows it.
      return firewallCmdBoth(firewalldZone(f.inbound.place),
                             f.firewalldService ? "--add-service=nestiq" : "--add-port=9999/tcp");
    default:
      break;
  }
  const FirewallPlace& place = f.inbound.place;
  if (!place.tool.empty()) return {iptablesInsert(place, "-p tcp --dport 9999 -j ACCEPT")};
  if (!place.base.empty())
    return {"sudo nft insert rule " + place.family + " " + place.table + " " + place.base + " tcp dport 9999 accept"};
  // With no place and no input chain found, this gives "sudo nft insert rule inet filter input tcp
  // dport 9999 accept".
  return {"sudo nft insert rule " + (f.inboundChain.empty() ? std::string("inet filter input") : f.inboundChain) +
          " tcp dport 9999 accept"};
}

// Has the same shape as inboundFix, for outbound UDP 9999. firewalld gets no command of its own
// here and goes on to the iptables and nft inserts.
std::string outboundFix(const DoctorFirewall& f) {
  if (f.tool == FirewallTool::Ufw)
    return f.outbound.place.chain.rfind("ufw-user-", 0) == 0 ? "sudo ufw insert 1 allow out 9999/udp"
                                                             : "sudo ufw allow out 9999/udp";
  const FirewallPlace& place = f.outbound.place;
  if (!place.tool.empty()) return iptablesInsert(place, "-p udp --dport 9999 -j ACCEPT");
  if (!place.base.empty())
    return "sudo nft insert rule " + place.family + " " + place.table + " " + place.base + " udp dport 9999 accept";
  return "sudo nft insert rule " + (f.outboundChain.empty() ? std::string("inet filter output") : f.outboundChain) +
         " udp dport 9999 accept";
}

// between goes only between parts. An empty vector gives "".
std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
  return text;
}

// The fix of a firewall problem as doctor prints it.
std::string firewallFixText(const ProblemFix& fix) {
  // The untick step replaces the commands. Otherwise the commands are joined with " && ", after
  // "as administrator: " when they need it.
  std::string text = fix.byHand == FixByHand::UntickBlockAllIncoming
                         ? "untick \"Blocks all incoming connections\" for that network in Windows Security, "
                           "Firewall & network protection"
                         : (fix.asAdministrator ? "as administrator: " : "") + joined(fix.commands, " && ");
  if (!fix.orMakePrivate.empty())
    text +=
        "; or, if that network is one you trust, set it to Private (Settings, Network & Internet, the "
        "network's properties; as administrator in PowerShell: " +
        fix.orMakePrivate + ")";
  return text;
}

// Unknown gets its own wording, so the line never reads like a verdict.
std::string firewallLine(const char* what, const FirewallJudgement& j) {
  if (j.answer == FirewallAnswer::Unknown)
    return std::string("Firewall, ") + what + ": unknown, doctor could not tell whether it gets through (" + j.why +
           ")\n";
  return std::string("Firewall, ") + what + ": " + firewallAnswerName(j.answer) + " (" + j.why + ")\n";
}

// The first of the worst answers: blocked, then unknown, then open.
std::size_t worstIndex(const std::vector<FirewallJudgement>& judgements) {
  // The strict > keeps the first of answers that are equally bad: Open, Blocked, Blocked gives 1.
  // An empty vector gives 0, so callers must not index with it then.
  std::size_t worst = 0;
  for (std::size_t i = 1; i < judgements.size(); ++i)
    if (severity(judgements[i].answer) > severity(judgements[worst].answer)) worst = i;
  return worst;
}

// Gives "address/prefix", or "-" when the card has no address.
std::string cardAddress(const net::NetworkCard& c) {
  return c.address ? dottedQuadText(*c.address) + "/" + std::to_string(c.prefixLength) : std::string("-");
}

}  // namespace

// Any role other than Dialog is called "the command".
const char* programRoleName(ProgramRole role) { return role == ProgramRole::Dialog ? "the dialog" : "the command"; }

// An empty list gives Unknown, with "nothing was judged" as its reason.
FirewallJudgement worstOf(const std::vector<FirewallJudgement>& judgements) {
  if (judgements.empty()) return {FirewallAnswer::Unknown, "nothing was judged", {}};
  return judgements[worstIndex(judgements)];
}

// A single reading is judged as a list of one.
DoctorFirewall judgeExchangeFirewall(const RulesetReading& reading, const std::vector<net::NetworkCard>& cards) {
  return judgeExchangeFirewall(std::vector<RulesetReading>{reading}, cards);
}

DoctorFirewall judgeExchangeFirewall(const std::vector<RulesetReading>& readings,
                                     const std::vector<net::NetworkCard>& cards) {
  DoctorFirewall f;
  std::vector<std::string> names;
  for (const net::NetworkCard& c : cards)
    if (c.carriesBroadcast) names.push_back(c.name);
  // With no broadcast card there is one judgement under the name "". Its reason gets no card
  // prefix.
  if (names.empty()) names.push_back("");
  std::vector<FirewallJudgement> in, out;
  for (const std::string& name : names) {
    FirewallJudgement i = judgeFirewall(readings, boxAnswerPacket(name));
    FirewallJudgement o = judgeFirewall(readings, broadcastPacket(name));
    if (!name.empty()) {
      // The card's name is put in front of the reason, as in "eth0: ...", so the worst reason kept
      // tells which card it came from.
      i.why = name + ": " + i.why;
      o.why = name + ": " + o.why;
    }
    in.push_back(std::move(i));
    out.push_back(std::move(o));
  }
  f.inbound = worstOf(in);
  f.outbound = worstOf(out);
  // The worst inbound and the worst outbound can come from different cards. names is never empty,
  // so these indexes stay in range.
  f.inboundCard = names[worstIndex(in)];
  f.outboundCard = names[worstIndex(out)];
  f.tool = toolOf(readings);
  // The chains for the fallback fix come from the first reading only, and only when it was read.
  if (!readings.empty() && readings.front().state == RulesetReading::State::Read) {
    f.inboundChain = chainAt(readings.front().ruleset, "input");
    f.outboundChain = chainAt(readings.front().ruleset, "output");
  }
  return f;
}

// The dialog is at index 0 and the command at index 1. A backslash is added unless the folder is
// empty or already ends with one: "C:\Nestiq" gives "C:\Nestiq\nestiq.exe", and an empty folder
// gives the bare names.
std::vector<ProgramFirewall> exchangePrograms(const std::string& folder) {
  const std::string dir = folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
  std::vector<ProgramFirewall> programs(2);
  programs[0].path = dir + "nestiq.exe";
  programs[0].role = ProgramRole::Dialog;
  programs[1].path = dir + "nestiq-cli.exe";
  programs[1].role = ProgramRole::Command;
  return programs;
}

// Each program is judged on each card, inbound as TCP (protocol 6) to port 9999 and outbound as
// UDP (protocol 17) to 9999. The worst result of each program is stored in that program, and the
// worst over all programs goes into f.
DoctorFirewall judgeExchangeFirewall(const winfw::Reading& reading, const std::vector<winfw::CardNetwork>& cards,
                                     std::vector<ProgramFirewall>& programs) {
  DoctorFirewall f;
  f.tool = FirewallTool::WindowsFirewall;
  std::vector<winfw::CardNetwork> judged = cards;
  // With no cards, one unnamed card is judged, so programIn and programOut always hold a value
  // before they are read below.
  if (judged.empty()) judged.push_back({});
  // Puts where in front of the reason, such as "Wi-Fi, nestiq.exe: ". Replaces worst only when the
  // new answer is strictly more severe, so the first of equally bad answers stays. Returns whether
  // it replaced, which tells the caller to record that card.
  auto keep = [](std::optional<winfw::Judgement>& worst, winfw::Judgement j, const std::string& where) {
    j.judgement.why = where + j.judgement.why;
    if (worst && severity(j.judgement.answer) <= severity(worst->judgement.answer)) return false;
    worst = std::move(j);
    return true;
  };
  std::optional<winfw::Judgement> in, out;
  for (ProgramFirewall& p : programs) {
    const std::string name = fileName(p.path);
    std::optional<winfw::Judgement> programIn, programOut;
    for (const winfw::CardNetwork& card : judged) {
      const std::string where = (card.card.empty() ? std::string() : card.card + ", ") + name + ": ";
      if (keep(programIn, winfw::judgeCard(reading, card, {true, 6, 9999, p.path}), where)) p.inboundCard = card.card;
      if (keep(programOut, winfw::judgeCard(reading, card, {false, 17, 9999, p.path}), where))
        p.outboundCard = card.card;
    }
    p.inboundDecision = *programIn;
    p.outboundDecision = *programOut;
    p.inbound = programIn->judgement;
    p.outbound = programOut->judgement;
    // The empty prefix keeps the card and program prefix already on the reason.
    if (keep(in, *programIn, "")) f.inboundCard = p.inboundCard;
    if (keep(out, *programOut, "")) f.outboundCard = p.outboundCard;
  }
  // With an empty program list nothing was kept, and f's two judgements keep their defaults.
  if (in) f.inbound = in->judgement;
  if (out) f.outbound = out->judgement;
  return f;
}

std::vector<DoctorProblem> findProblems(const DoctorFindings& d) {
  std::vector<DoctorProblem> problems;
  // Each reference is used before the next call, because emplace_back may move the problems
  // already stored.
  auto problem = [&](ProblemKind kind) -> DoctorProblem& {
    problems.emplace_back();
    problems.back().kind = kind;
    problems.back().windows = d.windows;
    return problems.back();
  };
  // Windows: each program blocked is its own problem, with its own fix.
  for (const ProgramFirewall& p : d.programs) {
    if (p.inbound.answer == FirewallAnswer::Blocked) {
      DoctorProblem& b = problem(ProblemKind::AnswerBlocked);
      b.tool = d.firewall.tool;
      b.why = p.inbound.why;
      b.card = p.inboundCard;
      b.program = p.path;
      b.role = p.role;
      b.fix = windowsInboundFix(p);
    }
    if (p.outbound.answer == FirewallAnswer::Blocked) {
      DoctorProblem& b = problem(ProblemKind::BroadcastBlocked);
      b.tool = d.firewall.tool;
      b.why = p.outbound.why;
      b.card = p.outboundCard;
      b.program = p.path;
      b.role = p.role;
      b.fix.commands = netshCommands(p, false);
      b.fix.asAdministrator = true;
    }
  }
  // This is used only without a program list. With one, each program has already reported its own
  // block.
  if (d.programs.empty() && d.firewall.inbound.answer == FirewallAnswer::Blocked) {
    DoctorProblem& b = problem(ProblemKind::AnswerBlocked);
    b.tool = d.firewall.tool;
    b.why = d.firewall.inbound.why;
    b.card = d.firewall.inboundCard;
    b.fix.commands = inboundFix(d.firewall);
  }
  if (d.programs.empty() && d.firewall.outbound.answer == FirewallAnswer::Blocked) {
    DoctorProblem& b = problem(ProblemKind::BroadcastBlocked);
    b.tool = d.firewall.tool;
    b.why = d.firewall.outbound.why;
    b.card = d.firewall.outboundCard;
    b.fix.commands = {outboundFix(d.firewall)};
  }
  if (d.port.known && !d.port.free) {
    DoctorProblem& held = problem(ProblemKind::PortHeld);
    held.pid = d.port.pid;
    held.processName = d.port.name;
    // A known pid gives a close command. Without one, only the command that names the holder is
    // given.
    if (d.port.pid) {
      held.fix.byHand = FixByHand::CloseProgram;
      held.fix.commands = {(d.windows ? "taskkill /PID " : "kill ") + std::to_string(*d.port.pid)};
    } else {
      held.fix.tellsMore = d.port.unseenNamedBy;
    }
  }
  // Reservation is reported only when the port is free. A held port is reported as held.
  if (d.port.known && d.port.free && d.port.reserved) {
    DoctorProblem& kept = problem(ProblemKind::PortReserved);
    kept.fix.tellsMore = "netsh int ipv4 show excludedportrange protocol=tcp";
    kept.fix.commands = {"net stop winnat",
                         "netsh int ipv4 add excludedportrange protocol=tcp startport=9999 numberofports=1",
                         "net start winnat"};
    kept.fix.asAdministrator = true;
  }
  if (d.cardsListed) {
    bool anyBroadcast = false;
    for (const net::NetworkCard& c : d.cards) anyBroadcast = anyBroadcast || c.carriesBroadcast;
    // With no broadcast card, the Ethernet and Wi-Fi cards that are down are listed, and the first
    // one gets the command to bring it up. With none down, the step is to connect by hand.
    if (!anyBroadcast) {
      DoctorProblem& none = problem(ProblemKind::NoBroadcastCard);
      for (const net::NetworkCard& c : d.cards)
        if (!c.up && (c.kind == CardKind::Ethernet || c.kind == CardKind::Wifi)) none.cardsDown.push_back(c.name);
      if (none.cardsDown.empty()) {
        none.fix.byHand = FixByHand::ConnectToBoxNetwork;
      } else {
        none.card = none.cardsDown.front();
        none.fix.commands = {d.windows ? "netsh interface set interface name=\"" + none.card + "\" admin=enabled"
                                       : "sudo ip link set " + none.card + " up"};
        none.fix.asAdministrator = d.windows;
      }
    }
    for (const net::NetworkCard& c : d.cards) {
      // Each broadcast card without carrier is a problem of its own.
      if (c.carriesBroadcast && !c.carrier) {
        DoctorProblem& unplugged = problem(ProblemKind::CardWithoutLink);
        unplugged.card = c.name;
        unplugged.cardKind = c.kind;
        unplugged.fix.byHand = FixByHand::PlugCable;
      }
      // Applies when the card the form starts from holds the default route and is a tunnel or a
      // bridge.
      if (c.prefill && c.defaultRoute && (c.kind == CardKind::Tunnel || c.kind == CardKind::Bridge)) {
        DoctorProblem& form = problem(ProblemKind::FormOnTunnel);
        form.card = c.name;
        form.cardKind = c.kind;
        form.fix.byHand = FixByHand::GiveMaskAndGateway;
      }
    }
  }
  return problems;
}

// Sorts by the pair (is the command program, kind). stable_sort keeps findProblems' order among
// equal ranks. A problem with no role does not equal Command, so it ranks with the dialog's.
std::vector<DoctorProblem> likeliestFirst(std::vector<DoctorProblem> problems) {
  // nestiq-cli.exe's own rules do not keep the dialog's box from answering.
  auto rank = [](const DoctorProblem& p) {
    return std::pair(p.role == ProgramRole::Command, static_cast<int>(p.kind));
  };
  std::stable_sort(problems.begin(), problems.end(),
                   [&](const DoctorProblem& a, const DoctorProblem& b) { return rank(a) < rank(b); });
  return problems;
}

std::string problemText(const DoctorProblem& p) {
  const std::string port = std::to_string(p.port);
  switch (p.kind) {
    case ProblemKind::AnswerBlocked:
      // With a role, the text names the program and its role. Without one, it gives only the
      // direction and port.
      return "The firewall blocks the box's answer" +
             (p.role ? " to " + fileName(p.program) + " (" + programRoleName(*p.role) + ", " : std::string(" (")) +
             "inbound TCP " + port + "): " + p.why + ". Fix: " + firewallFixText(p.fix);
    case ProblemKind::BroadcastBlocked:
      return "The firewall blocks the broadcast" +
             (p.role ? " of " + fileName(p.program) + " (" + programRoleName(*p.role) + ", " : std::string(" (")) +
             "outbound UDP " + port + "): " + p.why + ". Fix: " + firewallFixText(p.fix);
    case ProblemKind::PortHeld:
      // Without a pid, the wording depends on the platform: Windows does not name the process,
      // elsewhere it belongs to another user.
      if (p.pid)
        return "TCP port " + port + " is held by " +
               (p.processName.empty() ? std::string("a process") : p.processName) + " (pid " + std::to_string(*p.pid) +
               "): close that program, or: " + joined(p.fix.commands, " && ");
      return "TCP port " + port + " is held by " +
             (p.windows ? "a process the system does not name: " + p.fix.tellsMore + " gives its pid"
                        : "a process of another user: " + p.fix.tellsMore + " names it");
    case ProblemKind::PortReserved:
      return "TCP port " + port +
             " is kept by Windows for itself (a port range set aside for Hyper-V, WSL2 or Docker): no program can "
             "listen on it, whatever holds it. " +
             p.fix.tellsMore + " lists the ranges. Fix, as administrator: " + joined(p.fix.commands, " && ");
    case ProblemKind::NoBroadcastCard:
      // No commands means the by-hand case, where no card was down.
      if (p.fix.commands.empty()) return "No card can carry the broadcast: connect this PC to the box's network";
      return "No card can carry the broadcast: bring one up, e.g. " +
             std::string(p.fix.asAdministrator ? "as administrator: " : "") + joined(p.fix.commands, " && ") +
             " (down: " + joined(p.cardsDown, ", ") + ")";
    case ProblemKind::CardWithoutLink:
      return "Card " + p.card + " carries the broadcast but has no link: plug its cable in";
    case ProblemKind::FormOnTunnel:
      return "The form starts from " + p.card + " (" + cardKindName(p.cardKind) +
             "), which holds the default route: give the box's mask and gateway yourself (--mask, --gateway), and "
             "pick the box's card with --interface";
  }
  return {};
}

// The texts keep findProblems' order.
std::vector<std::string> doctorProblems(const DoctorFindings& d) {
  std::vector<std::string> problems;
  for (const DoctorProblem& p : findProblems(d)) problems.push_back(problemText(p));
  return problems;
}

std::string doctorJson(const DoctorFindings& d, const std::vector<std::string>& problems) {
  JsonObject out;
  // "cards" is null when the cards could not be listed, and otherwise an array built the same way
  // as in show.
  if (d.cardsListed) {
    std::string list = "[";
    for (const net::NetworkCard& c : d.cards) {
      JsonObject o;
      o.add("name", c.name);
      if (c.address)
        o.add("address", dottedQuadText(*c.address)).add("prefix", static_cast<long long>(c.prefixLength));
      else
        o.addNull("address").addNull("prefix");
      o.add("kind", cardKindName(c.kind))
          .add("up", c.up)
          .add("carrier", c.carrier)
          .add("broadcast", c.carriesBroadcast)
          .add("default_route", c.defaultRoute)
          .add("prefill", c.prefill);
      list += (list.size() > 1 ? "," : "") + o.text();
    }
    out.addRaw("cards", list + "]");
  } else {
    out.addNull("cards");
  }
  JsonObject port;
  // "free" and "reserved" are null when the port is unknown. "holder" is an object only when the
  // port is known to be held.
  if (d.port.known)
    port.add("free", d.port.free).add("reserved", d.port.reserved);
  else
    port.addNull("free").addNull("reserved");
  if (d.port.known && !d.port.free) {
    JsonObject holder;
    if (d.port.pid)
      holder.add("pid", static_cast<long long>(*d.port.pid));
    else
      holder.addNull("pid");
    if (d.port.name.empty())
      holder.addNull("name");
    else
      holder.add("name", d.port.name);
    port.addRaw("holder", holder.text());
  } else {
    port.addNull("holder");
  }
  out.addRaw("port", port.text());
  JsonObject fw;
  fw.add("inbound_tcp_9999", firewallAnswerName(d.firewall.inbound.answer))
      .add("outbound_udp_9999", firewallAnswerName(d.firewall.outbound.answer))
      .add("why", "inbound TCP 9999: " + d.firewall.inbound.why + "; outbound UDP 9999: " + d.firewall.outbound.why)
      .add("inbound_why", d.firewall.inbound.why)
      .add("outbound_why", d.firewall.outbound.why);
  // "programs" appears only when programs were judged one by one.
  if (!d.programs.empty()) {
    std::string programs = "[";
    for (const ProgramFirewall& p : d.programs) {
      JsonObject o;
      o.add("path", p.path)
          .add("role", programRoleName(p.role))
          .add("inbound_tcp_9999", firewallAnswerName(p.inbound.answer))
          .add("outbound_udp_9999", firewallAnswerName(p.outbound.answer))
          .add("inbound_why", p.inbound.why)
          .add("outbound_why", p.outbound.why);
      programs += (programs.size() > 1 ? "," : "") + o.text();
    }
    fw.addRaw("programs", programs + "]");
  }
  out.addRaw("firewall", fw.text());
  std::string list = "[";
  // Each problem text is escaped as a JSON string.
  for (const std::string& p : problems) list += (list.size() > 1 ? "," : "") + jsonString(p);
  out.addRaw("problems", list + "]");
  return out.text();
}

std::string doctorSummary(const DoctorFindings& d) {
  // Each card line pads the name to 16 columns and the address to 19, with one space when either
  // is longer: "eth0" gets 12 spaces.
  std::string text = firewallLine("inbound TCP 9999 (the box's answer)", d.firewall.inbound);
  text += firewallLine("outbound UDP 9999 (the broadcast)", d.firewall.outbound);
  // Windows judges each program on its own: say which one is which.
  for (const ProgramFirewall& p : d.programs)
    text += "  " + p.path + " (" + programRoleName(p.role) + "): inbound " + firewallAnswerName(p.inbound.answer) +
            ", outbound " + firewallAnswerName(p.outbound.answer) + "\n";
  if (!d.cardsListed) return text + "Cards: cannot be listed\n";
  text += "Cards:\n";
  for (const net::NetworkCard& c : d.cards) {
    text += "  " + c.name + std::string(c.name.size() < 16 ? 16 - c.name.size() : 1, ' ') + cardAddress(c) +
            std::string(cardAddress(c).size() < 19 ? 19 - cardAddress(c).size() : 1, ' ') + cardKindName(c.kind);
    text += c.up ? ", up" : ", down";
    // "no link" is shown only for cards that are up. A down card is already marked down.
    if (c.up && !c.carrier) text += ", no link";
    if (c.carriesBroadcast) text += ", broadcast";
    if (c.defaultRoute) text += ", default route";
    if (c.prefill) text += ", form";
    text += "\n";
  }
  return text;
}

std::string doctorText(const DoctorFindings& d, const std::vector<std::string>& problems) {
  std::string text = doctorSummary(d);
  // The port line's cases in order: unknown, free but reserved, free, held.
  if (!d.port.known)
    text += "TCP port 9999: cannot be told on this system\n";
  else if (d.port.free && d.port.reserved)
    text += "TCP port 9999: kept by the system, no program may listen on it\n";
  else if (d.port.free)
    text += "TCP port 9999: free\n";
  else
    text += "TCP port 9999: held by " + (d.port.name.empty() ? std::string("an unseen process") : d.port.name) +
            (d.port.pid ? " (pid " + std::to_string(*d.port.pid) + ")" : std::string()) + "\n";
  std::string unjudged;
  // Directions left Unknown are collected, so they are named even when problems are listed too.
  if (d.firewall.inbound.answer == FirewallAnswer::Unknown) unjudged = "the box's answer (inbound TCP 9999)";
  if (d.firewall.outbound.answer == FirewallAnswer::Unknown)
    unjudged += (unjudged.empty() ? "" : " and ") + std::string("the broadcast (outbound UDP 9999)");
  if (!problems.empty()) {
    text += "Problems:\n";
    for (const std::string& p : problems) text += "  - " + p + "\n";
  }
  // An unknown is not a clean bill: say what was not judged, never "no problem".
  if (!unjudged.empty())
    text += "Not judged: whether the firewall lets " + unjudged +
            " through; see the reason above. Try the exchange, or read the rule named.\n";
  else if (problems.empty())
    text += "No problem found.\n";
  return text;
}

// Problems take precedence. Without any, a direction that is not Open gives DOCTOR_UNJUDGED. Only
// both directions Open give 0.
int doctorExitStatus(const DoctorFindings& d, const std::vector<std::string>& problems) {
  if (!problems.empty()) return DOCTOR_PROBLEM;
  if (d.firewall.inbound.answer != FirewallAnswer::Open || d.firewall.outbound.answer != FirewallAnswer::Open)
    return DOCTOR_UNJUDGED;
  return 0;
}

}  // namespace diagnosis
