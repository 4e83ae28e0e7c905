/*
 * Translates doctor's English reasons into French by matching them against a table of patterns.
 * Phrasebook::translate tries each pattern of the asked table in order. piecesOf cuts a pattern
 * into literals and holes, and match lays those over the text with backtracking. fill turns each
 * hole's value into French by calling translate on the hole's own table, so one reason can nest
 * others to any depth. render then puts the holes' French into the French pattern by number, and
 * every result, found or not, is memoised per (table, text) for the life of the Phrasebook.
 */
#include "diagnosis/reasons_fr.h"

#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace diagnosis {

namespace {

// Each reason doctor writes, as a pattern, and its French. In the English,
// {} is kept as it is (a name, a number, a tool's message) and {table} is a
// part translated by that table; the French names them {1}, {2}... in the
// English order. {name} is kept as it is too, but holds no ": " nor "; ",
// so that it never takes in the reason that follows a card's name. The
// first pattern of a table that fits wins.
struct Phrase {
  // The table a pattern belongs to: reasonInFrench starts from "reason", and every other table is
  // reached only through a hole that names it.
  const char* table;
  const char* english;
  const char* french;
};

// Order counts within a table, since translate stops at the first pattern that fits. "{unread},
// {unread}" comes before the single items, so "its action, its ports" is split at its first ", "
// and each side is translated, while a lone "its action" has no ", " and falls through to its own
// entry. Every English text that doctor builds must stay word for word one of these patterns, or
// that reason gets no French.
const Phrase PHRASES[] = {
    // Put together, split first (a name kept as it is may not swallow them):
    // what let a packet through each rule set or chain, and the card (and on
    // Windows the program, and its network) a reason is about.
    {"reason", "{reason}; {reason}", "{1} ; {2}"},
    {"reason", "{profile} network: {reason}", "réseau {1} : {2}"},
    {"reason", "{name}: {reason}", "{1} : {2}"},

    // The rule set, as nft_ruleset_linux reads it.
    {"reason", "no rule set", "aucun jeu de règles"},
    {"reason", "nft is not installed: the nftables rule set was not read",
     "nft n'est pas installé : le jeu de règles nftables n'a pas été lu"},
    {"reason", "the nftables rule set can only be read as root ({})",
     "seul root peut lire le jeu de règles nftables ({1})"},
    {"reason", "nft could not list the rule set: {}", "nft n'a pas pu lister le jeu de règles : {1}"},
    {"reason", "{}'s output was not understood: {}", "la sortie de {1} n'a pas été comprise : {2}"},
    {"reason", "{} did not answer within {} ms", "{1} n'a pas répondu en {2} ms"},
    {"reason", "{} printed more than {} bytes", "{1} a écrit plus de {2} octets"},
    {"reason", "cannot run {}: {}", "impossible de lancer {1} : {2}"},
    {"reason", "cannot make a pipe: {}", "impossible de créer un tube : {1}"},
    {"reason", "whether legacy iptables has tables here can only be read as root ({})",
     "seul root peut savoir si iptables legacy a des tables ici ({1})"},
    {"reason", "legacy iptables has tables here ({}) but iptables-legacy-save is not installed: they were not read",
     "iptables legacy a des tables ici ({1}) mais iptables-legacy-save n'est pas installé : elles n'ont pas été lues"},
    {"reason", "the legacy iptables tables can only be read as root ({})",
     "seul root peut lire les tables d'iptables legacy ({1})"},
    {"reason", "{} could not list the legacy iptables tables: {}",
     "{1} n'a pas pu lister les tables d'iptables legacy : {2}"},

    // What any user sees of the firewall without root (firewall_without_root).
    {"reason", "ufw is not installed", "ufw n'est pas installé"},
    {"reason", "ufw is on (ENABLED=yes in /etc/ufw/ufw.conf)", "ufw est activé (ENABLED=yes dans /etc/ufw/ufw.conf)"},
    {"reason", "ufw is off (/etc/ufw/ufw.conf)", "ufw est désactivé (/etc/ufw/ufw.conf)"},
    {"reason", "firewalld is running", "firewalld est lancé"},
    {"reason", "firewalld is not running", "firewalld n'est pas lancé"},
    {"reason", "whether firewalld is running cannot be seen (other users' processes are hidden)",
     "impossible de voir si firewalld est lancé (les processus des autres utilisateurs sont cachés)"},
    {"reason", "sudo nestiq-cli doctor reads the rules themselves",
     "sudo nestiq-cli doctor lit les règles elles-mêmes"},

    // The judge of a rule set (firewall_judge).
    {"reason", "nothing was judged", "rien n'a été jugé"},
    {"reason", "too many rules that cannot be judged", "trop de règles qui ne peuvent pas être jugées"},
    {"reason", "no chain of the ip or inet family at the packet's hooks",
     "aucune chaîne de la famille ip ou inet aux points d'accroche du paquet"},
    {"reason", "depends on {rule}, which cannot be judged", "dépend de la {1}, qui ne peut pas être jugée"},
    {"reason", "cannot follow \"{}\" in {rule}", "impossible de suivre \"{1}\" dans la {2}"},
    {"reason", "cannot judge \"{}\" in {rule}", "impossible de juger \"{1}\" dans la {2}"},
    {"reason", "a program decides the packets of {rule}", "un programme décide des paquets de la {1}"},
    {"reason", "policy {} of chain {} ({}, table {})", "politique {1} de la chaîne {2} ({3}, table {4})"},
    {"reason", "policy {} of chain {}", "politique {1} de la chaîne {2}"},
    {"reason", "{rule}", "{1}"},
    {"rule", "rule \"{}\" (chain {}, handle {})", "règle \"{1}\" (chaîne {2}, handle {3})"},
    {"rule", "rule \"{}\" ({}, table {})", "règle \"{1}\" ({2}, table {3})"},

    // Windows Firewall (windows_firewall, and what its reader could not read).
    {"reason", "Windows Firewall cannot be asked: {com}", "le Pare-feu Windows ne peut pas être interrogé : {1}"},
    {"reason", "{} is registered as this PC's firewall: its rules decide and are not read here",
     "{1} est enregistré comme pare-feu de ce PC : ses règles décident et ne sont pas lues ici"},
    {"reason", "{} are registered as this PC's firewall: its rules decide and are not read here",
     "{1} sont enregistrés comme pare-feu de ce PC : leurs règles décident et ne sont pas lues ici"},
    {"reason",
     "group policy overrides this PC's own firewall settings, which are the ones read here: ask the network's "
     "administrator to allow nestiq",
     "une stratégie de groupe remplace les réglages du pare-feu de ce PC, ceux qui sont lus ici : demandez à "
     "l'administrateur du réseau d'autoriser nestiq"},
    {"reason", "the firewall is off for the {profile} profile", "le pare-feu est désactivé pour le profil {1}"},
    {"reason", "whether the firewall is on for the {profile} profile was not read",
     "on n'a pas pu lire si le pare-feu est activé pour le profil {1}"},
    {"reason", "whether the {profile} profile blocks all incoming connections was not read",
     "on n'a pas pu lire si le profil {1} bloque toutes les connexions entrantes"},
    {"reason", "the {profile} profile blocks all incoming connections",
     "le profil {1} bloque toutes les connexions entrantes"},
    {"reason", "the firewall's rules could not be read: {com}", "les règles du pare-feu n'ont pas pu être lues : {1}"},
    {"reason", "block rule \"{}\" ({profile} profile)", "règle de blocage \"{1}\" (profil {2})"},
    {"reason", "allow rule \"{}\" ({profile} profile)", "règle d'autorisation \"{1}\" (profil {2})"},
    {"reason", "the {profile} profile's default {direction} action was not read",
     "l'action {2} par défaut du profil {1} n'a pas pu être lue"},
    {"reason", "default {direction} action allow of the {profile} profile",
     "action {1} par défaut du profil {2} : autoriser"},
    {"reason", "default {direction} action block of the {profile} profile, and no rule allows {} or {}",
     "action {1} par défaut du profil {2} : bloquer, et aucune règle n'autorise {3} ni {4}"},
    {"reason", "depends on rule \"{}\", of which {unread} could not be read",
     "dépend de la règle \"{1}\", dont on n'a pas pu lire {2}"},
    {"reason", "depends on allow rule \"{}\" ({narrowing}), which cannot be judged",
     "dépend de la règle d'autorisation \"{1}\" ({2}), qui ne peut pas être jugée"},
    {"reason", "depends on block rule \"{}\" ({narrowing}), which cannot be judged",
     "dépend de la règle de blocage \"{1}\" ({2}), qui ne peut pas être jugée"},
    {"reason",
     "the category of its network is not known ({category}), and every profile gives the same; Public: {reason}",
     "la catégorie de son réseau n'est pas connue ({1}), et tous les profils donnent la même réponse ; public : {2}"},
    {"reason", "the category of its network is not known ({category}); {reason}",
     "la catégorie de son réseau n'est pas connue ({1}) ; {2}"},
    {"reason", "the category of its network is not known ({category})",
     "la catégorie de son réseau n'est pas connue ({1})"},
    {"profile", "Domain", "domaine"},
    {"profile", "Private", "privé"},
    {"profile", "Public", "public"},
    {"direction", "inbound", "entrante"},
    {"direction", "outbound", "sortante"},
    {"unread", "{unread}, {unread}", "{1}, {2}"},
    {"unread", "whether it is on", "si elle est activée"},
    {"unread", "its direction", "sa direction"},
    {"unread", "its action", "son action"},
    {"unread", "its profiles", "ses profils"},
    {"unread", "its protocol", "son protocole"},
    {"unread", "its ports", "ses ports"},
    {"unread", "its program", "son programme"},
    {"narrowing", "remote ports {}", "ports distants {1}"},
    {"narrowing", "local ports {}", "ports locaux {1}"},
    {"narrowing", "remote addresses that could not be read", "adresses distantes illisibles"},
    {"narrowing", "remote addresses {}", "adresses distantes {1}"},
    {"narrowing", "local addresses that could not be read", "adresses locales illisibles"},
    {"narrowing", "local addresses {}", "adresses locales {1}"},
    {"narrowing", "interface types that could not be read", "types d'interface illisibles"},
    {"narrowing", "interface types {}", "types d'interface {1}"},
    {"narrowing", "chosen interfaces", "interfaces choisies"},
    {"narrowing", "a service that could not be read", "un service illisible"},
    {"narrowing", "services only", "services seulement"},
    {"narrowing", "users that could not be read", "utilisateurs illisibles"},
    {"narrowing", "users {}", "utilisateurs {1}"},
    {"category", "not among the connected networks", "absent des réseaux connectés"},
    {"category", "{com}", "{1}"},
    {"com", "its COM interface failed ({})", "son interface COM a échoué ({1})"},
    {"com", "listing the rules failed ({})", "la liste des règles n'a pas pu être obtenue ({1})"},
    {"com", "the network list failed ({})", "la liste des réseaux n'a pas pu être obtenue ({1})"},
};

// A pattern cut at its holes: text, hole, text... (two holes never touch).
struct Piece {
  // True for a hole; its text then names the table its value is translated by.
  bool hole;
  std::string text;  // the literal, or the hole's table ("" kept as is)
};

// Example: "{} did not answer within {} ms" gives hole "", text " did not answer within ", hole
// "", text " ms". Every '{' in a pattern is expected to have its '}'.
std::vector<Piece> piecesOf(std::string_view pattern) {
  std::vector<Piece> pieces;
  while (!pattern.empty()) {
    const std::size_t open = pattern.find('{');
    if (open == std::string_view::npos) {
      pieces.push_back({false, std::string(pattern)});
      break;
    }
    if (open > 0) pieces.push_back({false, std::string(pattern.substr(0, open))});
    const std::size_t close = pattern.find('}', open);
    // The hole keeps only the name between the braces, "" for {}.
    pieces.push_back({true, std::string(pattern.substr(open + 1, close - open - 1))});
    pattern.remove_prefix(close + 1);
  }
  return pieces;
}

// Translates one reason and everything nested in it; translate and fill call each other, and memo_
// is shared by every level of that recursion.
class Phrasebook {
 public:
  std::optional<std::string> translate(const std::string& table, const std::string& text) {
    const auto key = std::make_pair(table, text);
    // The same (table, text) pair comes up again and again while match backtracks over the same
    // substrings; the stored answer is returned, failures included.
    if (const auto known = memo_.find(key); known != memo_.end()) return known->second;
    std::optional<std::string> french;
    // Patterns of other tables are skipped; the first fitting pattern of this table decides, even
    // when a later one would also fit.
    for (const Phrase& phrase : PHRASES) {
      if (table != phrase.table) continue;
      std::vector<std::string> parts;
      // parts starts empty for each pattern tried, so on success it holds one French value per
      // hole, in English order.
      if (match(piecesOf(phrase.english), 0, text, 0, parts)) {
        french = render(phrase.french, parts);
        break;
      }
    }
    memo_.emplace(key, french);
    return french;
  }

