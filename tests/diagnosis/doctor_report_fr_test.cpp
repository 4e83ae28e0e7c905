// The diagnosis in French for the dialog: the report on representative
// PCs, key lines exactly; the notice after a time-out, there exactly when a
// problem is found; the likeliest cause first.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "diagnosis/doctor_report_fr.h"
#include "diagnosis/firewall_without_root.h"
#include "diagnosis/iptables_save.h"

namespace {

using diagnosis::DoctorFindings;
using diagnosis::ProblemKind;

net::NetworkCard card(const char* name, std::uint32_t address, CardKind kind = CardKind::Ethernet) {
  net::NetworkCard c;
  c.name = name;
  c.kind = kind;
  c.address = address;
  c.prefixLength = 24;
  // One chained assignment sets all three flags true.
  c.up = c.carrier = c.carriesBroadcast = true;
  return c;
}

// A Linux PC: eth0 carries the broadcast and the form starts from it; port 9999 free.
DoctorFindings linuxPc(const std::vector<RulesetReading>& readings) {
  // The firewall is judged from the readings and the cards as they are at this call. A caller that
  // changes the cards afterwards changes what the report lists, but not what the firewall was
  // judged on, unless it judges again.
  DoctorFindings d;
  d.cardsListed = true;
  d.cards = {card("eth0", 0xc0a8010au)};
  // These two flags are what the all_open case expects to read as "route par défaut, formulaire"
  // on eth0's line.
  d.cards[0].prefill = d.cards[0].defaultRoute = true;
  // port.free keeps its default, which all_open expects to read as "libre". Cases that need a held
  // port set it to false afterwards.
  d.port.known = true;
  d.firewall = diagnosis::judgeExchangeFirewall(readings, d.cards);
  return d;
}

// Parses iptables-save text as if it came from iptables-nft. That label and the table name then
// show up in the reasons, as in "(iptables-nft, table filter)". The parse result is dereferenced,
// so only text that parses belongs here.
RulesetReading saved(const char* text) {
  std::string error;
  RulesetReading r;
  r.state = RulesetReading::State::Read;
  r.ruleset = *ipt::parseSave(text, "iptables-nft", error);
  return r;
}

// A reading in the NoRuleset state is what the cases expect to be judged open, with the reason
// "aucun jeu de règles".
RulesetReading noRuleset() {
  RulesetReading r;
  r.state = RulesetReading::State::NoRuleset;
  return r;
}

// What a user who is not root is told: nft's refusal, then what any user sees.
RulesetReading notRoot() {
  // No state is set: only needsRoot and the failure text from withoutRootReason. The
  // unknown_firewall_without_root case expects the pair passed here to read as ufw enabled
  // (ENABLED=yes in /etc/ufw/ufw.conf) and firewalld not running, after nft's refusal.
  RulesetReading r;
  r.needsRoot = true;
  r.failure = diagnosis::withoutRootReason(
      "the nftables rule set can only be read as root (Operation not permitted (you must be root))",
      {"ENABLED=yes\n", false});
  return r;
}

// ufw as installed: everything inbound dropped but what its chains allow.
const char* const UFW_DEFAULT =
    "*filter\n:INPUT DROP [0:0]\n:FORWARD DROP [0:0]\n:OUTPUT ACCEPT [0:0]\n:ufw-before-input - [0:0]\n"
    ":ufw-user-input - [0:0]\n-A INPUT -j ufw-before-input\n-A ufw-before-input -i lo -j ACCEPT\n"
    "-A ufw-before-input -j ufw-user-input\nCOMMIT\n";

// ufwProfile is set after judging, so it changes only the printed command and not the answer. With
// it, the expected command is "sudo ufw allow nestiq" rather than a port rule.
DoctorFindings linuxUfwBlocking() {
  DoctorFindings d = linuxPc({saved(UFW_DEFAULT)});
  d.firewall.ufwProfile = true;
  return d;
}

// Protocol 6 is TCP's IP protocol number. An empty application or empty ports leaves the rule
// unrestricted there, as the port-only and program-only rules in these cases use it. allow false
// makes it a block rule.
winfw::Rule rule(const char* name, const char* application, const char* ports, bool allow) {
  winfw::Rule r;
  r.name = name;
  r.protocol = 6;
  r.application = application;
  r.localPorts = ports;
  r.allow = allow;
  return r;
}

// nestiq.exe and nestiq-cli.exe in C:\Nestiq; Ethernet on a Private network, Wi-Fi on a Public one.
DoctorFindings windowsPc(std::vector<winfw::Rule> rules, std::vector<winfw::CardNetwork> networks,
                         bool publicBlocksAll = false) {
  winfw::Reading r;
  // Every profile starts from the same state. Only the public profile's blockAllInbound is then
  // varied, by the third argument.
  r.domain = r.privateProfile = r.publicProfile = winfw::ProfileState{true, false, false, true};
  r.publicProfile.blockAllInbound = publicBlocksAll;
  r.rulesRead = r.networksRead = true;
  r.rules = std::move(rules);
  // Card networks point at these keys: "{A}" is a private network and "{B}" a public one. The
  // judgement is expected to use that category to choose the profile.
  r.adapterProfiles = {{"{A}", winfw::PRIVATE}, {"{B}", winfw::PUBLIC}};
  DoctorFindings d;
  d.windows = true;
  // The expected report lines show this as C:\Nestiq\nestiq.exe (l'application) and
  // C:\Nestiq\nestiq-cli.exe (la commande).
  d.programs = diagnosis::exchangePrograms("C:\\Nestiq");
  d.cardsListed = true;
  // Each network's card name becomes a listed card. They all share one address, since only the
  // names appear in the Windows cases' expected text.
  for (const winfw::CardNetwork& n : networks) d.cards.push_back(card(n.card.c_str(), 0xc0a8010au));
  d.port.known = true;
  // The Windows judgement takes the reading, the card networks and the program paths, not d.cards.
  d.firewall = diagnosis::judgeExchangeFirewall(r, networks, d.programs);
  return d;
}

// Windows made a block rule for nestiq.exe when its prompt was cancelled.
DoctorFindings windowsBlockingNestiq() {
  // The port rule allows TCP 9999, yet the block rule for nestiq.exe is expected to win. Its
  // expected remedy deletes that rule and then adds an allow rule with profile=private, because
  // Ethernet is on "{A}".
  return windowsPc({rule("Nestiq port", "", "9999", true), rule("nestiq.exe", "C:\\Nestiq\\nestiq.exe", "", false)},
                   {{"Ethernet", "{A}"}});
}

// With both a pid and a name, the report names the holder and offers "kill 4242".
DoctorFindings portHeld() {
  DoctorFindings d = linuxPc({noRuleset()});
  d.port.free = false;
  d.port.pid = 4242;
  d.port.name = "skype";
  return d;
}

// Both directions are expected as "impossible à savoir" with the reason, and no notice is given.
DoctorFindings unknownWithoutRoot() { return linuxPc({notRoot()}); }

// The port is held but neither pid nor name is known. The expected text says the process is
// unidentified and belongs to another user, and it points at sudo to name it.
DoctorFindings heldByAnotherUserWithoutRoot() {
  DoctorFindings d = unknownWithoutRoot();
  d.port.free = false;
  return d;
}

// wlan0 is added after linuxPc judged the firewall, so the firewall reasons still name only eth0.
// wlan0 still gets its own line in the card list.
DoctorFindings allOpen() {
  DoctorFindings d = linuxPc({noRuleset()});
  d.cards.push_back(card("wlan0", 0x0a000005u, CardKind::Wifi));
  return d;
}

// Matches whole lines only, so an expected line that is just a prefix of a longer report line does
// not count.
bool hasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

// lines must each be a whole report line, and absent are substrings found nowhere. An empty notice
// means timeOutNoticeFr must return nothing.
struct ReportCase {
  const char* name;
  std::function<DoctorFindings()> findings;
  std::vector<std::string> lines;   // each a whole line of the report
  std::vector<std::string> absent;  // in no line of it
  std::optional<std::string> notice;
};
// Lets gtest print a failing case by its name instead of the bytes of the struct, which holds a
// std::function.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class FrenchReport : public testing::TestWithParam<ReportCase> {};

TEST_P(FrenchReport, SaysWhatItFoundAndWhatFixesIt) {
  const ReportCase& c = GetParam();
  // findings is called once per run, so each case builds fresh findings.
  const DoctorFindings d = c.findings();
  const std::string text = diagnosis::networkDiagnosisTextFr(d);
  for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(text, line)) << line << "\nnot in:\n" << text;
  for (const std::string& part : c.absent) EXPECT_EQ(text.find(part), std::string::npos) << part << "\nin:\n" << text;
  // Compares the optional as a whole: a case expecting nullopt fails if any notice is returned,
  // and the other way round.
  EXPECT_EQ(diagnosis::timeOutNoticeFr(d), c.notice);
}

