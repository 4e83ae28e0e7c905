#include "cli/cli_exchange.h"
#include "cli/text_output.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "exchange/exchange_dialog.h"
#include "exchange/forwarding_sockets.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Counts the worker's broadcasts: it asks for the sources once per pass.
class CountingSockets final : public ForwardingSockets {
 public:
  using ForwardingSockets::ForwardingSockets;
  std::optional<std::vector<std::uint32_t>> broadcastSources() override {
    ++passes;
    return ForwardingSockets::broadcastSources();
  }
  std::atomic<unsigned> passes{0};
};

// The terminal as the worker's dialog. The worker's calls come from its own
// thread; the main thread waits for a status, the end of the worker, the
// time-out or an interruption.
class TerminalDialog final : public ExchangeDialog {
 public:
  explicit TerminalDialog(std::FILE* log) : log_(log) {}

  void showBusyLook() override {}
  void showIdleLook() override {}
  void endExchangeTimer() override {}
  void postStatus(ExchangeStatus status) override {
    std::lock_guard lock(mutex_);
    if (!status_) status_ = status;
    changed_.notify_all();
  }
  void showWorkerNotice(const std::string& text, const char* caption) override {
    {
      std::lock_guard lock(mutex_);
      lastNotice_ = text;
    }
    print(log_, "%s: %s\n", caption, text.c_str());
    std::fflush(log_);
  }

  void workerEnded() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  // Waits until something happened or limit passed.
  void waitFor(milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return status_.has_value() || ended_; });
  }
  std::optional<ExchangeStatus> status() {
    std::lock_guard lock(mutex_);
    return status_;
  }
  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }
  std::string lastNotice() {
    std::lock_guard lock(mutex_);
    return lastNotice_;
  }

 private:
  std::FILE* log_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<ExchangeStatus> status_;
  bool ended_ = false;
  std::string lastNotice_;
};

// Ctrl-C is looked at this often while waiting.
constexpr milliseconds kTick{50};
constexpr milliseconds kRedraw{1000};
// Late enough that the first broadcast has gone.
constexpr milliseconds kFirstDraw{200};

void clearProgress(std::FILE* log) {
  print(log, "\r%60s\r", "");
  std::fflush(log);
}

}  // namespace

std::string progressText(milliseconds elapsed, milliseconds timeout, unsigned broadcasts) {
  const auto seconds = [](milliseconds ms) { return static_cast<long long>(ms.count() / 1000); };
  const milliseconds left = timeout > elapsed ? timeout - elapsed : milliseconds{0};
  return std::to_string(seconds(elapsed)) + " s elapsed, " +
         std::to_string(seconds(left) + (left.count() % 1000 ? 1 : 0)) + " s left, " + std::to_string(broadcasts) +
         (broadcasts == 1 ? " broadcast" : " broadcasts") + " sent";
}

ExchangeOutcome runExchange(BoxSettingsRecord& settings, net::SocketApi& sockets, const ExchangeOptions& options,
                            Interruption& interruption) {
  ExchangeOutcome outcome;
  interruption.setQuitAtOnce(false);
  const auto start = Clock::now();
  const auto deadline = start + options.timeout;
  CountingSockets counting(sockets);
  TerminalDialog dialog(options.log);
  settings.busy = true;
  ExchangeWorker worker(dialog, counting, settings.busy, settings, options.timing, options.log);
  std::thread thread([&] {
    worker.run();
    dialog.workerEnded();
  });

  auto nextRedraw = start + kFirstDraw;
  bool drawn = false;
  while (!interruption.raised()) {
    if (dialog.status()) break;
    // The worker ends by itself without a status only when set-up failed.
    if (dialog.ended()) break;
    const auto now = Clock::now();
    if (now >= deadline) {
      // The dialog's timer: its status comes first unless the box's did.
      dialog.postStatus(StatusTimedOut);
      break;
    }
    if (options.progress && now >= nextRedraw) {
      const auto elapsed = std::chrono::duration_cast<milliseconds>(now - start);
      print(options.log, "\r%s ", progressText(elapsed, options.timeout, counting.passes).c_str());
      std::fflush(options.log);
      drawn = true;
      nextRedraw = now + kRedraw;
    }
    dialog.waitFor(std::min(kTick, std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds{1}));
  }
  const auto decided = Clock::now();
  // As the dialog's status handler clears the flag; then, unlike a plain
  // Cancel, the worker is stopped at once so that port 9999 is free when
  // the program exits or the next row starts.
  settings.busy = false;
  worker.stop();
  thread.join();
  interruption.setQuitAtOnce(true);
  if (drawn) clearProgress(options.log);

  outcome.elapsed = std::chrono::duration_cast<milliseconds>(decided - start);
  outcome.broadcasts = counting.passes;
  if (const auto status = dialog.status()) {
    outcome.status = status;
  } else if (interruption.raised()) {
    outcome.interrupted = true;
  } else {
    outcome.status = StatusSocketsUnavailable;
    outcome.setUpNotice = dialog.lastNotice();
  }
  return outcome;
}

}  // namespace cli
