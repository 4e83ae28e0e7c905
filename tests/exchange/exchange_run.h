#pragma once
// One exchange as Launch starts it (the session's worker on its own thread),
// with the example settings and a recording front end.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "exchange/exchange_session.h"
#include "exchange/exchange_worker.h"
#include "tests/exchange/recording_dialog.h"

class ExchangeRun {
 public:
  explicit ExchangeRun(WorkerTiming timing, net::SocketApi& sockets);
  ~ExchangeRun();

  void setLicence(const char* licence);
  void setAddresses(const char* boxIp, const char* mask, const char* gateway, const char* dns);

  // Sets the busy flag and starts the worker (busy false: the flag is cleared
  // again before the worker looks at it); first
  // runs prelude on the worker's thread (to move it to another namespace).
  void start(bool busy = true, std::function<void()> prelude = {});
  // Waits for the worker's run() to return; false if it has not within limit.
  bool finish(std::chrono::milliseconds limit = std::chrono::seconds(30));
  void clearBusy() { settings.busy = false; }
  ExchangeWorker& worker() { return *session_.worker(); }

  // From start() to the end of run(), and the worker thread's CPU time.
  std::chrono::duration<double> elapsed() const { return ended_ - started_; }
  std::chrono::duration<double> cpu() const { return cpu_; }

  BoxSettingsRecord settings{};
  RecordingDialog dialog{settings.busy};

 private:
  WorkerTiming timing_;
  net::SocketApi& sockets_;
  ExchangeSession session_{dialog, settings};
  std::chrono::steady_clock::time_point started_, ended_;
  std::chrono::duration<double> cpu_{};
};

// Short periods for most cases: one wait, and the bound on a silent peer.
WorkerTiming shortTiming(std::chrono::milliseconds wait, std::chrono::milliseconds receiveLimit);
