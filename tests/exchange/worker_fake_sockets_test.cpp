// Failures of the socket layer that real sockets cannot be made to show on
// demand: a socket library that does not start, refused options, a failed
// listen or receive, an accept or a wait that keeps failing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>
#include <thread>

#include "exchange/exchange_worker.h"
#include "tests/exchange/recording_dialog.h"

namespace {

using namespace std::chrono_literals;
using testing::_;
using testing::NiceMock;
using testing::Return;

// Distinct descriptor values let expectations tell the broadcast socket, the listener and the
// accepted connection apart.
constexpr net::Socket kUdp = 3, kListener = 4, kConnection = 5;

// Mocks the whole socket layer; the constructor's defaults describe one healthy exchange, and each
// test overrides single calls to inject a failure.
class MockSockets : public net::SocketApi {
 public:
  MOCK_METHOD(bool, startLibrary, (), (override));
  MOCK_METHOD(void, stopLibrary, (), (override));
  MOCK_METHOD(int, lastError, (), (override));
  MOCK_METHOD(std::string, errorText, (int), (override));
  MOCK_METHOD(net::Socket, openUdp, (), (override));
  MOCK_METHOD(net::Socket, openTcp, (), (override));
  MOCK_METHOD(bool, setBroadcast, (net::Socket), (override));
  MOCK_METHOD(bool, setReuseAddress, (net::Socket), (override));
  MOCK_METHOD(bool, bindAny, (net::Socket, std::uint16_t), (override));
  MOCK_METHOD(bool, listenMax, (net::Socket), (override));
  MOCK_METHOD((std::optional<std::vector<std::uint32_t>>), broadcastSources, (), (override));
  MOCK_METHOD(net::Socket, openUdpBoundTo, (std::uint32_t), (override));
  MOCK_METHOD(long, sendTo, (net::Socket, const char*, std::size_t, std::uint32_t, std::uint16_t), (override));
  MOCK_METHOD(net::WaitResult, waitReadable, (net::Socket, std::chrono::milliseconds, net::Waker&), (override));
  MOCK_METHOD(net::Socket, acceptConnection, (net::Socket), (override));
  MOCK_METHOD(net::ReceiveResult, receiveOnce,
              (net::Socket, char*, std::size_t, std::chrono::milliseconds, net::Waker&, std::size_t&), (override));
  MOCK_METHOD(void, closeSocket, (net::Socket), (override));
  MOCK_METHOD(std::unique_ptr<net::Waker>, createWaker, (), (override));

  // A healthy layer whose box answers CONFIG_OK in the first wait.
  MockSockets() {
    ON_CALL(*this, startLibrary()).WillByDefault(Return(true));
    // Unless a case sets its own code, any failing step reports 13, which errorText turns into
    // "text of 13".
    ON_CALL(*this, lastError()).WillByDefault(Return(13));
    // errorText echoes the code, so a test can see which code reached a notice or printed line:
    // 10091 becomes "text of 10091".
    ON_CALL(*this, errorText(_)).WillByDefault([](int e) { return "text of " + std::to_string(e); });
    ON_CALL(*this, openUdp()).WillByDefault(Return(kUdp));
    ON_CALL(*this, openTcp()).WillByDefault(Return(kListener));
    ON_CALL(*this, setBroadcast(_)).WillByDefault(Return(true));
    ON_CALL(*this, setReuseAddress(_)).WillByDefault(Return(true));
    ON_CALL(*this, bindAny(_, _)).WillByDefault(Return(true));
    ON_CALL(*this, listenMax(_)).WillByDefault(Return(true));
    // No card list by default, so the worker broadcasts only from the plain unbound socket.
    ON_CALL(*this, broadcastSources()).WillByDefault(Return(std::nullopt));
    // Every send reports its whole size as sent.
    ON_CALL(*this, sendTo(_, _, _, _, _)).WillByDefault([](auto, auto, std::size_t size, auto, auto) {
      return static_cast<long>(size);
    });
    // The listener is readable at once, so the first wait leads straight to an accept.
    ON_CALL(*this, waitReadable(kListener, _, _)).WillByDefault(Return(net::WaitResult::Ready));
    // A wait on an invalid socket sleeps out its whole limit before timing out, so such a wait
    // still takes its full time instead of returning at once.
    ON_CALL(*this, waitReadable(net::kInvalidSocket, _, _))
        .WillByDefault([](auto, std::chrono::milliseconds limit, net::Waker&) {
          std::this_thread::sleep_for(limit);
          return net::WaitResult::TimedOut;
        });
    ON_CALL(*this, acceptConnection(_)).WillByDefault(Return(kConnection));
    ON_CALL(*this, receiveOnce(_, _, _, _, _, _))
        .WillByDefault([](auto, char* buffer, std::size_t, auto, net::Waker&, std::size_t& received) {
          // Writes the reply with its terminating zero into the buffer; received becomes 9, the
          // length snprintf returns without the zero.
          received = std::snprintf(buffer, 16, "CONFIG_OK");
          return net::ReceiveResult::Received;
        });
  }
};

// Fills every settings field and raises busy, so each run starts the way a real exchange does.
class WorkerOnFakeSockets : public testing::Test {
 protected:
  WorkerOnFakeSockets() {
    copyToField(settings.licence, "AB12");
    copyToField(settings.boxIp, "10.0.0.2");
    copyToField(settings.mask, "255.0.0.0");
    copyToField(settings.gateway, "10.0.0.1");
    copyToField(settings.dns, "10.0.0.1");
    settings.busy = true;
  }
  // Each call builds a fresh worker over the fixture's dialog, mocks, busy flag, settings and
  // timing, and runs it to the end on this thread; any printed line goes to out.
  void run(std::FILE* out = stdout) {
    ExchangeWorker worker(dialog, sockets, settings.busy, settings, timing, out);
    worker.run();
  }

