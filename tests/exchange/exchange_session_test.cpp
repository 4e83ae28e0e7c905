// The session every front end runs an exchange through: numbers, the
// verdict among several statuses, the time-out, Cancel and stopping.
#include "exchange/exchange_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Sockets that always work and a box that never connects: the worker sits
// in its wait until woken. Counts what it holds open.
class QuietSockets final : public net::SocketApi {
 public:
  // Every library and socket-option call succeeds, so the worker gets as far as its wait.
  bool startLibrary() override { return true; }
  void stopLibrary() override {}
  int lastError() override { return 0; }
  std::string errorText(int) override { return {}; }
  net::Socket openUdp() override { return open(); }
  net::Socket openTcp() override { return open(); }
  bool setBroadcast(net::Socket) override { return true; }
  bool setReuseAddress(net::Socket) override { return true; }
  bool bindAny(net::Socket, std::uint16_t) override { return true; }
  bool listenMax(net::Socket) override { return true; }
  // An empty list of sources, rather than none at all, means the worker has no card to broadcast
  // from.
  std::optional<std::vector<std::uint32_t>> broadcastSources() override { return std::vector<std::uint32_t>{}; }
  net::Socket openUdpBoundTo(std::uint32_t) override { return net::kInvalidSocket; }
  long sendTo(net::Socket, const char*, std::size_t size, std::uint32_t, std::uint16_t) override {
    return static_cast<long>(size);
  }
  // Polls the waker every millisecond until the limit, so a stop or cancel is seen within about 1
  // ms. Otherwise the wait runs out.
  net::WaitResult waitReadable(net::Socket, std::chrono::milliseconds limit, net::Waker& waker) override {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waker.woken()) return net::WaitResult::Woken;
      std::this_thread::sleep_for(1ms);
    }
    return net::WaitResult::TimedOut;
  }
  net::Socket acceptConnection(net::Socket) override { return net::kInvalidSocket; }
  net::ReceiveResult receiveOnce(net::Socket, char*, std::size_t, std::chrono::milliseconds, net::Waker&,
                                 std::size_t&) override {
    return net::ReceiveResult::Failed;
  }
  // Invalid handles are not counted, so closing one can never push the count below the real number
  // of open sockets.
  void closeSocket(net::Socket s) override {
    if (s != net::kInvalidSocket) --open_;
  }
  std::unique_ptr<net::Waker> createWaker() override { return nullptr; }

  int openCount() const { return open_; }

 private:
  // Each call returns the next handle, 101, 102 and so on, so no two open sockets share a number.
  net::Socket open() {
    ++open_;
    return static_cast<net::Socket>(100 + open_);
  }
  // Atomic because the worker opens and closes sockets while the test thread reads the count.
  std::atomic<int> open_{0};
};

class RecordingEvents final : public ExchangeEvents {
 public:
  void busy() override { note("busy"); }
  void idle() override { note("idle"); }
  // Calls closed at once, so a worker waiting on a notice carries on straight away.
  void notice(const std::string& text, const char*, std::function<void()> closed) override {
    note("notice:" + text);
    closed();
  }
  void status(unsigned exchange, ExchangeStatus status) override {
    note("status:" + std::to_string(exchange) + ":" + std::to_string(status));
  }
  void armTimeout(std::chrono::milliseconds limit) override { note("arm:" + std::to_string(limit.count())); }
  void endTimeout() override { note("end"); }

  // Returns a copy taken under the lock, because the worker thread may be adding calls at the same
  // moment.
  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void note(std::string what) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(what));
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

class Session : public testing::Test {
 protected:
  SessionSetup quick() {
    SessionSetup s;
    // The 5000 ms time-out is armed but only falls due when a test calls timedOut() itself.
    s.timing.answerWait = 10s;  // one wait for the whole test: nothing ends by itself
    s.timeout = 5000ms;
    return s;
  }
  // The destructor body runs before the members are destroyed, so the worker is stopped while
  // events, sockets and settings still exist.
  ~Session() override { session.stop(ExchangeSession::kNoLimit); }

  BoxSettingsRecord settings{};
  RecordingEvents events;
  QuietSockets sockets;
  ExchangeSession session{events, settings};
};

