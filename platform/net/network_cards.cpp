// Plain helpers over the card listing; no system call here.
#include "platform/net/broadcast_sources.h"

namespace net {

std::vector<std::uint32_t> broadcastSourcesOf(const std::vector<NetworkCard>& cards) {
  std::vector<std::uint32_t> sources;
  for (const NetworkCard& card : cards)
    if (card.carriesBroadcast && card.address) sources.push_back(*card.address);
  return sources;
}

// nullopt only when the cards cannot be listed; an empty vector means they were listed but none
// qualified.
std::optional<std::vector<std::uint32_t>> systemBroadcastSources() {
  const auto cards = systemNetworkCards();
  if (!cards) return std::nullopt;
  return broadcastSourcesOf(*cards);
}

// Other falls through to the same "other" as any value outside the cases.
const char* cardKindName(CardKind kind) {
  switch (kind) {
    case CardKind::Loopback: return "loopback";
    case CardKind::PointToPoint: return "point-to-point";
    case CardKind::Broadcast: return "broadcast";
    case CardKind::Other: break;
  }
  return "other";
}

}  // namespace net
