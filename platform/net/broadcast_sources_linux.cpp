// The broadcast sources from the same interface listing the form starts
// from, so "up" means the same for both; the cards as the diagnosis lists
// them, by the same rule (carriesBroadcast).
#include "platform/net/broadcast_sources.h"

#include "settings/adapter_list.h"
#include "platform/host/card_list_linux.h"
#include "platform/host/interface_list_linux.h"

namespace net {

std::optional<std::vector<std::uint32_t>> systemBroadcastSources() {
  std::vector<InterfaceInfo> interfaces;
  if (listKernelInterfaces(interfaces) != 0) return std::nullopt;
  return broadcastSourcesOf(std::move(interfaces));
}

std::optional<std::vector<NetworkCard>> systemNetworkCards() {
  std::vector<NetworkCard> cards;
  if (describeCards(cards) != 0) return std::nullopt;
  return cards;
}

}  // namespace net
