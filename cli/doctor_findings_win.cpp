// The cards from the exchange's own card listing, the holder of TCP 9999
// from IP Helper, and Windows Firewall's profiles and rules through COM.
#include "cli/doctor.h"
#include "platform/firewall/windows_firewall_reader.h"
#include "platform/net/broadcast_sources.h"
#include "platform/probe/port_holder.h"

namespace cli {

DoctorFindings gatherDoctorFindings() {
  DoctorFindings d;
  std::vector<winfw::CardNetwork> networks;
  if (const auto cards = net::systemNetworkCards()) {
    d.cardsListed = true;
    for (const net::NetworkCard& c : *cards) {
      d.cards.push_back(
          {c.name, c.address, c.prefixLength, c.kind, c.up, c.carrier, c.carriesBroadcast, false, c.prefill});
      if (c.carriesBroadcast) networks.push_back({c.name, c.adapterId});
    }
  }
  if (const auto holding = portHolder(9999)) {
    d.port.known = true;
    d.port.free = holding->free;
    d.port.pid = holding->pid;
    d.port.name = holding->name;
    d.port.unseen = "a process the system does not name: netstat -ano -p tcp | findstr :9999 gives its pid";
  }
  d.firewall = judgeExchangeFirewall(readWindowsFirewall(), networks);
  return d;
}

}  // namespace cli
