#pragma once
// One exchange run as the dialog runs it: the same worker on its own thread,
// the overall time-out as the dialog's timer, the first status wins. The
// terminal stands in for the dialog's looks and message boxes.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "exchange/exchange_status.h"
#include "exchange/exchange_worker.h"
#include "exchange/socket_api.h"
#include "settings/box_settings.h"
#include "exchange/exchange_timeout.h"

namespace cli {

struct ExchangeOptions {
  std::chrono::milliseconds timeout{EXCHANGE_TIMEOUT_MS};
  bool progress = false;    // elapsed, left and broadcasts on log, redrawn in place
  std::FILE* log = stderr;  // the worker's notices and its own lines
  WorkerTiming timing{};    // the product's; tests never need another
};

struct ExchangeOutcome {
  // The verdict; nullopt only when interrupted. A set-up failure (no
  // socket, port 9999 taken) is StatusSocketsUnavailable.
  std::optional<ExchangeStatus> status;
  bool interrupted = false;
  std::string setUpNotice;  // the worker's notice when set-up failed
  std::chrono::milliseconds elapsed{0};
  unsigned broadcasts = 0;
};

// Raised from another thread (Ctrl-C): the exchange running, if any, is
// cancelled at once and its sockets closed before runExchange returns.
// Outside an exchange nothing is held, so Ctrl-C may end the program at once.
class Interruption {
 public:
  void raise() { raised_ = true; }
  bool raised() const { return raised_; }
  bool quitAtOnce() const { return quitAtOnce_; }
  void setQuitAtOnce(bool quit) { quitAtOnce_ = quit; }

 private:
  std::atomic<bool> raised_{false};
  std::atomic<bool> quitAtOnce_{true};
};

// Runs one exchange with the values already in settings.
ExchangeOutcome runExchange(BoxSettingsRecord& settings, net::SocketApi& sockets, const ExchangeOptions& options,
                            Interruption& interruption);

// "12 s elapsed, 108 s left, 2 broadcasts sent"
std::string progressText(std::chrono::milliseconds elapsed, std::chrono::milliseconds timeout, unsigned broadcasts);

}  // namespace cli
