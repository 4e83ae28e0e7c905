// The cards from the exchange's own card listing, the holder of TCP 9999
// from IP Helper, and Windows Firewall's profiles and rules through COM.
#include <windows.h>

#include "platform/probe/doctor_findings.h"
#include "platform/firewall/windows_firewall_reader.h"
#include "platform/net/broadcast_sources.h"
#include "platform/probe/port_holder.h"
#include "platform/utf8_win.h"

namespace {

// The folder this program runs from: nestiq.exe sits beside it.
std::string ownFolder() {
  wchar_t path[32768];
  const DWORD n = GetModuleFileNameW(nullptr, path, 32768);
  if (n == 0 || n >= 32768) return {};
  const std::string full = utf8FromWide(path, static_cast<int>(n));
  return full.substr(0, full.find_last_of("\\/"));
}

}  // namespace

diagnosis::DoctorFindings gatherDoctorFindings() {
  diagnosis::DoctorFindings d;
  d.windows = true;
  d.programs = diagnosis::exchangePrograms(ownFolder());
  std::vector<winfw::CardNetwork> networks;
  if (const auto cards = net::systemNetworkCards()) {
    d.cardsListed = true;
    for (const net::NetworkCard& c : *cards) {
      d.cards.push_back(c);
      if (c.carriesBroadcast) networks.push_back({c.name, c.adapterId});
    }
  }
  if (const auto holding = portHolder(9999)) {
    d.port.known = true;
    d.port.free = holding->free;
    d.port.pid = holding->pid;
    d.port.name = holding->name;
    d.port.reserved = holding->reserved;
    d.port.unseenNamedBy = "netstat -ano -p tcp | findstr :9999";
    // The dialog's own exchange, still in its last wait after a time-out,
    // is not in the way of the next one.
    if (holding->pid && *holding->pid == static_cast<int>(GetCurrentProcessId())) {
      d.port = diagnosis::DoctorPort{};
      d.port.known = true;
    }
  }
  d.firewall = diagnosis::judgeExchangeFirewall(readWindowsFirewall(), networks, d.programs);
  return d;
}
