// The Winsock layer and the exchange worker on it, in this process under
// Wine, with only loopback: what the layer sets on its sockets, that each
// exchange leaves the library as it found it, and the texts of its errors.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/system_sockets.h"
#include "exchange/exchange_worker.h"
#include "exchange/socket_api.h"
#include "settings/box_settings.h"
#include "tests/support/wine/loopback_peer.h"

namespace {

SOCKET sock(net::Socket s) { return static_cast<SOCKET>(s); }

template <class T>
T option(net::Socket s, int name) {
  T value{};
  int size = sizeof value;
  EXPECT_EQ(getsockopt(sock(s), SOL_SOCKET, name, reinterpret_cast<char*>(&value), &size), 0) << WSAGetLastError();
  return value;
}

// Whether the socket library is started in this process. WSACleanup
// answers WSANOTINITIALISED once every start has been ended; a successful
// probe is undone at once.
bool libraryStarted() {
  if (WSACleanup() != 0) return false;
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  return true;
}

TEST(WinSockets, ListenerIsExclusiveAndItsConnectionsCloseWithAReset) {
  net::SocketApi& api = net::systemSockets();
  ASSERT_TRUE(api.startLibrary());
  const net::Socket listener = api.openTcp();
  ASSERT_NE(listener, net::kInvalidSocket);
  ASSERT_TRUE(api.setReuseAddress(listener));
  // No other program may bind beside it, with or without SO_REUSEADDR.
  EXPECT_NE(option<int>(listener, SO_EXCLUSIVEADDRUSE), 0);
  EXPECT_EQ(option<int>(listener, SO_REUSEADDR), 0);
  ASSERT_TRUE(api.bindAny(listener, 0));
  ASSERT_TRUE(api.listenMax(listener));

  sockaddr_in bound{};
  int size = sizeof bound;
  ASSERT_EQ(getsockname(sock(listener), reinterpret_cast<sockaddr*>(&bound), &size), 0);
  SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&bound), sizeof bound), 0);
  auto waker = api.createWaker();
  ASSERT_EQ(api.waitReadable(listener, std::chrono::seconds(5), *waker), net::WaitResult::Ready);
  const net::Socket connection = api.acceptConnection(listener);
  ASSERT_NE(connection, net::kInvalidSocket);
  // Closed by a reset: no TIME_WAIT on this side to keep the next bind out.
  const auto lingering = option<linger>(connection, SO_LINGER);
  EXPECT_NE(lingering.l_onoff, 0);
  EXPECT_EQ(lingering.l_linger, 0);

  api.closeSocket(connection);
  closesocket(client);
  api.closeSocket(listener);
  api.stopLibrary();
}

class StubDialog final : public ExchangeDialog {
 public:
  void showBusyLook() override {}
  void showIdleLook() override {}
  void endExchangeTimer() override {}
  void postStatus(ExchangeStatus status) override { statuses.push_back(status); }
  void showWorkerNotice(const std::string& text, const char*) override { notices.push_back(text); }
  std::vector<ExchangeStatus> statuses;
  std::vector<std::string> notices;
};

struct Ending {
  const char* name;
  // Runs the exchange to its end with the worker and the flag given.
  std::function<void(ExchangeWorker&, std::atomic<bool>& busy)> run;
  const char* notice;  // "" for none
};

class ExchangeEnding : public testing::TestWithParam<Ending> {};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

TEST_P(ExchangeEnding, LeavesTheSocketLibraryAsItFoundIt) {
  // From a library not started, whatever an earlier case left.
  while (WSACleanup() == 0) {
  }
  resetBoxSettings(BoxSettings);
  BoxSettings.busy = true;
  StubDialog dialog;
  WorkerTiming timing;
  timing.answerWait = std::chrono::milliseconds(200);
  ExchangeWorker worker(dialog, net::systemSockets(), BoxSettings.busy, BoxSettings, timing);
  GetParam().run(worker, BoxSettings.busy);
  EXPECT_FALSE(libraryStarted()) << "a WSAStartup was left without its WSACleanup";
  if (*GetParam().notice) {
    ASSERT_EQ(dialog.notices.size(), 1u);
    EXPECT_EQ(dialog.notices[0], GetParam().notice);
  } else {
    EXPECT_TRUE(dialog.notices.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, ExchangeEnding,
                         testing::Values(Ending{"Cancelled",
                                                [](ExchangeWorker& w, std::atomic<bool>& busy) {
                                                  busy = false;
                                                  w.run();
                                                },
                                                ""},
                                         Ending{"Stopped",
                                                [](ExchangeWorker& w, std::atomic<bool>&) {
                                                  std::thread thread([&] { w.run(); });
                                                  Sleep(300);
                                                  w.stop();
                                                  thread.join();
                                                },
                                                ""},
                                         Ending{"PortTaken",
                                                [](ExchangeWorker& w, std::atomic<bool>&) {
                                                  peer::PortHolder holder;
                                                  ASSERT_TRUE(holder.holding());
                                                  w.run();
                                                },
                                                "Pas pu bind"},
                                         Ending{"Answered",
                                                [](ExchangeWorker& w, std::atomic<bool>&) {
                                                  std::thread thread([&] { w.run(); });
                                                  EXPECT_TRUE(peer::answerAsBox("CONFIG_OK"));
                                                  thread.join();
                                                },
                                                ""}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string systemText(DWORD code, DWORD language) {
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  for (DWORD i = 0; i < n; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

// Run with a French user language (win_socket_tests sets one where the
// build could make the locale), the system's texts come in French.
TEST(WinSockets, ErrorTextsAreEnglishWhateverTheUserLanguage) {
  const DWORD usEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  bool otherLanguageSeen = false;
  for (DWORD code : {DWORD{WSAECONNREFUSED}, DWORD{ERROR_ACCESS_DENIED}}) {
    SCOPED_TRACE(code);
    const std::string english = systemText(code, usEnglish);
    ASSERT_FALSE(english.empty()) << "no English text for this code here";
    if (systemText(code, 0) != english) otherLanguageSeen = true;
    EXPECT_EQ(net::systemSockets().errorText(static_cast<int>(code)), english);
  }
  if (!otherLanguageSeen) std::printf("note: the user language is English here; only the text is checked\n");
}

}  // namespace
