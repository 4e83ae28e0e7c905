#include "cli/cli_exchange.h"
#include "cli/text_output.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "exchange/exchange_events.h"
#include "exchange/exchange_session.h"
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

// The terminal as the exchange's front end: no looks, the worker's notices
// on the log, the verdict kept for the main thread, which waits for it, the
// end of the worker, the time-out or an interruption.
class TerminalEvents final : public ExchangeEvents {
 public:
  explicit TerminalEvents(std::FILE* log) : log_(log) {}
  void attach(ExchangeSession& session) { session_ = &session; }

  void busy() override {}
  void idle() override {}
  void notice(const std::string& text, const char* caption, std::function<void()> closed) override {
    {
      std::lock_guard lock(mutex_);
      lastNotice_ = text;
    }
    print(log_, "%s: %s\n", caption, text.c_str());
    std::fflush(log_);
    closed();
  }
  void status(unsigned exchange, ExchangeStatus status) override {
    if (session_->decide(exchange, status) != StatusRank::Verdict) return;
    std::lock_guard lock(mutex_);
    status_ = status;
    changed_.notify_all();
  }

  // Waits until there is a verdict or limit passed.
  void waitFor(milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return status_.has_value(); });
  }
  std::optional<ExchangeStatus> verdict() {
    std::lock_guard lock(mutex_);
    return status_;
  }
  std::string lastNotice() {
    std::lock_guard lock(mutex_);
    return lastNotice_;
  }

 private:
  std::FILE* log_;
  ExchangeSession* session_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<ExchangeStatus> status_;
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
  CountingSockets counting(sockets);
  TerminalEvents events(options.log);
  ExchangeSession session(events, settings);
  events.attach(session);
  SessionSetup setup;
  setup.timing = options.timing;
  setup.timeout = options.timeout;
  setup.log = options.log;
  session.start(counting, std::move(setup));

  auto nextRedraw = start + kFirstDraw;
  bool drawn = false;
  while (!interruption.raised()) {
    if (events.verdict()) break;
    // The worker ends by itself without a verdict only when set-up failed.
    if (session.workerEnded()) break;
    const auto now = Clock::now();
    const auto deadline = session.deadline();
    if (deadline && now >= *deadline) {
      // The time-out is one more status: it wins unless the box's came first.
      events.status(session.timedOut(), StatusTimedOut);
      break;
    }
    if (options.progress && now >= nextRedraw) {
      const auto elapsed = std::chrono::duration_cast<milliseconds>(now - start);
      print(options.log, "\r%s ", progressText(elapsed, options.timeout, counting.passes).c_str());
      std::fflush(options.log);
      drawn = true;
      nextRedraw = now + kRedraw;
    }
    const auto untilDeadline =
        deadline ? std::chrono::duration_cast<milliseconds>(*deadline - now) + milliseconds{1} : kTick;
    events.waitFor(std::min(kTick, untilDeadline));
  }
  const auto decided = Clock::now();
  // Unlike a plain Cancel, the worker is stopped at once and waited for, so
  // that port 9999 is free when the program exits or the next row starts.
  settings.busy = false;
  session.stop(ExchangeSession::kNoLimit);
  interruption.setQuitAtOnce(true);
  if (drawn) clearProgress(options.log);

  outcome.elapsed = std::chrono::duration_cast<milliseconds>(decided - start);
  outcome.broadcasts = counting.passes;
  if (const auto status = events.verdict()) {
    outcome.status = status;
  } else if (interruption.raised()) {
    outcome.interrupted = true;
  } else {
    outcome.status = StatusSocketsUnavailable;
    outcome.setUpNotice = events.lastNotice();
  }
  return outcome;
}

}  // namespace cli