// start numbers each exchange, here 1 and then 2. The first status for the current exchange is the
// verdict and clears busy; another for the same exchange is late. A status for exchange 1 arriving
// after exchange 2 has started is stale and leaves busy set.
TEST_F(Session, TheFirstStatusIsTheVerdictALaterOneIsLateAnEarlierExchangesIsStale) {
  EXPECT_EQ(session.start(sockets, quick()), 1u);
  EXPECT_TRUE(settings.busy);
  EXPECT_EQ(session.decide(1, StatusTimedOut), StatusRank::Verdict);
  EXPECT_FALSE(settings.busy);
  EXPECT_EQ(session.decide(1, StatusConfigured), StatusRank::Late);

  EXPECT_EQ(session.start(sockets, quick()), 2u);
  EXPECT_TRUE(settings.busy);
  EXPECT_EQ(session.decide(1, StatusConfigured), StatusRank::Stale);
  EXPECT_TRUE(settings.busy) << "a stale status ended the running exchange";
  EXPECT_EQ(session.decide(2, StatusBadLicence), StatusRank::Verdict);
}

// timedOut() returns the number of the exchange the timer was armed for, here 1, and clears the
// deadline. A second call returns 0, and a status for exchange 0 matches no exchange, so it is
// stale.
TEST_F(Session, TheTimeOutBelongsToTheExchangeItWasArmedForAndFallsDueOnce) {
  const auto before = std::chrono::steady_clock::now();
  session.start(sockets, quick());
  ASSERT_TRUE(session.deadline().has_value());
  EXPECT_GE(*session.deadline(), before + 5000ms);
  EXPECT_EQ(events.calls().front(), "arm:5000");

  EXPECT_EQ(session.timedOut(), 1u);
  EXPECT_FALSE(session.deadline().has_value());
  EXPECT_EQ(session.timedOut(), 0u) << "a tick left over from an ended timer belongs to no exchange";
  EXPECT_EQ(session.decide(0, StatusTimedOut), StatusRank::Stale);
}

// After cancel the last two events are idle and then end. Exchange 1 had no verdict yet, so its
// later answer still counts as one.
TEST_F(Session, CancelEndsTheTimeOutAndShowsIdleButALateAnswerStillCounts) {
  session.start(sockets, quick());
  session.cancel();
  EXPECT_FALSE(settings.busy);
  EXPECT_FALSE(session.deadline().has_value());
  const auto calls = events.calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 2], "idle");
  EXPECT_EQ(calls.back(), "end");
  EXPECT_EQ(session.timedOut(), 0u) << "the time-out still fell due after Cancel";
  EXPECT_EQ(session.decide(1, StatusConfigured), StatusRank::Verdict);
}

// The test waits until both sockets are open, which shows the worker is inside its wait. stop()
// must then return within 2 s with both sockets closed, and the events must stop at arm and busy.
TEST_F(Session, StopWaitsUntilTheWorkerHasLetGoOfItsSocketsAndCutsItOff) {
  session.start(sockets, quick());
  for (int i = 0; i < 1000 && sockets.openCount() < 2; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(sockets.openCount(), 2) << "the worker never set up";
  EXPECT_FALSE(session.workerEnded());

  const auto stopped = std::chrono::steady_clock::now();
  EXPECT_TRUE(session.stop());
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
  EXPECT_TRUE(session.workerEnded());
  EXPECT_EQ(sockets.openCount(), 0);
  const auto calls = events.calls();
  EXPECT_EQ(calls, (std::vector<std::string>{"arm:5000", "busy"})) << "the stopped worker still reached the front end";
}

// With a 20 ms wait and busy cleared, the worker leaves by itself. Its ending sends idle and then
// ends the time-out, so timedOut() has nothing left to report.
TEST_F(Session, AWorkerThatEndsByItselfEndsTheTimeOut) {
  SessionSetup setup = quick();
  setup.timing.answerWait = 20ms;
  session.start(sockets, setup);
  settings.busy = false;  // as the status handler does
  ASSERT_TRUE(session.waitWorkerEnded(5s));
  EXPECT_FALSE(session.deadline().has_value());
  EXPECT_EQ(events.calls(), (std::vector<std::string>{"arm:5000", "busy", "idle", "end"}));
  EXPECT_EQ(session.timedOut(), 0u);
}

}  // namespace