  BoxSettingsRecord settings{};
  // Declared after settings, so the busy flag it binds to is already constructed when the dialog
  // takes its reference.
  RecordingDialog dialog{settings.busy};
  NiceMock<MockSockets> sockets;
  // Both timing values are 100 ms, so every wait is short.
  WorkerTiming timing{100ms, 100ms};
};

TEST_F(WorkerOnFakeSockets, LibraryThatDoesNotStartPrintsTheLinePosts20AndEnds) {
  EXPECT_CALL(sockets, startLibrary()).WillOnce(Return(false));
  EXPECT_CALL(sockets, lastError()).WillOnce(Return(10091));
  // Even when the library never starts, stopLibrary must still run exactly once.
  EXPECT_CALL(sockets, stopLibrary()).Times(1);
  EXPECT_CALL(sockets, openUdp()).Times(0);
  EXPECT_CALL(sockets, openTcp()).Times(0);
  // A temporary file catches the printed line so it can be read back after the run.
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  run(out);

  char printed[128] = "";
  std::rewind(out);
  // Reads at most 127 bytes, and the string is built from n, so no terminator in the file is
  // relied on.
  const std::size_t n = std::fread(printed, 1, sizeof printed - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(printed, n), "WSAStartup failed: text of 10091\n");
  // Nothing can be sent, so the exchange ends at once: no blank button, no
  // time-out blaming the box two minutes later.
  EXPECT_EQ(dialog.summary(), "busy-look status:20 idle-look end-timer");
  EXPECT_FALSE(settings.busy);
}

// The set-up steps in their order; the first refusal shows its notice, sends
// nothing, and once the notice is closed ends the exchange as any other end.
enum Step { Create, Broadcast, Reuse, Bind, Listen };

// failing names the refused step, refuse installs that refusal on the mock, and notice is the text
// expected after "notice:Tamrel:".
struct SetUpCase {
  const char* name;
  Step failing;
  std::function<void(MockSockets&)> refuse;
  const char* notice;
};
void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.name; }

class SetUpRefused : public WorkerOnFakeSockets, public testing::WithParamInterface<SetUpCase> {};

TEST_P(SetUpRefused, ShowsItsNoticeAndStops) {
  const Step failing = GetParam().failing;
  GetParam().refuse(sockets);
  // Each step after the failing one must never be called; e.g. a Reuse refusal forbids bindAny and
  // listenMax but lets setBroadcast run, since the enum follows the set-up order.
  if (failing < Broadcast) EXPECT_CALL(sockets, setBroadcast(_)).Times(0);
  if (failing < Reuse) EXPECT_CALL(sockets, setReuseAddress(_)).Times(0);
  if (failing < Bind) EXPECT_CALL(sockets, bindAny(_, _)).Times(0);
  if (failing < Listen) EXPECT_CALL(sockets, listenMax(_)).Times(0);
  // No refusal lets the worker send or wait, whichever step it hits.
  EXPECT_CALL(sockets, sendTo(_, _, _, _, _)).Times(0);
  EXPECT_CALL(sockets, waitReadable(_, _, _)).Times(0);
  run();

  // The notice is a fixed text for most steps, and for the broadcast option it is the error text.
  EXPECT_EQ(dialog.summary(), std::string("busy-look notice:Tamrel:") + GetParam().notice + " idle-look end-timer");
  EXPECT_FALSE(settings.busy);
}

