/*
 * Puts doctor's findings and problems into French for the network diagnosis: facts about the
 * cards, the port and the firewall, the problems with their steps and commands, and a conclusion.
 * networkDiagnosisFr builds the structured result from DoctorFindings by running findProblems,
 * then likeliestFirst, then problemFr on each problem. networkDiagnosisTextFr lays that result out
 * as text, and timeOutNoticeFr keeps only the first problem. The helpers in the anonymous
 * namespace turn enums, cards, port state and firewall judgements into French words, and a reason
 * with no French wording stays as it is.
 */
#include "diagnosis/doctor_report_fr.h"

#include "diagnosis/reasons_fr.h"
#include "settings/dotted_quad.h"

namespace diagnosis {

namespace {

// Unknown breaks out of the switch and reads "impossible à savoir", as does any value no case
// matches.
const char* answerFr(FirewallAnswer answer) {
  switch (answer) {
    case FirewallAnswer::Open:
      return "ouvert";
    case FirewallAnswer::Blocked:
      return "bloqué";
    case FirewallAnswer::Unknown:
      break;
  }
  return "impossible à savoir";
}

// Any role other than Dialog reads "la commande".
const char* roleFr(ProgramRole role) { return role == ProgramRole::Dialog ? "l'application" : "la commande"; }

// Other, like any unmatched value, falls through to "autre".
const char* cardKindFr(CardKind kind) {
  switch (kind) {
    case CardKind::Ethernet:
      return "Ethernet";
    case CardKind::Wifi:
      return "Wi-Fi";
    case CardKind::Bridge:
      return "pont";
    case CardKind::Virtual:
      return "virtuelle";
    case CardKind::Tunnel:
      return "tunnel";
    case CardKind::Loopback:
      return "boucle locale";
    case CardKind::Other:
      break;
  }
  return "autre";
}

// A reason doctor does not know how to say in French stays as it is.
std::string reasonFr(const std::string& why) { return reasonInFrench(why).value_or(why); }

// "C:\Nestiq\nestiq.exe" -> "nestiq.exe"
std::string fileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// The separator goes in only once text is non-empty, so {"a","b"} with ", " gives "a, b", and an
// empty vector gives "".
std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
  return text;
}

// A card without an address shows "-". Otherwise it shows dottedQuadText's form of the address, a
// slash and the prefix length, for example ".../24".
std::string cardAddress(const net::NetworkCard& c) {
  return c.address ? dottedQuadText(*c.address) + "/" + std::to_string(c.prefixLength) : std::string("-");
}

// Pads to width but always adds at least one space so columns never touch: "eth0" at 16 gets 12
// spaces, a 20-character name gets 1.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

// Columns are name (16), address (19), then kind and flags. "sans liaison" is added only for a
// card that is up yet has no carrier.
std::string cardLine(const net::NetworkCard& c) {
  std::string line = padded(c.name, 16) + padded(cardAddress(c), 19) + cardKindFr(c.kind);
  line += c.up ? ", active" : ", désactivée";
  if (c.up && !c.carrier) line += ", sans liaison";
  if (c.carriesBroadcast) line += ", diffusion";
  if (c.defaultRoute) line += ", route par défaut";
  if (c.prefill) line += ", formulaire";
  return line;
}

// The answer followed by the reason in brackets, for example "bloqué (…)", with the reason in
// French where reasonInFrench knows it.
std::string firewallValue(const FirewallJudgement& j) {
  return std::string(answerFr(j.answer)) + " (" + reasonFr(j.why) + ")";
}

// Order matters: reserved is tested only when the port is free, and a held port without a pid
// means its holder could not be seen.
std::string portValue(const DoctorPort& port) {
  if (!port.known) return "impossible à savoir sur ce système";
  if (port.free && port.reserved) return "réservé par le système, aucun programme ne peut l'écouter";
  if (port.free) return "libre";
  if (!port.pid) return "occupé par un processus non identifié";
  return "occupé par " + (port.name.empty() ? std::string("un processus") : port.name) + " (pid " +
         std::to_string(*port.pid) + ")";
}

// With a role (a Windows program), the program's file name and role open the bracket, as in "… à
// nestiq-cli.exe (la commande, TCP 9999 entrant)". Without one it reads " (TCP 9999 entrant)". An
// unmatched kind gives "".
std::string whatFr(const DoctorProblem& p) {
  const std::string port = std::to_string(p.port);
  switch (p.kind) {
    case ProblemKind::AnswerBlocked:
      return "Le pare-feu bloque la réponse de la box" +
             (p.role ? " à " + fileName(p.program) + " (" + roleFr(*p.role) + ", " : std::string(" (")) + "TCP " +
             port + " entrant)";
    case ProblemKind::BroadcastBlocked:
      return "Le pare-feu bloque la diffusion" +
             (p.role ? " de " + fileName(p.program) + " (" + roleFr(*p.role) + ", " : std::string(" (")) + "UDP " +
             port + " sortant)";
    case ProblemKind::PortHeld:
      // Without a pid, the wording depends on the windows flag: a process the system does not
      // name, or one of another user.
      if (p.pid)
        return "Le port TCP " + port + " est occupé par " +
               (p.processName.empty() ? std::string("un processus") : p.processName) + " (pid " +
               std::to_string(*p.pid) + ")";
      return "Le port TCP " + port + " est occupé par " +
             (p.windows ? "un processus que le système ne nomme pas" : "un processus d'un autre utilisateur");
    case ProblemKind::PortReserved:
      return "Windows réserve le port TCP " + port +
             " pour lui-même (une plage de ports mise de côté pour Hyper-V, WSL2 ou Docker) : aucun programme ne "
             "peut l'écouter";
    case ProblemKind::NoBroadcastCard:
      return "Aucune carte ne peut porter la diffusion" +
             (p.cardsDown.empty() ? std::string() : " (désactivées : " + joined(p.cardsDown, ", ") + ")");
    case ProblemKind::CardWithoutLink:
      return "La carte " + p.card + " porte la diffusion mais n'a pas de liaison";
    case ProblemKind::FormOnTunnel:
      return "Le formulaire part de " + p.card + " (" + cardKindFr(p.cardKind) + "), qui porte la route par défaut";
  }
  return {};
}

// The line that fixes it: by hand, or the commands as typed.
std::string solutionFr(const DoctorProblem& p) {
  // The commands are joined as they are typed, on one line with " && " between them.
  const std::string commands = joined(p.fix.commands, " && ");
  // Each fix by hand returns its own sentence before the commands are looked at. Only CloseProgram
  // also appends them, as the alternative after "ou".
  switch (p.fix.byHand) {
    case FixByHand::UntickBlockAllIncoming:
      return "Solution : décochez \"Bloque toutes les connexions entrantes\" pour ce réseau dans Sécurité Windows, "
             "Pare-feu et protection du réseau";
    case FixByHand::CloseProgram:
      return "Solution : fermez ce programme, ou : " + commands;
    case FixByHand::ConnectToBoxNetwork:
      return "Solution : reliez ce PC au réseau de la box (câble ou Wi-Fi)";
    case FixByHand::PlugCable:
      return "Solution : branchez son câble";
    case FixByHand::GiveMaskAndGateway:
      return "Solution : saisissez vous-même le masque et la passerelle de la box, et choisissez la carte de la box "
             "(nestiq-cli : --mask, --gateway, --interface)";
    case FixByHand::None:
      break;
  }
  // With no fix by hand and no commands there is no solution line, so problemFr adds no step for
  // it.
  if (commands.empty()) return {};
  // For NoBroadcastCard the commands bring up one card among several, so the line says "par
  // exemple".
  if (p.kind == ProblemKind::NoBroadcastCard)
    return std::string("Solution : activez-en une, par exemple") + (p.fix.asAdministrator ? " en administrateur" : "") +
           " : " + commands;
  return std::string("Solution") + (p.fix.asAdministrator ? ", en administrateur" : "") + " : " + commands;
}

}  // namespace

