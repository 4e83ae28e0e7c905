// Windows: not asked yet (SendARP); the address counts as free.
#include "cli/address_check.h"

namespace cli {

std::optional<AddressHolder> probeBoxAddress(std::uint32_t, const std::string&, std::chrono::milliseconds) {
  return std::nullopt;
}

}  // namespace cli
