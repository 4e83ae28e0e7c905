// The cards from the same interface listing the form starts from, so "up"
// means the same for both.
#include "platform/host/adapter_list.h"
#include "platform/host/interface_list_linux.h"
#include "platform/net/broadcast_sources.h"

namespace net {

namespace {

CardKind kindOf(const InterfaceInfo& link) {
  if (link.loopback) return CardKind::Loopback;
  if (link.pointToPoint) return CardKind::PointToPoint;
  if (link.broadcast) return CardKind::Broadcast;
  return CardKind::Other;
}

}  // namespace

std::optional<std::vector<NetworkCard>> systemNetworkCards() {
  std::vector<InterfaceInfo> interfaces;
  if (listKernelInterfaces(interfaces) != 0) return std::nullopt;
  std::vector<NetworkCard> cards;
  for (const InterfaceInfo& link : inIndexOrder(std::move(interfaces)))
    cards.push_back({link.index, link.name, kindOf(link), link.firstAddress, link.prefixLength, link.up,
                     link.carrier, carriesBroadcast(link)});
  return cards;
}

}  // namespace net