// Steps run in a fixed order: tellsMore, then the solution, then orMakePrivate. commands gets the
// joined fix only when there is one, so steps and commands need not line up by index.
ProblemFr problemFr(const DoctorProblem& p) {
  ProblemFr f;
  f.kind = p.kind;
  f.what = whatFr(p);
  if (p.kind == ProblemKind::AnswerBlocked || p.kind == ProblemKind::BroadcastBlocked) f.why = reasonFr(p.why);
  if (!p.fix.tellsMore.empty()) {
    // The label follows the problem: the reserved ranges for PortReserved, the holder's pid on
    // Windows, and otherwise the holder's name.
    f.steps.push_back(p.kind == ProblemKind::PortReserved ? "Pour voir les plages réservées : " + p.fix.tellsMore
                      : p.windows                         ? "Pour avoir son pid : " + p.fix.tellsMore
                                                          : "Pour le nommer : " + p.fix.tellsMore);
    f.commands.push_back(p.fix.tellsMore);
  }
  if (std::string solution = solutionFr(p); !solution.empty()) {
    f.steps.push_back(std::move(solution));
    if (!p.fix.commands.empty()) f.commands.push_back(joined(p.fix.commands, " && "));
  }
  // The text of orMakePrivate is shown after "PowerShell :" and is also kept as a command of its
  // own.
  if (!p.fix.orMakePrivate.empty()) {
    f.steps.push_back(
        "Ou, si ce réseau est de confiance, passez-le en réseau privé dans Paramètres, Réseau et Internet, "
        "propriétés du réseau, ou en administrateur dans PowerShell : " +
        p.fix.orMakePrivate);
    f.commands.push_back(p.fix.orMakePrivate);
  }
  return f;
}

