/*
 * ExchangeSession numbers each exchange and keeps its busy flag, time-out bookkeeping and verdict,
 * with the exchange number, verdict flag, armed exchange and deadline guarded by mutex_. It runs
 * an ExchangeWorker on a detached thread inside a shared Run. start first stops and releases the
 * previous Run, then arms the time-out and launches the new worker. Each status the worker posts
 * carries the number of the exchange it came from, which decide compares with current_.
 */
#include "exchange/exchange_session.h"

#include <system_error>
#include <thread>

// Shared between the session and the worker's thread; the thread's copy keeps it alive after run_
// is reset or the session is destroyed.
struct ExchangeSession::Run {
  Run(FrontEndThread thread, FrontEndOperations ops, net::SocketApi& sockets, BoxSettingsRecord& settings,
      const SessionSetup& setup)
      : link(std::move(thread), std::move(ops)),
        worker(link, sockets, settings.busy, settings, setup.timing, setup.log) {}

  void finish() {
    {
      std::lock_guard lock(mutex);
      finished = true;
    }
    ended.notify_all();
  }
  bool waitFinished(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    // An untimed wait is used here because wait_for with milliseconds::max() could overflow when
    // added to the clock.
    if (limit == kNoLimit) {
      ended.wait(lock, [&] { return finished; });
      return true;
    }
    return ended.wait_for(lock, limit, [&] { return finished; });
  }
  bool isFinished() {
    std::lock_guard lock(mutex);
    return finished;
  }
  // The link is cut before the worker is woken, so nothing the worker does on its way out reaches
  // the front end.
  void cutOff() {
    link.cut();
    worker.stop();
  }

  FrontEndLink link;
  ExchangeWorker worker;
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
};

ExchangeSession::ExchangeSession(ExchangeEvents& events, BoxSettingsRecord& settings, FrontEndThread thread)
    : events_(events), thread_(std::move(thread)), settings_(settings) {}

ExchangeSession::~ExchangeSession() {
  // The process may be ending with the front end: cut the worker off, do not wait.
  if (run_) run_->cutOff();
}

unsigned ExchangeSession::start(net::SocketApi& sockets, SessionSetup setup) {
  // If the old worker does not finish within kStopWaitLimit, reset only drops the session's
  // reference; the old thread still holds its Run.
  stop();
  run_.reset();
  settings_.busy = true;
  unsigned exchange;
  {
    std::lock_guard lock(mutex_);
    // current_ starts at 0, so the first exchange is 1 and 0 stays free to mean "none armed" in
    // timed_.
    exchange = ++current_;
    decided_ = false;
    timed_ = exchange;
    deadline_ = std::chrono::steady_clock::now() + setup.timeout;
  }
  // Armed before the worker can end it.
  events_.armTimeout(setup.timeout);

  FrontEndOperations ops;
  ops.showBusyLook = [this] { events_.busy(); };
  ops.showIdleLook = [this] { events_.idle(); };
  ops.endExchangeTimer = [this] { endTimeout(); };
  // The number is captured, so a status that arrives after a newer start still names its own
  // exchange and decide ranks it Stale.
  ops.postStatus = [this, exchange](ExchangeStatus status) { events_.status(exchange, status); };
  ops.showNotice = [this](const std::string& text, const char* caption, std::function<void()> closed) {
    events_.notice(text, caption, std::move(closed));
  };
  auto run = std::make_shared<Run>(thread_, std::move(ops), sockets, settings_, setup);
  try {
    std::thread([run, before = std::move(setup.beforeRun), after = std::move(setup.afterRun)] {
      if (before) before();
      run->worker.run();
      if (after) after();
      run->finish();
    }).detach();
    // run_ is set only once a thread exists; otherwise it stays empty and stop() and workerEnded()
    // report no worker.
    run_ = std::move(run);
  } catch (const std::system_error&) {
    // No thread: the flag stays set, so a Cancel still ends the attempt, and
    // so does the time-out.
  }
  return exchange;
}

void ExchangeSession::cancel() {
  settings_.busy = false;
  events_.idle();
  endTimeout();
}

void ExchangeSession::endTimeout() {
  {
    std::lock_guard lock(mutex_);
    timed_ = 0;
    deadline_.reset();
  }
  events_.endTimeout();
}

// A tick that comes after endTimeout has run reads 0 here.
unsigned ExchangeSession::timedOut() {
  unsigned exchange;
  {
    std::lock_guard lock(mutex_);
    exchange = timed_;
  }
  endTimeout();
  return exchange;
}

std::optional<std::chrono::steady_clock::time_point> ExchangeSession::deadline() const {
  std::lock_guard lock(mutex_);
  return deadline_;
}

// With exchange 2 running, a status from 1 is Stale and leaves the flag alone, the first from 2 is
// Verdict, and any further one from 2 is Late; both of those clear the flag.
StatusRank ExchangeSession::decide(unsigned exchange, ExchangeStatus) {
  std::lock_guard lock(mutex_);
  if (exchange != current_) return StatusRank::Stale;
  settings_.busy = false;
  if (decided_) return StatusRank::Late;
  decided_ = true;
  return StatusRank::Verdict;
}

bool ExchangeSession::stop(std::chrono::milliseconds limit) {
  if (!run_) return true;
  run_->cutOff();
  return run_->waitFinished(limit);
}

bool ExchangeSession::workerEnded() const { return !run_ || run_->isFinished(); }

bool ExchangeSession::waitWorkerEnded(std::chrono::milliseconds limit) const {
  return !run_ || run_->waitFinished(limit);
}

unsigned ExchangeSession::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

bool ExchangeSession::connectionReached() const { return run_ && run_->worker.connectionsAccepted() > 0; }

ExchangeWorker* ExchangeSession::worker() { return run_ ? &run_->worker : nullptr; }
