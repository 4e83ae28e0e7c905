// A verdict belongs to its own exchange: a status that an earlier exchange
// posted, or its time-out, reaching the dialog after the user has launched
// again, must neither end the new exchange nor report on its values. Within
// one exchange, a late answer is still reported.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

#include "res/resource_ids.h"
#include "settings/box_settings.h"
#include "tests/ui/dialog_harness.h"
#include "tests/ui/gated_sockets.h"
#include "ui/nestiq_dlg.h"
#include "form/status_table.h"

namespace {

using namespace std::chrono_literals;

enum class Late { Answer, TimeOut };

struct StaleCase {
  const char* name;
  Late late;
  const char* reply;  // what the box answers, for Late::Answer
  bool launchAgain;   // the user launches a second exchange before it is handled
  const char* shown;  // the message expected, "" for none
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

// Waits without letting the UI thread handle anything that was posted.
bool waitOffTheUiThread(const std::function<bool()>& pred) {
  for (int i = 0; i < 2500; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

class StaleStatus : public PrivateNetworkDialogTest, public testing::WithParamInterface<StaleCase> {
 protected:
  void SetUp() override {
    PrivateNetworkDialogTest::SetUp();
    if (HasFatalFailure()) return;
    setHost("192.168.1.20", "255.255.255.0", "192.168.1.1", "192.168.1.1");
  }
};

TEST_P(StaleStatus, IsDroppedOnceANewExchangeRuns) {
  const StaleCase& c = GetParam();
  GatedSockets sockets;
  ExchangeSetup setup;
  setup.diagnose = clearFindings;
  setup.timing.answerWait = 5000ms;  // the worker sits in its wait until the test answers
  setup.timing.receiveLimit = 200ms;
  setup.timeoutMs = 60000;
  setup.sockets = &sockets;
  CNestiqDlg dlg(nullptr, setup);
  makeMainWindow(dlg);
  ASSERT_TRUE(dlg.Create());
  QTimer closer;  // the success dialog, closed at once wherever it shows
  int successShown = 0;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (modal && modal->isVisible() && modal->windowTitle() == QString::fromUtf8("Box configurée")) {
      ++successShown;
      modal->reject();
    }
  });
  closer.start(5);

  typeLicence(dlg, "FIRST");
  typeAddress(dlg, IDC_IPADDRESS, "192.168.1.50");
  click(dlg, IDC_LAUNCH);
  ASSERT_TRUE(waitFor([&] { return sockets.waiting(); }));

  if (c.late == Late::Answer) {
    click(dlg, IDC_LAUNCH);  // Cancel, while the worker is in its last wait
    sockets.answer(c.reply);
    ASSERT_TRUE(waitOffTheUiThread([&] { return sockets.answered() == 1; }));
  } else {
    dlg.OnExchangeTimer(EXCHANGE_TIMER_ID);  // the two minutes are up: 35 is posted
    click(dlg, IDC_LAUNCH);                  // and the user cancels before it is handled
  }
  if (c.launchAgain) {
    typeLicence(dlg, "SECOND");
    typeAddress(dlg, IDC_IPADDRESS, "192.168.1.77");
    click(dlg, IDC_LAUNCH);
    ASSERT_TRUE(BoxSettings.busy);
  }
  QTest::qWait(400);  // everything posted is handled now

  if (*c.shown) {
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, c.shown);
  } else {
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
  }
  EXPECT_EQ(successShown, 0);
  if (c.launchAgain) {
    // The second exchange runs on, with its own values on the wire.
    EXPECT_TRUE(BoxSettings.busy);
    EXPECT_TRUE(dlg.m_animBusy.IsPlaying());
    EXPECT_EQ(buttonText(dlg, IDC_LAUNCH), "");
    ASSERT_TRUE(waitFor([&] { return sockets.waiting(); }));
    const auto sent = sockets.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().rfind("config SECOND 192.168.1.77 ", 0), 0u) << sent.back();
    // And it still gets its own verdict.
    sockets.answer("CONFIG_BAD_GATEWAY");
    ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }));
    EXPECT_EQ(boxes.shown.back().text, statusMessage(StatusBadGateway)->text);
    EXPECT_TRUE(waitFor([&] { return !BoxSettings.busy && buttonText(dlg, IDC_LAUNCH) == "Lancer"; }));
  }
  // The closed dialog does not wait for its worker; these sockets must
  // outlive it, up to its last call.
  dlg.DestroyWindow();
  EXPECT_TRUE(waitOffTheUiThread([&] { return sockets.released(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleStatus,
    testing::Values(
        StaleCase{"answer_after_cancel_then_launch", Late::Answer, "CONFIG_OK", true, ""},
        StaleCase{"refusal_after_cancel_then_launch", Late::Answer, "CONFIG_BAD_DNS", true, ""},
        StaleCase{"time_out_then_launch", Late::TimeOut, "", true, ""},
        // No new Launch in between: the late verdict is this exchange's own.
        StaleCase{"answer_after_cancel_alone", Late::Answer, "CONFIG_BAD_DNS", false, "Le Serveur DNS est incorrect"},
        StaleCase{"time_out_alone", Late::TimeOut, "", false,
                  "Délai dépassé\nLa box n'a pas été trouvée :\n- Vérifier le numéro de licence\n- Vérifier les "
                  "connexions réseau"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