 private:
  // Whether pieces from i on fit text from pos on; parts gets each hole's French.
  bool match(const std::vector<Piece>& pieces, std::size_t i, const std::string& text, std::size_t pos,
             std::vector<std::string>& parts) {
    // All pieces are used up: the fit holds only if the text is used up too, so a pattern never
    // matches just a prefix.
    if (i == pieces.size()) return pos == text.size();
    const Piece& piece = pieces[i];
    // A literal must appear exactly at pos; compare returns nonzero when the rest of the text is
    // shorter than the literal.
    if (!piece.hole)
      return text.compare(pos, piece.text.size(), piece.text) == 0 &&
             match(pieces, i + 1, text, pos + piece.text.size(), parts);
    // A final hole takes the whole rest of the text, which must not be empty.
    if (i + 1 == pieces.size()) return pos < text.size() && fill(piece, text.substr(pos), parts);
    // The hole ends where the next text starts: the first place that lets the rest fit.
    const std::string& next = pieces[i + 1].text;
    // The search starts at pos + 1 so the hole is never empty, and each later occurrence of the
    // next literal lengthens it. With "{reason}; {reason}" and "A; B; C", the first try gives the
    // hole "A" and leaves "B; C" to the second reason, which splits it again by the same pattern.
    for (std::size_t at = text.find(next, pos + 1); at != std::string::npos; at = text.find(next, at + 1)) {
      if (!fill(piece, text.substr(pos, at - pos), parts)) continue;
      if (match(pieces, i + 1, text, at, parts)) return true;
      // The rest did not fit, so the value fill pushed is dropped before a longer hole is tried; a
      // false return therefore leaves parts as match found it.
      parts.pop_back();
    }
    return false;
  }

