// The cards, port 9999 and the firewall's rules (nftables, iptables) as Linux shows them.
#include <unistd.h>

#include "platform/probe/doctor_findings.h"
#include "platform/firewall/nft_ruleset.h"
#include "platform/host/card_list_linux.h"
#include "platform/probe/port_holder.h"

diagnosis::DoctorFindings gatherDoctorFindings() {
  diagnosis::DoctorFindings d;
  d.cardsListed = describeCards(d.cards) == 0;
  if (const auto holding = portHolder(9999)) {
    d.port.known = true;
    d.port.free = holding->free;
    d.port.pid = holding->pid;
    d.port.name = holding->name;
    // The dialog's own exchange, still in its last wait after a time-out,
    // is not in the way of the next one.
    if (holding->pid && *holding->pid == static_cast<int>(::getpid())) {
      d.port = diagnosis::DoctorPort{};
      d.port.known = true;
    }
  }
  d.firewall = diagnosis::judgeExchangeFirewall(readFirewall(), d.cards);
  // Where the packages put them; ufw reads its profiles from /etc only.
  d.firewall.ufwProfile = ::access("/etc/ufw/applications.d/nestiq", R_OK) == 0;
  d.firewall.firewalldService = ::access("/usr/lib/firewalld/services/nestiq.xml", R_OK) == 0 ||
                                ::access("/etc/firewalld/services/nestiq.xml", R_OK) == 0;
  return d;
}
