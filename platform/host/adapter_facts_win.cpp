/*
 * Gathers, for each IPv4 adapter, the facts that rank it: adapterAddresses fetches IP Helper's
 * adapter records into a byte buffer, and adapterFactsByIndex walks those records into
 * AdapterFacts keyed by interface index. The facts are whether the adapter is up, has a nonzero
 * IPv4 address and has an IPv4 gateway, its metric, and whether it is hardware.
 */
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>
#include <windows.h>

#include <cstddef>
#include <vector>

#include "platform/host/adapter_facts_win.h"

std::optional<std::vector<std::byte>> adapterAddresses(unsigned long flags) {
  ULONG size = 15000;
  std::vector<std::byte> buffer;
  ULONG r = ERROR_BUFFER_OVERFLOW;
  // At most three calls. On ERROR_BUFFER_OVERFLOW the call writes the size it needs into size, and
  // the next pass resizes to that size; after a third overflow the function returns nullopt.
  for (int attempt = 0; attempt < 3 && r == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    r = GetAdaptersAddresses(AF_INET, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  // No adapter is success with an empty buffer, unlike a failure.
  if (r == ERROR_NO_DATA) return std::vector<std::byte>{};
  if (r != NO_ERROR) return std::nullopt;
  return buffer;
}

std::map<unsigned long, AdapterFacts> adapterFactsByIndex() {
  std::map<unsigned long, AdapterFacts> facts;
  const auto buffer = adapterAddresses(GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                                       GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_FRIENDLY_NAME);
  if (!buffer || buffer->empty()) return facts;
  for (auto* a = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer->data()); a; a = a->Next) {
    AdapterFacts f;
    f.up = a->OperStatus == IfOperStatusUp;
    // Stops at the first IPv4 unicast address that is not 0.0.0.0.
    for (auto* u = a->FirstUnicastAddress; u && !f.hasAddress; u = u->Next) {
      const sockaddr* sa = u->Address.lpSockaddr;
      f.hasAddress =
          sa && sa->sa_family == AF_INET && reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.S_un.S_addr != 0;
    }
    for (auto* g = a->FirstGatewayAddress; g && !f.defaultRoute; g = g->Next)
      f.defaultRoute = g->Address.lpSockaddr && g->Address.lpSockaddr->sa_family == AF_INET;
    f.metric = a->Ipv4Metric;
    // Hyper-V's and WSL's vEthernet, VPN and host-only adapters are made in
    // software: the system says so of each interface.
    MIB_IF_ROW2 row{};
    row.InterfaceIndex = a->IfIndex;
    // If GetIfEntry2 fails, hardware keeps the AdapterFacts default.
    if (GetIfEntry2(&row) == NO_ERROR) f.hardware = row.InterfaceAndOperStatusFlags.HardwareInterface != FALSE;
    // Runs after the system's answer, so tunnel and PPP adapters count as software even when it
    // calls them hardware.
    if (a->IfType == IF_TYPE_TUNNEL || a->IfType == IF_TYPE_PPP) f.hardware = false;
    facts[a->IfIndex] = f;
  }
  return facts;
}
