#pragma once
// Whether another device already answers at the box address, asked on the
// card the broadcast leaves by. The question runs on its own thread so the
// exchange is not held up; --strict waits for its answer first.
#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>

namespace cli {

struct AddressHolder {
  std::string mac;
  std::string card;
};

// Platform code: the holder's hardware address, or nullopt when nothing
// answered within limit (or the system cannot tell).
std::optional<AddressHolder> probeBoxAddress(std::uint32_t address, const std::string& card,
                                             std::chrono::milliseconds limit);

class AddressCheck {
 public:
  // Starts the probe (nothing when card is ""); a holder found is warned
  // about on the standard error as soon as it is known.
  AddressCheck(std::uint32_t address, std::string card);
  ~AddressCheck();
  AddressCheck(const AddressCheck&) = delete;
  AddressCheck& operator=(const AddressCheck&) = delete;

  // The answer, waiting for it if need be (at most the probe's second).
  std::optional<AddressHolder> result();

 private:
  std::future<std::optional<AddressHolder>> answer_;
  std::optional<std::optional<AddressHolder>> result_;
};

// "10.77.0.50 is already answered by aa:bb:.. on veth-pc"
std::string addressInUseText(const std::string& address, const AddressHolder& holder);

}  // namespace cli
