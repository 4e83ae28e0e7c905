#pragma once
// Whether another device already answers at the box address, asked on the
// card the broadcast leaves by. The question runs on its own thread beside
// the exchange; the exchange's end gives it only a short grace, --strict
// waits for its answer before anything is sent.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace cli {

struct AddressHolder {
  std::string mac;
  std::string card;
};

// Asks whether address is answered on card within limit; gives up at once
// when stop is requested.
using AddressProbe = std::function<std::optional<AddressHolder>(std::uint32_t address, const std::string& card,
                                                                std::chrono::milliseconds limit, std::stop_token stop)>;

// Platform code: the holder's hardware address, or nullopt when nothing
// answered within limit (or the system cannot tell).
std::optional<AddressHolder> probeBoxAddress(std::uint32_t address, const std::string& card,
                                             std::chrono::milliseconds limit, std::stop_token stop);

// How long the probe asks at most: a neighbour that is there but slow (a
// Wi-Fi device in power save) still answers well within it.
inline constexpr std::chrono::milliseconds ADDRESS_PROBE_LIMIT{1000};
// How long after it was asked a held address is still waited for once the
// exchange is over. A neighbour on the same LAN answers the ARP request in
// a fraction of a millisecond (0.15 ms measured on a veth pair, well under
// 1 ms through a switch, a few ms for an awake Wi-Fi device); a free
// address never answers, so every configure and every batch row pays this
// in full, and it is kept that short.
inline constexpr std::chrono::milliseconds ADDRESS_ANSWER_GRACE{5};

struct AddressCheckResult {
  bool finished = false;  // the probe ended: holder is the whole answer
  std::optional<AddressHolder> holder;
};

class AddressCheck {
 public:
  // Starts the probe (nothing when card is "": the check ends at once,
  // unfinished); a holder found is warned about on the standard error as
  // soon as it is known.
  AddressCheck(std::uint32_t address, std::string card, AddressProbe probe);
  // Stops the probe and waits for its thread, which ends within one poll.
  ~AddressCheck();
  AddressCheck(const AddressCheck&) = delete;
  AddressCheck& operator=(const AddressCheck&) = delete;

  // The whole answer, waiting for the probe to end (--strict).
  AddressCheckResult result();
  // The answer once the exchange is over: waits until ADDRESS_ANSWER_GRACE
  // after the check began (not at all when that is past), then stops it.
  AddressCheckResult resultAfterExchange();

 private:
  AddressCheckResult resultBy(std::chrono::steady_clock::time_point deadline);

  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;       // the probe returned, stopped or not
  bool finished_ = false;   // ...and its answer is whole
  bool abandoned_ = false;  // past its grace: a late holder is no longer warned about
  std::optional<AddressHolder> holder_;
  std::chrono::steady_clock::time_point began_;
  std::jthread thread_;  // last: stopped and joined before the state above goes
};

// "10.77.0.50 is already answered by aa:bb:.. on veth-pc"
std::string addressInUseText(const std::string& address, const AddressHolder& holder);

}  // namespace cli
