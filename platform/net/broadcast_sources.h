#pragma once
// The PC's network cards as the exchange sees them, and the local addresses
// each broadcast goes out from: one per card that can carry it. The cards
// and the sources come from one listing per platform, so `nestiq-cli show`
// and the worker can never disagree about which cards carry the broadcast.
#include <cstdint>
#include <optional>
#include <vector>

#include "settings/network_card.h"

namespace net {

// Every card in the order the broadcast goes out in; nullopt when the cards
// cannot be listed.
std::optional<std::vector<NetworkCard>> systemNetworkCards();

std::optional<std::vector<std::uint32_t>> systemBroadcastSources();

}  // namespace net
