#pragma once
// The local addresses each broadcast goes out from: one per card that can
// carry it. nullopt when the cards cannot be listed.
#include <cstdint>
#include <optional>
#include <vector>

namespace net {

std::optional<std::vector<std::uint32_t>> systemBroadcastSources();

}  // namespace net
