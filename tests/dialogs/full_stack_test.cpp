// The whole tool on a private LAN: start-up discovery, the real dialog, the
// real worker and sockets, and nestiq-box answering from the other host.
#include <QApplication>
#include <QDialog>
#include <QTest>

#include <chrono>

#include "platform/host/system_host_query.h"
#include "exchange/exchange_status.h"
#include "platform/wnd/ip_address_edit_qt.h"
#include "res/resource_ids.h"
#include "settings/box_settings.h"
#include "settings/dotted_quad.h"
#include "settings/host_discovery.h"
#include "tests/dialogs/dialog_harness.h"
#include "tests/net/box_process.h"
#include "ui/nestiq_dlg.h"

namespace {

using namespace std::chrono_literals;

// Fixture for the whole tool: SetUp reads the box's namespace and both addresses from the LAN
// variables, then runs host discovery into the shared BoxSettings, so each test starts with the
// PC's own address, mask, gateway and DNS already filled in.
class FullStack : public PrivateNetworkDialogTest {
 protected:
  void SetUp() override {
    PrivateNetworkDialogTest::SetUp();
    // A fatal failure in the base SetUp means the LAN may not exist, so reading its variables and
    // discovering the host would be pointless.
    if (HasFatalFailure()) return;
    boxNetns = lanVariable("LAN_BOX");
    boxIp = lanVariable("LAN_BOX_IP");
    pcIp = lanVariable("LAN_PC_IP");
    ASSERT_FALSE(boxNetns.empty()) << "needs the LAN made by with-lan";
    // Discovery must run before any dialog opens, because the dialog's first box address is
    // derived from hostIp and mask.
    discoverHostNetwork(systemHostQuery(), BoxSettings);
  }
  // Short waits keep each test quick: a datagram every 500 ms, and a silent peer is given up on
  // after 1000 ms. The 60 s default time-out never falls due in a passing test; only the silence
  // test passes a shorter one.
  static ExchangeSetup quick(unsigned timeoutMs = 60000) {
    ExchangeSetup s;
    s.diagnose = clearFindings;
    s.timing.answerWait = 500ms;
    s.timing.receiveLimit = 1000ms;
    s.timeoutMs = timeoutMs;
    return s;
  }
  void fillForm(CNestiqDlg& dlg, const char* licence) {
    typeLicence(dlg, licence);
    typeAddress(dlg, IDC_IPADDRESS, QString::fromStdString(boxIp));
  }
  std::string boxNetns, boxIp, pcIp;
};

TEST_F(FullStack, StartsFromTheHostAndConfiguresTheBox) {
  EXPECT_STREQ(BoxSettings.hostIp, pcIp.c_str());
  // This box answers a single request with CONFIG_OK, which the dialog shows as its summary.
  BoxProcess box(boxNetns, {"--reply", "CONFIG_OK", "--count", "1"});
  ASSERT_TRUE(box.listening()) << box.problem();
  CNestiqDlg& dlg = openMainDialog(quick());
  // The box address starts as the PC's network address.
  EXPECT_EQ(addressInput(dlg, IDC_IPADDRESS)->value(),
            parseDottedQuad(BoxSettings.hostIp) & parseDottedQuad(BoxSettings.mask));
  // The space in "AB 12" is kept: the recorded request below carries it unchanged.
  fillForm(dlg, "AB 12");
  bool summaryShown = false;
  // The summary is rejected as soon as it appears, so it cannot block the test; the flag tells
  // waitFor that it came.
  whenDialogShows(QString::fromUtf8("Box configurée"), [&](QDialog& w) {
    summaryShown = true;
    w.reject();
  });
  click(dlg, IDC_LAUNCH);
  ASSERT_TRUE(waitFor([&] { return summaryShown; }, 8000)) << box.output();
  EXPECT_EQ(box.recordedRequest(),
            "config AB 12 " + boxIp + " " + BoxSettings.mask + " " + BoxSettings.gateway + " " + BoxSettings.dns);
  // The button reads "Lancer" again only once the exchange has ended, and only then are busy and
  // the list of message boxes meaningful.
  ASSERT_TRUE(waitFor([&] { return buttonText(dlg, IDC_LAUNCH) == "Lancer"; }));
  EXPECT_FALSE(BoxSettings.busy);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FullStack, ABadTokenShowsItsMessage) {
  BoxProcess box(boxNetns, {"--reply", "CONFIG_BAD_LICENCE", "--count", "1"});
  ASSERT_TRUE(box.listening()) << box.problem();
  CNestiqDlg& dlg = openMainDialog(quick());
  fillForm(dlg, "WRONG");
  click(dlg, IDC_LAUNCH);
  ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }, 8000)) << box.output();
  EXPECT_EQ(boxes.shown[0].text, "La licence est incorrecte");
  EXPECT_EQ(boxes.shown[0].caption, "Erreur");
}

// The box never connects, so the 1800 ms time-out ends the exchange. With a datagram every 500 ms
// that makes sends near 0, 500, 1000 and 1500 ms, about four; the bounds of 3 to 5 leave room for
// a slow machine.
TEST_F(FullStack, SilenceEndsInTheTimeOut) {
  BoxProcess box(boxNetns, {"--no-connect"});
  ASSERT_TRUE(box.listening()) << box.problem();
  CNestiqDlg& dlg = openMainDialog(quick(1800));
  fillForm(dlg, "LIC");
  click(dlg, IDC_LAUNCH);
  ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }, 8000));
  // The time-out notice is captioned "nestiq" rather than "Erreur", which tells it apart from the
  // box's own error replies.
  EXPECT_EQ(boxes.shown[0].caption, "nestiq");
  ASSERT_TRUE(waitFor([&] { return buttonText(dlg, IDC_LAUNCH) == "Lancer"; }));
  // One datagram a wait while it lasted.
  EXPECT_GE(box.requests().size(), 3u);
  EXPECT_LE(box.requests().size(), 5u);
}

TEST_F(FullStack, CancelThenLaunchAgainAtOnceIsAnswered) {
  // The 300 ms delay keeps the first worker waiting on its answer while Cancel and the second
  // Launch happen.
  BoxProcess box(boxNetns, {"--reply", "CONFIG_BAD_DNS", "--delay", "300"});
  ASSERT_TRUE(box.listening()) << box.problem();
  CNestiqDlg& dlg = openMainDialog(quick());
  fillForm(dlg, "LIC");
  click(dlg, IDC_LAUNCH);
  click(dlg, IDC_LAUNCH);  // Cancel
  click(dlg, IDC_LAUNCH);  // and again, while the first worker is still about
  ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }, 8000)) << box.output();
  EXPECT_EQ(boxes.shown[0].text, "Le Serveur DNS est incorrect");
  // 800 ms is well past the box's 300 ms delay, so any message from the cancelled worker would
  // have shown up by now.
  QTest::qWait(800);
  EXPECT_EQ(boxes.shown.size(), 1u);  // the cut-off worker reported nothing
}

}  // namespace