// Both socket creations count as the Create step, so even a refused TCP socket forbids
// setBroadcast: the worker opens both sockets before it sets any option.
INSTANTIATE_TEST_SUITE_P(
    Steps, SetUpRefused,
    testing::Values(SetUpCase{"udp_socket", Create,
                              [](MockSockets& s) { ON_CALL(s, openUdp()).WillByDefault(Return(net::kInvalidSocket)); },
                              "Pas pu creer sockets"},
                    SetUpCase{"listener_socket", Create,
                              [](MockSockets& s) { ON_CALL(s, openTcp()).WillByDefault(Return(net::kInvalidSocket)); },
                              "Pas pu creer sockets"},
                    SetUpCase{"broadcast_permission", Broadcast,
                              [](MockSockets& s) {
                                // EXPECT_CALL with WillOnce also requires the refused call to
                                // happen exactly once.
                                EXPECT_CALL(s, setBroadcast(kUdp)).WillOnce(Return(false));
                                // This refusal's notice is the error text, so a distinct code
                                // shows that the code reaches the notice through errorText.
                                ON_CALL(s, lastError()).WillByDefault(Return(10013));
                              },
                              "text of 10013"},
                    SetUpCase{
                        "address_reuse", Reuse,
                        [](MockSockets& s) { EXPECT_CALL(s, setReuseAddress(kListener)).WillOnce(Return(false)); },
                        "Pas pu reuseaddress"},
                    SetUpCase{"bind", Bind,
                              [](MockSockets& s) { EXPECT_CALL(s, bindAny(kListener, 9999)).WillOnce(Return(false)); },
                              "Pas pu bind"},
                    SetUpCase{"listen", Listen,
                              [](MockSockets& s) { EXPECT_CALL(s, listenMax(kListener)).WillOnce(Return(false)); },
                              "Pas pu listen"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkerOnFakeSockets, FailedReceiveShowsConnectionResetThenPosts30AndClosesInOrder) {
  // Only the connection's receive fails, and it must be asked for exactly 1023 bytes.
  EXPECT_CALL(sockets, receiveOnce(kConnection, _, 1023, _, _, _)).WillOnce(Return(net::ReceiveResult::Failed));
  {
    // The sockets must close in this order, connection, then listener, then broadcast socket; any
    // other order fails the sequence.
    testing::InSequence closing;
    EXPECT_CALL(sockets, closeSocket(kConnection));
    EXPECT_CALL(sockets, closeSocket(kListener));
    EXPECT_CALL(sockets, closeSocket(kUdp));
  }
  run();

  // The reset notice comes before status 30 and does not replace it.
  EXPECT_EQ(dialog.summary(), "busy-look notice:KQV:connection reset status:30 idle-look end-timer");
  EXPECT_FALSE(settings.busy);
}

// Each broadcast goes once from each listed card; whenever none of those
// went out, the plain unbound send goes instead, so no period is silent.
constexpr net::Socket kBoundA = 6, kBoundB = 7;
// Two card addresses, each given its own bound socket by openUdpBoundTo in the test below.
constexpr std::uint32_t kCardA = 0x0A000001, kCardB = 0xC0A80105;

// sentFromA and sentFromB are what a send from each bound socket returns, -1 for failure;
// expectedSends is the order of sockets that sendTo is called with in the one period.
struct SourcesCase {
  const char* name;
  std::optional<std::vector<std::uint32_t>> sources;
  net::Socket boundB;  // what binding to card B gives
  long sentFromA, sentFromB;
  std::vector<net::Socket> expectedSends;
};
void PrintTo(const SourcesCase& c, std::ostream* os) { *os << c.name; }

class BroadcastSources : public WorkerOnFakeSockets, public testing::WithParamInterface<SourcesCase> {};

TEST_P(BroadcastSources, UnboundSendGoesWhenNoBoundDatagramWentOut) {
  const SourcesCase& c = GetParam();
  ON_CALL(sockets, broadcastSources()).WillByDefault(Return(c.sources));
  ON_CALL(sockets, openUdpBoundTo(kCardA)).WillByDefault(Return(kBoundA));
  ON_CALL(sockets, openUdpBoundTo(kCardB)).WillByDefault(Return(c.boundB));
  std::vector<net::Socket> sends;
  // Only sends to the limited broadcast address on port 9999 are recorded; any socket other than
  // the two bound ones, kUdp here, reports its whole size.
  ON_CALL(sockets, sendTo(_, _, _, 0xFFFFFFFFu, 9999))
      .WillByDefault([&](net::Socket s, auto, std::size_t size, auto, auto) -> long {
        sends.push_back(s);
        if (s == kBoundA) return c.sentFromA;
        if (s == kBoundB) return c.sentFromB;
        return static_cast<long>(size);
      });
  run();  // the box answers in the first wait: one period

  EXPECT_EQ(sends, c.expectedSends);
  EXPECT_EQ(dialog.summary(), "busy-look status:10 idle-look end-timer");
}

// In one_card_sends, B's 62 bytes are enough to skip kUdp. In failed_send_and_failed_bind, A's
// send fails and binding to B gives no socket, so nothing leaves B; with no bound datagram out,
// the unbound kUdp send follows, giving {kBoundA, kUdp}. An empty list and an unlistable one both
// give kUdp alone.
INSTANTIATE_TEST_SUITE_P(
    Cards, BroadcastSources,
    testing::Values(
        SourcesCase{"both_cards_send", std::vector{kCardA, kCardB}, kBoundB, 62, 62, {kBoundA, kBoundB}},
        SourcesCase{"one_card_sends", std::vector{kCardA, kCardB}, kBoundB, -1, 62, {kBoundA, kBoundB}},
        SourcesCase{"every_bound_send_fails", std::vector{kCardA, kCardB}, kBoundB, -1, -1, {kBoundA, kBoundB, kUdp}},
        SourcesCase{
            "failed_send_and_failed_bind", std::vector{kCardA, kCardB}, net::kInvalidSocket, -1, 62, {kBoundA, kUdp}},
        SourcesCase{"no_card_listed", std::vector<std::uint32_t>{}, kBoundB, 62, 62, {kUdp}},
        SourcesCase{"cards_not_listable", std::nullopt, kBoundB, 62, 62, {kUdp}}),
    [](const auto& info) { return std::string(info.param.name); });

// A wait or an accept that fails at once, again and again, must not turn the
// loop into a spin: the worker keeps one pass per wait.
struct RepeatedFailureCase {
  // listenerWait is what every listener wait returns, and accepted is what every accept gives.
  const char* name;
  net::WaitResult listenerWait;
  net::Socket accepted;
};
void PrintTo(const RepeatedFailureCase& c, std::ostream* os) { *os << c.name; }

class RepeatedFailure : public WorkerOnFakeSockets, public testing::WithParamInterface<RepeatedFailureCase> {};

// busy clears after 350 ms and each wait lasts 100 ms, so the worker makes about four passes; 3 to
// 5 allows for scheduling, while a loop that spun on the failure would count far more.
TEST_P(RepeatedFailure, KeepsOnePassPerWait) {
  std::atomic<int> waits{0};
  // The mocked wait returns at once without sleeping, so only the worker's own pacing keeps this
  // count low.
  ON_CALL(sockets, waitReadable(kListener, _, _)).WillByDefault([&](auto, auto, auto&) {
    ++waits;
    return GetParam().listenerWait;
  });
  ON_CALL(sockets, acceptConnection(_)).WillByDefault(Return(GetParam().accepted));
  // Clears the shared busy flag from another thread; the worker must notice it between waits and
  // end.
  std::thread cancel([&] {
    std::this_thread::sleep_for(350ms);
    settings.busy = false;
  });
  run();
  cancel.join();

  // A cleared flag ends the exchange with no status posted, only the two looks and the timer's
  // end.
  EXPECT_EQ(dialog.summary(), "busy-look idle-look end-timer");
  EXPECT_GE(waits, 3);
  EXPECT_LE(waits, 5);
}

// wait: every listener wait fails at once; accept: the listener is always ready, but every accept
// gives no socket.
INSTANTIATE_TEST_SUITE_P(Failures, RepeatedFailure,
                         testing::Values(RepeatedFailureCase{"wait", net::WaitResult::Failed, kConnection},
                                         RepeatedFailureCase{"accept", net::WaitResult::Ready, net::kInvalidSocket}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
