// doctor's reasons in French: its own words translated, the names and
// tools' messages they quote kept as they are, and nothing else taken for
// one of its reasons.
#include <gtest/gtest.h>

#include "diagnosis/firewall_without_root.h"
#include "diagnosis/reasons_fr.h"

namespace {

TEST(ReasonInFrench, TranslatesDoctorsOwnWordsAndKeepsWhatItQuotes) {
  const struct {
    const char* english;
    const char* french;  // nullptr: not one of doctor's reasons
  } cases[] = {
      // The card, then what let the packet through each chain.
      {"eth0: policy accept of chain inet filter input; rule \"udp dport 9999 accept\" (chain inet filter output, "
       "handle 7)",
       "eth0 : politique accept de la chaîne inet filter input ; règle \"udp dport 9999 accept\" (chaîne inet filter "
       "output, handle 7)"},
      // A rule's own text holding ": " and "; " stays whole.
      {"eth0: depends on rule \"meta mark 0x1; ct label: x drop\" (iptables-legacy, table filter), which cannot be "
       "judged",
       "eth0 : dépend de la règle \"meta mark 0x1; ct label: x drop\" (iptables-legacy, table filter), qui ne peut "
       "pas être jugée"},
      // A tool's message stays as the tool wrote it.
      {"nft could not list the rule set: Error: Could not process rule: No such file or directory",
       "nft n'a pas pu lister le jeu de règles : Error: Could not process rule: No such file or directory"},
      {"eth0: /usr/sbin/nft did not answer within 1500 ms", "eth0 : /usr/sbin/nft n'a pas répondu en 1500 ms"},
      // The category not known, then what every profile gives: not taken for a card's name.
      {"Wi-Fi, nestiq.exe: the category of its network is not known (not among the connected networks), and every "
       "profile gives the same; Public: default inbound action block of the Public profile, and no rule allows "
       "C:\\Nestiq\\nestiq.exe or TCP 9999",
       "Wi-Fi, nestiq.exe : la catégorie de son réseau n'est pas connue (absent des réseaux connectés), et tous les "
       "profils donnent la même réponse ; public : action entrante par défaut du profil public : bloquer, et aucune "
       "règle n'autorise C:\\Nestiq\\nestiq.exe ni TCP 9999"},
      {"Ethernet, nestiq-cli.exe: Private network: depends on rule \"Old\", of which its ports, its program could not "
       "be read",
       "Ethernet, nestiq-cli.exe : réseau privé : dépend de la règle \"Old\", dont on n'a pas pu lire ses ports, son "
       "programme"},
      {"Ethernet, nestiq.exe: Private network: depends on allow rule \"Office\" (remote addresses 10.0.0.0/8), which "
       "cannot be judged",
       "Ethernet, nestiq.exe : réseau privé : dépend de la règle d'autorisation \"Office\" (adresses distantes "
       "10.0.0.0/8), qui ne peut pas être jugée"},
      {"Windows Firewall cannot be asked: its COM interface failed (0x80040154)",
       "le Pare-feu Windows ne peut pas être interrogé : son interface COM a échoué (0x80040154)"},
      {"a reason doctor never gives", nullptr},
      {"eth0: a reason doctor never gives", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    const std::optional<std::string> french = diagnosis::reasonInFrench(c.english);
    if (c.french)
      EXPECT_EQ(french.value_or("(not understood)"), c.french);
    else
      EXPECT_EQ(french, std::nullopt);
  }
}

// Whatever a user without root is told of ufw and firewalld, the dialog says it in French.
TEST(ReasonInFrench, SaysWhatIsSeenWithoutRoot) {
  const std::string legacy =
      "eth0: whether legacy iptables has tables here can only be read as root "
      "(/proc/net/ip_tables_names: Permission denied)";
  for (const std::optional<std::string>& conf :
       {std::optional<std::string>(), std::optional<std::string>("ENABLED=yes"),
        std::optional<std::string>("ENABLED=no")})
    for (const std::optional<bool> runs :
         {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
      const std::string why = diagnosis::withoutRootReason(legacy, {conf, runs});
      EXPECT_TRUE(diagnosis::reasonInFrench(why)) << why;
    }
  EXPECT_EQ(diagnosis::reasonInFrench(diagnosis::withoutRootReason(legacy, {std::nullopt, std::nullopt})),
            "eth0 : seul root peut savoir si iptables legacy a des tables ici (/proc/net/ip_tables_names: Permission "
            "denied) ; ufw n'est pas installé ; impossible de voir si firewalld est lancé (les processus des autres "
            "utilisateurs sont cachés) ; sudo nestiq-cli doctor lit les règles elles-mêmes");
}

}  // namespace
