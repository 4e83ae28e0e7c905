// Whether a neighbour answers at an address, by IP Helper's SendARP: one ARP
// request on the card's own link, nothing routed. SendARP has no time limit
// of its own (about three seconds without an answer), so it runs on a
// thread of its own and the caller stops waiting at the limit; the thread
// ends by itself when SendARP returns.
#include <winsock2.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "platform/net/broadcast_sources.h"
#include "platform/probe/address_probe.h"

namespace {

// The hardware address aa:bb:cc:dd:ee:ff that answered, "" when none.
std::string askArp(std::uint32_t address, std::uint32_t source) {
  ULONG mac[2] = {0, 0};
  ULONG length = 6;
  if (SendARP(htonl(address), htonl(source), mac, &length) != NO_ERROR || length != 6) return {};
  const auto* b = reinterpret_cast<const unsigned char*>(mac);
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", b[0], b[1], b[2], b[3], b[4], b[5]);
  return text;
}

}  // namespace

std::optional<AddressInUse> probeAddressInUse(std::uint32_t address, const std::string& card,
                                              std::chrono::milliseconds limit, std::stop_token stop) {
  // Asked from the card's own address, so the request leaves by that card.
  std::uint32_t source = 0;
  if (const auto cards = net::systemNetworkCards())
    for (const net::NetworkCard& c : *cards)
      if (c.name == card && c.address) source = *c.address;
  if (!card.empty() && source == 0) return std::nullopt;  // that card has no address to ask from
  auto answer = std::make_shared<std::promise<std::string>>();
  std::future<std::string> mac = answer->get_future();
  std::thread([answer, address, source] { answer->set_value(askArp(address, source)); }).detach();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (mac.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    if (stop.stop_requested() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
  std::string found = mac.get();
  if (found.empty() || found == "00:00:00:00:00:00") return std::nullopt;
  return AddressInUse{found, card};
}
