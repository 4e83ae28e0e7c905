#pragma once
// The PC's network cards as the exchange sees them, and the local addresses
// each broadcast goes out from: one per card that can carry it. The cards
// and the sources come from one listing per platform, so `nestiq-cli show`
// and the worker can never disagree about which cards carry the broadcast.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/card_kind.h"

namespace net {

struct NetworkCard {
  unsigned index = 0;
  std::string name;
  CardKind kind = CardKind::Other;
  std::optional<std::uint32_t> address;  // primary IPv4, top byte first
  unsigned prefixLength = 0;
  bool up = false;                // administratively (Linux), operationally (Windows)
  bool carrier = false;           // a link is present
  bool carriesBroadcast = false;  // each broadcast leaves by this card
  std::string adapterId;          // Windows: the adapter's "{GUID}", as its network list names it; "" elsewhere
  bool prefill = false;           // Windows: the form starts from this card's values
};

// Every card in the order the broadcast goes out in; nullopt when the cards
// cannot be listed.
std::optional<std::vector<NetworkCard>> systemNetworkCards();

std::optional<std::vector<std::uint32_t>> systemBroadcastSources();

}  // namespace net
