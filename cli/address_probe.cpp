// The address check on the platform's probe (a UDP datagram and the
// neighbour table on Linux, SendARP on Windows).
#include "cli/address_check.h"
#include "platform/probe/address_probe.h"

namespace cli {

std::optional<AddressHolder> probeBoxAddress(std::uint32_t address, const std::string& card,
                                             std::chrono::milliseconds limit, std::stop_token stop) {
  const auto found = probeAddressInUse(address, card, limit, stop);
  if (!found) return std::nullopt;
  return AddressHolder{found->mac, found->card};
}

}  // namespace cli
