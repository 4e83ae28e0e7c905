/*
 * Runs one exchange through an ExchangeSession for the tests. The constructor fills in an example
 * licence and addresses. start() hands the session a setup with hooks that run on the worker's
 * thread, and finish() waits for that thread. The destructor stops the session, so the worker has
 * ended before the settings and sockets it uses are destroyed.
 */
#include "tests/exchange/exchange_run.h"

#include <time.h>

ExchangeRun::ExchangeRun(WorkerTiming timing, net::SocketApi& sockets) : timing_(timing), sockets_(sockets) {
  setLicence("AB12");
  setAddresses("192.168.1.50", "255.255.255.0", "192.168.1.1", "192.168.1.1");
}

// The worker reads these settings and sockets: it never outlives them.
ExchangeRun::~ExchangeRun() { session_.stop(ExchangeSession::kNoLimit); }

void ExchangeRun::setLicence(const char* licence) { copyToField(settings.licence, licence); }

void ExchangeRun::setAddresses(const char* boxIp, const char* mask, const char* gateway, const char* dns) {
  copyToField(settings.boxIp, boxIp);
  copyToField(settings.mask, mask);
  copyToField(settings.gateway, gateway);
  copyToField(settings.dns, dns);
}

void ExchangeRun::start(bool busy, std::function<void()> prelude) {
  SessionSetup setup;
  setup.timing = timing_;
  // beforeRun runs on the worker's thread before run(). Clearing busy there means the worker
  // already sees it cleared when it starts.
  setup.beforeRun = [this, busy, prelude = std::move(prelude)] {
    if (!busy) settings.busy = false;
    if (prelude) prelude();
  };
  setup.afterRun = [this] {
    ended_ = std::chrono::steady_clock::now();
    timespec t{};
    // afterRun also runs on the worker's thread, so the thread CPU clock measures only the
    // worker's own time.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    cpu_ = std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  // The start time is taken before the session starts, so elapsed() includes the thread's
  // start-up.
  started_ = std::chrono::steady_clock::now();
  session_.start(sockets_, std::move(setup));
}

bool ExchangeRun::finish(std::chrono::milliseconds limit) {
  const bool inTime = session_.waitWorkerEnded(limit);
  // After an overrun the worker is stopped without a limit, so it never runs on while the test
  // moves ahead; the result stays false.
  if (!inTime) session_.stop(ExchangeSession::kNoLimit);
  return inTime;
}

WorkerTiming shortTiming(std::chrono::milliseconds wait, std::chrono::milliseconds receiveLimit) {
  WorkerTiming t;
  t.answerWait = wait;
  t.receiveLimit = receiveLimit;
  return t;
}