  bool fill(const Piece& hole, const std::string& value, std::vector<std::string>& parts) {
    // A rejection here pushes nothing, which match relies on: it pops only after a fill that
    // succeeded.
    if (hole.text == "name" && (value.find(": ") != std::string::npos || value.find("; ") != std::string::npos))
      return false;
    if (hole.text.empty() || hole.text == "name") {
      parts.push_back(value);
      return true;
    }
    // Any other hole must itself translate in its own table. One part that does not translate
    // fails the whole pattern, which is how a reason with a part doctor never writes ends as
    // nullopt.
    std::optional<std::string> french = translate(hole.text, value);
    if (!french) return false;
    parts.push_back(std::move(*french));
    return true;
  }

  // Replaces each "{d}" with parts[d - 1], and parts.at throws when a marker has no part. Example:
  // "the Public profile's default inbound action was not read" gives parts {"public", "entrante"}
  // in English order. The French "l'action {2} par défaut du profil {1} ..." then becomes
  // "l'action entrante par défaut du profil public ...".
  static std::string render(std::string_view french, const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < french.size(); ++i) {
      if (french[i] == '{' && i + 2 < french.size() && french[i + 2] == '}') {
        out += parts.at(static_cast<std::size_t>(french[i + 1] - '1'));
        i += 2;
      } else {
        out += french[i];
      }
    }
    return out;
  }

  // Keyed by (table, text), and also holds nullopt for texts that no pattern of that table fits.
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> memo_;
};

}  // namespace

// A fresh Phrasebook for each call, so the memo lasts only for this one reason.
std::optional<std::string> reasonInFrench(const std::string& why) { return Phrasebook().translate("reason", why); }

}  // namespace diagnosis
