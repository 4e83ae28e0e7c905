#pragma once
// Whether another device already answers at an IPv4 address on a card.
// Linux: one UDP datagram to its discard port makes the kernel resolve the
// address, then the neighbour table tells who answered. Windows: SendARP.
// No raw socket, no administrator, nothing that carries a licence.
#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

struct AddressInUse {
  std::string mac;  // aa:bb:cc:dd:ee:ff
  std::string card;
};

// The holder's hardware address when the address is answered on card
// within limit; nullopt when nothing answered (or the datagram could not
// leave), or as soon as stop is requested.
std::optional<AddressInUse> probeAddressInUse(std::uint32_t address, const std::string& card,
                                              std::chrono::milliseconds limit = std::chrono::seconds(1),
                                              std::stop_token stop = {});