// Cards are listed only when cardsListed is set. Every broadcast card is joined with ", ", while
// the form card is the last card with prefill set.
NetworkDiagnosisFr networkDiagnosisFr(const DoctorFindings& d) {
  NetworkDiagnosisFr r;
  if (d.cardsListed) {
    std::string broadcast, form;
    for (const net::NetworkCard& c : d.cards) {
      if (c.carriesBroadcast) broadcast += (broadcast.empty() ? "" : ", ") + c.name + " (" + cardAddress(c) + ")";
      if (c.prefill) form = c.name + " (" + cardAddress(c) + ")";
      r.cards.push_back(cardLine(c));
    }
    r.facts.push_back({"Cartes par lesquelles part la diffusion", broadcast.empty() ? "aucune" : broadcast});
    r.facts.push_back({"Carte de départ du formulaire", form.empty() ? "aucune" : form});
  } else {
    r.facts.push_back({"Cartes", "impossible de les lister"});
  }
  r.facts.push_back({"Port TCP 9999", portValue(d.port)});
  r.facts.push_back({"Pare-feu, réponse de la box (TCP 9999 entrant)", firewallValue(d.firewall.inbound)});
  r.facts.push_back({"Pare-feu, diffusion (UDP 9999 sortant)", firewallValue(d.firewall.outbound)});
  // Windows judges each program on its own: say which one is which.
  for (const ProgramFirewall& p : d.programs)
    r.facts.push_back(
        {"Pare-feu pour " + p.path + " (" + roleFr(p.role) + ")",
         std::string("entrant ") + answerFr(p.inbound.answer) + ", sortant " + answerFr(p.outbound.answer)});
  // The problems are found again from the findings here, likeliest first, rather than taken from a
  // caller.
  for (const DoctorProblem& p : likeliestFirst(findProblems(d))) r.problems.push_back(problemFr(p));

  // Both directions unknown give "… entrant) et la diffusion …". When there are problems and both
  // directions were judged, the conclusion stays empty and the problems speak for themselves.
  std::string unjudged;
  if (d.firewall.inbound.answer == FirewallAnswer::Unknown) unjudged = "la réponse de la box (TCP 9999 entrant)";
  if (d.firewall.outbound.answer == FirewallAnswer::Unknown)
    unjudged += (unjudged.empty() ? "" : " et ") + std::string("la diffusion (UDP 9999 sortant)");
  // An unknown is not a clean bill: say what was not judged, never "no problem".
  if (!unjudged.empty())
    r.conclusion = "Non vérifié : si le pare-feu laisse passer " + unjudged +
                   " ; voir la raison plus haut. Essayez l'échange, ou lisez la règle indiquée.";
  else if (r.problems.empty())
    r.conclusion = "Aucun problème trouvé.";
  return r;
}

// Facts come as "label : value", cards are indented two spaces, and problems are numbered from 1
// with their steps indented five.
std::string networkDiagnosisTextFr(const DoctorFindings& d) {
  const NetworkDiagnosisFr r = networkDiagnosisFr(d);
  std::string text;
  for (const FactFr& f : r.facts) text += f.label + " : " + f.value + "\n";
  if (!r.cards.empty()) {
    text += "Cartes :\n";
    for (const std::string& line : r.cards) text += "  " + line + "\n";
  }
  if (!r.problems.empty()) {
    text += "Problèmes, le plus probable d'abord :\n";
    for (std::size_t i = 0; i < r.problems.size(); ++i) {
      const ProblemFr& p = r.problems[i];
      text += "  " + std::to_string(i + 1) + ". " + p.what + (p.why.empty() ? "" : " : " + p.why) + ".\n";
      for (const std::string& step : p.steps) text += "     " + step + "\n";
    }
  }
  if (!r.conclusion.empty()) text += r.conclusion + "\n";
  return text;
}

// Returns nothing when no problem is found. Otherwise it states only the likeliest problem and
// offers the full diagnosis.
std::optional<std::string> timeOutNoticeFr(const DoctorFindings& d) {
  const std::vector<DoctorProblem> problems = likeliestFirst(findProblems(d));
  if (problems.empty()) return std::nullopt;
  const ProblemFr first = problemFr(problems.front());
  // "Le pare-feu…" goes on after a colon as "le pare-feu…"; "Windows" stays a name.
  std::string cause = first.what;
  // Only an ASCII capital is lowercased, and text starting with "Windows" is left alone: "Le
  // pare-feu…" becomes "le pare-feu…", and "Aucune…" becomes "aucune…".
  if (cause.rfind("Windows", 0) != 0 && !cause.empty() && cause[0] >= 'A' && cause[0] <= 'Z')
    cause[0] = static_cast<char>(cause[0] - 'A' + 'a');
  std::string notice = "Cause probable : " + cause + ".\n";
  // The first step is the default (for example a "Pour voir…" line), and the first step starting
  // with "Solution" replaces it.
  std::string step = first.steps.empty() ? std::string() : first.steps.front();
  for (const std::string& s : first.steps)
    if (s.rfind("Solution", 0) == 0) {
      step = s;
      break;
    }
  if (!step.empty()) notice += step + "\n";
  // The question is always added, even when no step was found.
  return notice + "Ouvrir le diagnostic réseau ?";
}

}  // namespace diagnosis
