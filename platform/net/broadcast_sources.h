#pragma once
// The PC's network cards as the exchange sees them, and the local addresses
// each broadcast goes out from: one per card that can carry it. One listing
// serves the worker, `nestiq-cli show` and any later diagnosis, so they can
// never disagree about which cards carry the broadcast.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace net {

enum class CardKind { Loopback, PointToPoint, Broadcast, Other };

struct NetworkCard {
  unsigned index = 0;
  std::string name;
  CardKind kind = CardKind::Other;
  std::optional<std::uint32_t> address;  // primary IPv4, top byte first
  unsigned prefixLength = 0;
  bool up = false;       // administratively
  bool carrier = false;  // a link is present
  bool carriesBroadcast = false;  // each broadcast leaves by this card
};

// Every card in index order (the order the broadcast goes out in); nullopt
// when the cards cannot be listed.
std::optional<std::vector<NetworkCard>> systemNetworkCards();

// The addresses of the cards that carry the broadcast, in the same order.
std::vector<std::uint32_t> broadcastSourcesOf(const std::vector<NetworkCard>& cards);
std::optional<std::vector<std::uint32_t>> systemBroadcastSources();

// "loopback", "point-to-point", "broadcast", "other".
const char* cardKindName(CardKind kind);

}  // namespace net
