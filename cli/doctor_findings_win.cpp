// Windows: the cards from the exchange's own card listing. The firewall's
// profiles are not read yet, and the port's holder is not looked up.
#include "cli/doctor.h"
#include "platform/net/broadcast_sources.h"

namespace cli {

DoctorFindings gatherDoctorFindings() {
  DoctorFindings d;
  if (const auto cards = net::systemNetworkCards()) {
    d.cardsListed = true;
    for (const net::NetworkCard& c : *cards)
      d.cards.push_back({c.name, c.address, c.prefixLength, c.kind, c.up, c.carrier, c.carriesBroadcast, false, false});
  }
  const FirewallJudgement notRead{FirewallAnswer::Unknown, "not read on this system"};
  d.firewall.inbound = notRead;
  d.firewall.outbound = notRead;
  return d;
}

}  // namespace cli
