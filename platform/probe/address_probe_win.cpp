// Whether a neighbour answers at an address, asked on the card's own link,
// nothing routed: ResolveIpNetEntry2, which drops the neighbour cache's
// entry and sends a fresh ARP request (a device unplugged minutes ago no
// longer "holds" the address), or SendARP where the system lacks it (it may
// answer from the cache). Neither has a time limit of our choosing (about
// three seconds without an answer), so the question runs on a thread of its
// own and the caller stops waiting at the limit; the thread ends by itself.
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "platform/net/broadcast_sources.h"
#include "platform/probe/address_probe.h"

namespace {

std::string macText(const unsigned char* b) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", b[0], b[1], b[2], b[3], b[4], b[5]);
  return text;
}

std::uint32_t networkOrder(std::uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                  static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  std::uint32_t out;
  std::memcpy(&out, bytes, 4);
  return out;
}

using ResolveFunction = DWORD(WINAPI*)(MIB_IPNET_ROW2*, const SOCKADDR_INET*);

// Looked up, not imported: older systems and Wine lack it.
ResolveFunction resolveIpNetEntry2() {
  static const ResolveFunction function = [] {
    HMODULE iphlpapi = GetModuleHandleW(L"iphlpapi.dll");
    FARPROC found = iphlpapi ? GetProcAddress(iphlpapi, "ResolveIpNetEntry2") : nullptr;
    return reinterpret_cast<ResolveFunction>(reinterpret_cast<void (*)()>(found));
  }();
  return function;
}

// The hardware address aa:bb:cc:dd:ee:ff that answered, "" when none.
std::string askNeighbour(std::uint32_t address, std::uint32_t source, unsigned long interfaceIndex) {
  if (const ResolveFunction resolve = resolveIpNetEntry2()) {
    MIB_IPNET_ROW2 row{};
    row.Address.Ipv4.sin_family = AF_INET;
    row.Address.Ipv4.sin_addr.S_un.S_addr = networkOrder(address);
    row.InterfaceIndex = interfaceIndex;
    SOCKADDR_INET from{};
    from.Ipv4.sin_family = AF_INET;
    from.Ipv4.sin_addr.S_un.S_addr = networkOrder(source);
    const DWORD r = resolve(&row, source ? &from : nullptr);
    if (r == NO_ERROR) return row.PhysicalAddressLength == 6 ? macText(row.PhysicalAddress) : std::string();
    if (r != ERROR_NOT_SUPPORTED && r != ERROR_CALL_NOT_IMPLEMENTED) return {};
  }
  ULONG mac[2] = {0, 0};
  ULONG length = 6;
  if (SendARP(networkOrder(address), networkOrder(source), mac, &length) != NO_ERROR || length != 6) return {};
  return macText(reinterpret_cast<const unsigned char*>(mac));
}

}  // namespace

std::optional<AddressInUse> probeAddressInUse(std::uint32_t address, const std::string& card,
                                              std::chrono::milliseconds limit, std::stop_token stop) {
  // Asked from the card's own address, so the request leaves by that card.
  std::uint32_t source = 0;
  unsigned long interfaceIndex = 0;
  if (const auto cards = net::systemNetworkCards())
    for (const net::NetworkCard& c : *cards)
      if (c.name == card && c.address) {
        source = *c.address;
        interfaceIndex = c.index;
      }
  if (!card.empty() && source == 0) return std::nullopt;  // that card has no address to ask from
  auto answer = std::make_shared<std::promise<std::string>>();
  std::future<std::string> mac = answer->get_future();
  std::thread([answer, address, source, interfaceIndex] {
    answer->set_value(askNeighbour(address, source, interfaceIndex));
  }).detach();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (mac.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    if (stop.stop_requested() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
  std::string found = mac.get();
  if (found.empty() || found == "00:00:00:00:00:00") return std::nullopt;
  return AddressInUse{found, card};
}
