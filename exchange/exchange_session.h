#pragma once
// One exchange as every front end runs it: a numbered worker on its own
// thread, the busy flag, the overall time-out, the verdict, and stopping a
// worker so that port 9999 is free for the next one.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "exchange/exchange_events.h"
#include "exchange/exchange_timeout.h"
#include "exchange/exchange_worker.h"
#include "exchange/front_end_link.h"
#include "exchange/socket_api.h"
#include "settings/box_settings.h"

struct SessionSetup {
  WorkerTiming timing{};
  std::chrono::milliseconds timeout{EXCHANGE_TIMEOUT_MS};
  std::FILE* log = stdout;  // the worker's own lines
  // On the worker's thread around its run: tests move it into a namespace
  // or time it.
  std::function<void()> beforeRun, afterRun;
};

// What a status is to the exchange it reports on.
enum class StatusRank {
  Stale,    // of an earlier exchange: history, never shown
  Verdict,  // the first of the running exchange
  Late,     // a later one of the same exchange (an answer after the time-out)
};

class ExchangeSession {
 public:
  // Every exchange of this session sends settings' values and raises its busy flag.
  ExchangeSession(ExchangeEvents& events, BoxSettingsRecord& settings,
                  FrontEndThread thread = FrontEndThread::anyThread());
  // Cuts a running worker off and wakes it; does not wait for it.
  ~ExchangeSession();
  ExchangeSession(const ExchangeSession&) = delete;
  ExchangeSession& operator=(const ExchangeSession&) = delete;

  // Ends an earlier worker and waits until it has let go of port 9999, sets
  // the busy flag, arms the time-out and starts the worker. Returns the
  // exchange's number (1, 2, ...).
  unsigned start(net::SocketApi& sockets, SessionSetup setup = {});

  // The user's Cancel: the flag cleared, the idle look, the time-out ended.
  // The worker ends at its next look at the flag; its late answer still counts.
  void cancel();

  // The front end's timer went off: ends it and returns the exchange it was
  // armed for, 0 when none (a tick left over from a timer already ended).
  unsigned timedOut();
  // When the time-out of the running exchange falls due, for front ends
  // without a timer of their own.
  std::optional<std::chrono::steady_clock::time_point> deadline() const;

  // Ranks a status; any but a stale one clears the busy flag. Thread-safe.
  StatusRank decide(unsigned exchange, ExchangeStatus status);

  // A worker told to stop leaves within milliseconds; this only bounds the
  // wait should it not.
  static constexpr std::chrono::milliseconds kStopWaitLimit{3000};
  // For a front end that must not go on while port 9999 is held.
  static constexpr std::chrono::milliseconds kNoLimit = std::chrono::milliseconds::max();

  // Cuts the worker off from the front end and wakes it; then waits at most
  // limit for it to close its sockets. True when it has (or none ran).
  bool stop(std::chrono::milliseconds limit = kStopWaitLimit);
  // Whether the running worker's thread has ended (true when none ran).
  bool workerEnded() const;
  // Waits for the worker to end by itself; false if it has not within limit.
  bool waitWorkerEnded(std::chrono::milliseconds limit) const;

  unsigned current() const;
  // Whether anything connected to port 9999 during the running exchange.
  bool connectionReached() const;
  // The running worker, for tests that stop it as a closed dialog does.
  ExchangeWorker* worker();

 private:
  struct Run;
  void endTimeout();

  ExchangeEvents& events_;
  FrontEndThread thread_;
  mutable std::mutex mutex_;
  unsigned current_ = 0;
  bool decided_ = false;
  unsigned timed_ = 0;  // the exchange whose time-out is armed; 0 once ended
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  BoxSettingsRecord& settings_;
  std::shared_ptr<Run> run_;
};