// Each case name becomes the test's name, so it must hold only letters, digits and underscores, as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Pcs, FrenchReport,
    testing::Values(
        ReportCase{"linux_ufw_blocking",
                   linuxUfwBlocking,
                   {"Pare-feu, réponse de la box (TCP 9999 entrant) : bloqué (eth0 : politique DROP de la chaîne "
                    "INPUT (iptables-nft, table filter))",
                    "Pare-feu, diffusion (UDP 9999 sortant) : ouvert (eth0 : politique ACCEPT de la chaîne OUTPUT "
                    "(iptables-nft, table filter))",
                    "  1. Le pare-feu bloque la réponse de la box (TCP 9999 entrant) : eth0 : politique DROP de la "
                    "chaîne INPUT (iptables-nft, table filter).",
                    "     Solution : sudo ufw allow nestiq"},
                   {"Aucun problème", "Non vérifié"},
                   "Cause probable : le pare-feu bloque la réponse de la box (TCP 9999 entrant).\n"
                   "Solution : sudo ufw allow nestiq\n"
                   "Ouvrir le diagnostic réseau ?"},
        ReportCase{"windows_blocking_nestiq_exe",
                   windowsBlockingNestiq,
                   {"Pare-feu, réponse de la box (TCP 9999 entrant) : bloqué (Ethernet, nestiq.exe : réseau privé : "
                    "règle de blocage \"nestiq.exe\" (profil privé))",
                    "Pare-feu pour C:\\Nestiq\\nestiq.exe (l'application) : entrant bloqué, sortant ouvert",
                    "Pare-feu pour C:\\Nestiq\\nestiq-cli.exe (la commande) : entrant ouvert, sortant ouvert",
                    "  1. Le pare-feu bloque la réponse de la box à nestiq.exe (l'application, TCP 9999 entrant) : "
                    "Ethernet, nestiq.exe : réseau privé : règle de blocage \"nestiq.exe\" (profil privé).",
                    "     Solution, en administrateur : netsh advfirewall firewall delete rule name=\"nestiq.exe\" "
                    "dir=in program=\"C:\\Nestiq\\nestiq.exe\" && netsh advfirewall firewall add rule name=\"Nestiq "
                    "(nestiq.exe)\" dir=in action=allow program=\"C:\\Nestiq\\nestiq.exe\" protocol=TCP "
                    "localport=9999 profile=private"},
                   {"  2. ", "sudo"},
                   "Cause probable : le pare-feu bloque la réponse de la box à nestiq.exe (l'application, TCP 9999 "
                   "entrant).\n"
                   "Solution, en administrateur : netsh advfirewall firewall delete rule name=\"nestiq.exe\" dir=in "
                   "program=\"C:\\Nestiq\\nestiq.exe\" && netsh advfirewall firewall add rule name=\"Nestiq "
                   "(nestiq.exe)\" dir=in action=allow program=\"C:\\Nestiq\\nestiq.exe\" protocol=TCP "
                   "localport=9999 profile=private\n"
                   "Ouvrir le diagnostic réseau ?"},
        // The setting, not a rule, and the network's category as the other way.
        ReportCase{"windows_public_network_blocking_all_incoming",
                   [] {
                     // The port rule exists, but Wi-Fi is on the public "{B}" network, whose
                     // profile blocks all incoming connections. Unticking that setting is expected
                     // first, with moving the network to Private as the other way.
                     return windowsPc({rule("Nestiq port", "", "9999", true)}, {{"Wi-Fi", "{B}"}}, true);
                   },
                   {"  1. Le pare-feu bloque la réponse de la box à nestiq.exe (l'application, TCP 9999 entrant) : "
                    "Wi-Fi, nestiq.exe : réseau public : le profil public bloque toutes les connexions entrantes.",
                    "     Solution : décochez \"Bloque toutes les connexions entrantes\" pour ce réseau dans Sécurité "
                    "Windows, Pare-feu et protection du réseau",
                    "     Ou, si ce réseau est de confiance, passez-le en réseau privé dans Paramètres, Réseau et "
                    "Internet, propriétés du réseau, ou en administrateur dans PowerShell : Set-NetConnectionProfile "
                    "-InterfaceAlias \"Wi-Fi\" -NetworkCategory Private"},
                   {},
                   "Cause probable : le pare-feu bloque la réponse de la box à nestiq.exe (l'application, TCP 9999 "
                   "entrant).\n"
                   "Solution : décochez \"Bloque toutes les connexions entrantes\" pour ce réseau dans Sécurité "
                   "Windows, Pare-feu et protection du réseau\n"
                   "Ouvrir le diagnostic réseau ?"},
        ReportCase{"port_held",
                   portHeld,
                   {"Port TCP 9999 : occupé par skype (pid 4242)",
                    "Pare-feu, réponse de la box (TCP 9999 entrant) : ouvert (eth0 : aucun jeu de règles)",
                    "  1. Le port TCP 9999 est occupé par skype (pid 4242).",
                    "     Solution : fermez ce programme, ou : kill 4242"},
                   {"Aucun problème"},
                   "Cause probable : le port TCP 9999 est occupé par skype (pid 4242).\n"
                   "Solution : fermez ce programme, ou : kill 4242\n"
                   "Ouvrir le diagnostic réseau ?"},
        // Not judged is said with its reason, and is no clean bill.
        ReportCase{"unknown_firewall_without_root",
                   unknownWithoutRoot,
                   {"Pare-feu, réponse de la box (TCP 9999 entrant) : impossible à savoir (eth0 : seul root peut "
                    "lire le jeu de règles nftables (Operation not permitted (you must be root)) ; ufw est activé "
                    "(ENABLED=yes dans /etc/ufw/ufw.conf) ; firewalld n'est pas lancé ; sudo nestiq-cli doctor lit "
                    "les règles elles-mêmes)",
                    "Pare-feu, diffusion (UDP 9999 sortant) : impossible à savoir (eth0 : seul root peut lire le jeu "
                    "de règles nftables (Operation not permitted (you must be root)) ; ufw est activé (ENABLED=yes "
                    "dans /etc/ufw/ufw.conf) ; firewalld n'est pas lancé ; sudo nestiq-cli doctor lit les règles "
                    "elles-mêmes)",
                    "Non vérifié : si le pare-feu laisse passer la réponse de la box (TCP 9999 entrant) et la "
                    "diffusion (UDP 9999 sortant) ; voir la raison plus haut. Essayez l'échange, ou lisez la règle "
                    "indiquée."},
                   {"Aucun problème", "Problèmes"},
                   std::nullopt},
        ReportCase{"held_by_another_user_without_root",
                   heldByAnotherUserWithoutRoot,
                   {"Port TCP 9999 : occupé par un processus non identifié",
                    "  1. Le port TCP 9999 est occupé par un processus d'un autre utilisateur.",
                    "     Pour le nommer : sudo nestiq-cli doctor"},
                   {"Aucun problème"},
                   "Cause probable : le port TCP 9999 est occupé par un processus d'un autre utilisateur.\n"
                   "Pour le nommer : sudo nestiq-cli doctor\n"
                   "Ouvrir le diagnostic réseau ?"},
        ReportCase{"all_open",
                   allOpen,
                   {"Cartes par lesquelles part la diffusion : eth0 (192.168.1.10/24), wlan0 (10.0.0.5/24)",
                    "Carte de départ du formulaire : eth0 (192.168.1.10/24)", "Port TCP 9999 : libre",
                    "Pare-feu, réponse de la box (TCP 9999 entrant) : ouvert (eth0 : aucun jeu de règles)",
                    "Pare-feu, diffusion (UDP 9999 sortant) : ouvert (eth0 : aucun jeu de règles)",
                    "  eth0            192.168.1.10/24    Ethernet, active, diffusion, route par défaut, formulaire",
                    "  wlan0           10.0.0.5/24        Wi-Fi, active, diffusion", "Aucun problème trouvé."},
                   {"Problèmes", "Non vérifié"},
                   std::nullopt}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// What keeps a box from answering at all comes first, whatever order doctor
// found the problems in; the notice names that one.
TEST(FrenchReport, PutsTheLikeliestCauseFirst) {
  // order is the problem kinds' expected order in networkDiagnosisFr, whatever order doctor found
  // them in. cause is the notice's expected first line.
  const struct {
    const char* name;
    std::function<DoctorFindings()> findings;
    std::vector<ProblemKind> order;
    const char* cause;  // the notice's first line
  } cases[] = {
      {"linux, everything wrong at once",
       [] {
         // DROP policies on INPUT and OUTPUT make both directions blocked. The card changes below
         // come after judging, so the firewall reasons stay on eth0.
         DoctorFindings d =
             linuxPc({saved("*filter\n:INPUT DROP [0:0]\n:FORWARD DROP [0:0]\n:OUTPUT DROP [0:0]\n"
                            "COMMIT\n")});
         // Without a carrier, eth0 is expected to give CardWithoutLink. It ranks below the blocked
         // answer and the held port, but above the blocked broadcast.
         d.cards[0].carrier = false;
         d.cards.push_back(card("wg0", 0x0a080001u, CardKind::Tunnel));
         // wg0 carries no broadcast but takes the default route and the form, which is expected to
         // give FormOnTunnel, last.
         d.cards[1].carriesBroadcast = false;
         d.cards[1].defaultRoute = d.cards[1].prefill = true;
         d.port.free = false;
         // A pid with no name still makes a held port.
         d.port.pid = 77;
         return d;
       },
       {ProblemKind::AnswerBlocked, ProblemKind::PortHeld, ProblemKind::CardWithoutLink, ProblemKind::BroadcastBlocked,
        ProblemKind::FormOnTunnel},
       "Cause probable : le pare-feu bloque la réponse de la box (TCP 9999 entrant)."},
      {"linux, no card up and the broadcast blocked",
       [] {
         // No readings at first, then the card is turned off and the firewall judged again on the
         // changed cards. INPUT ACCEPT leaves the answer open, so only the broadcast is blocked,
         // and having no card able to carry it ranks first.
         DoctorFindings d = linuxPc({});
         d.cards[0].up = d.cards[0].carrier = d.cards[0].carriesBroadcast = false;
         d.firewall = diagnosis::judgeExchangeFirewall(
             {saved("*filter\n:INPUT ACCEPT [0:0]\n:OUTPUT DROP [0:0]\nCOMMIT\n")}, d.cards);
         return d;
       },
       {ProblemKind::NoBroadcastCard, ProblemKind::BroadcastBlocked},
       "Cause probable : aucune carte ne peut porter la diffusion (désactivées : eth0)."},
      // nestiq-cli.exe's own rules do not keep the dialog's box from answering.
      {"windows, the command blocked and the port held",
       [] {
         // Only nestiq.exe is allowed, so nestiq-cli.exe stays blocked inbound. The dialog's
         // answer is not kept from it, so the held port ranks first and its notice names System
         // with pid 4.
         DoctorFindings d = windowsPc({rule("Nestiq", "C:\\Nestiq\\nestiq.exe", "", true)}, {{"Ethernet", "{A}"}});
         d.port.free = false;
         d.port.pid = 4;
         d.port.name = "System";
         return d;
       },
       {ProblemKind::PortHeld, ProblemKind::AnswerBlocked},
       "Cause probable : le port TCP 9999 est occupé par System (pid 4)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DoctorFindings d = c.findings();
    std::vector<ProblemKind> order;
    // Only the kinds are compared here; the full text is printed when the order differs.
    for (const diagnosis::ProblemFr& p : diagnosis::networkDiagnosisFr(d).problems) order.push_back(p.kind);
    EXPECT_EQ(order, c.order) << diagnosis::networkDiagnosisTextFr(d);
    const std::optional<std::string> notice = diagnosis::timeOutNoticeFr(d);
    // Every case here expects a notice; ASSERT stops before the dereference below when there is
    // none.
    ASSERT_TRUE(notice);
    // Keeps the text before the first newline. If there were no newline, find returns npos and
    // substr keeps the whole notice.
    EXPECT_EQ(notice->substr(0, notice->find('\n')), c.cause);
  }
}

// A button copies the commands exactly as they are typed.
TEST(FrenchReport, GivesEachCommandAsTyped) {
  // With no rules and Wi-Fi on the public network, the default inbound action blocks. The first
  // problem's commands are expected bare, without the "Solution" wording: the netsh rule for
  // profile=public, then the category change.
  const DoctorFindings d = windowsPc({}, {{"Wi-Fi", "{B}"}});
  const std::vector<diagnosis::ProblemFr> problems = diagnosis::networkDiagnosisFr(d).problems;
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(
      problems[0].commands,
      (std::vector<std::string>{"netsh advfirewall firewall add rule name=\"Nestiq (nestiq.exe)\" dir=in action=allow "
                                "program=\"C:\\Nestiq\\nestiq.exe\" protocol=TCP localport=9999 profile=public",
                                "Set-NetConnectionProfile -InterfaceAlias \"Wi-Fi\" -NetworkCategory Private"}));
}

}  // namespace
