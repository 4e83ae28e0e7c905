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
#include "tests/ui/dialog_harness.h"
#include "tests/support/box_process.h"
#include "platform/probe/doctor_findings.h"
#include "ui/nestiq_dlg.h"

namespace {

using namespace std::chrono_literals;

// Runs on a private LAN with nestiq-box in another namespace. SetUp reads the box's namespace and
// both hosts' addresses, then fills BoxSettings from the real host as start-up does.
class FullStack : public PrivateLanDialogTest {
 protected:
  void SetUp() override {
    PrivateLanDialogTest::SetUp();
    if (HasFatalFailure()) return;
    boxNetns = boxNamespace();
    boxIp = lanVariable("LAN_BOX_IP");
    pcIp = lanVariable("LAN_PC_IP");
    discoverHostNetwork(systemHostQuery(), BoxSettings);
  }
  // Short waits and a 60 s limit by default. The clear findings keep any time-out from being
  // followed up.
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
  BoxProcess box(boxNetns, {"--reply", "CONFIG_OK", "--count", "1"});
  ASSERT_TRUE(box.listening()) << box.problem();
  CNestiqDlg& dlg = openMainDialog(quick());
  // The box address starts as the PC's network address.
  EXPECT_EQ(addressInput(dlg, IDC_IPADDRESS)->value(),
            parseDottedQuad(BoxSettings.hostIp) & parseDottedQuad(BoxSettings.mask));
  fillForm(dlg, "AB 12");
  bool summaryShown = false;
  whenDialogShows(QString::fromUtf8("Box configurée"), [&](QDialog& w) {
    summaryShown = true;
    w.reject();
  });
  click(dlg, IDC_LAUNCH);
  ASSERT_TRUE(waitFor([&] { return summaryShown; }, 8000)) << box.output();
  // The recorded request is "config", the licence with its space kept, the box address, then mask,
  // gateway and DNS from BoxSettings.
  EXPECT_EQ(box.recordedRequest(),
            "config AB 12 " + boxIp + " " + BoxSettings.mask + " " + BoxSettings.gateway + " " + BoxSettings.dns);
  // The launch button reading Lancer again marks the exchange as over.
  ASSERT_TRUE(waitFor([&] { return buttonText(dlg, IDC_LAUNCH) == "Lancer"; }));
  EXPECT_FALSE(BoxSettings.busy);
  // Success shows no message box, only the summary dialog.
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

TEST_F(FullStack, SilenceEndsInTheTimeOut) {
  BoxProcess box(boxNetns, {"--no-connect"});
  ASSERT_TRUE(box.listening()) << box.problem();
  CNestiqDlg& dlg = openMainDialog(quick(1800));
  fillForm(dlg, "LIC");
  click(dlg, IDC_LAUNCH);
  ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }, 8000));
  // A time-out notice is captioned with the application name set in SetUp.
  EXPECT_EQ(boxes.shown[0].caption, "nestiq");
  ASSERT_TRUE(waitFor([&] { return buttonText(dlg, IDC_LAUNCH) == "Lancer"; }));
  // One datagram a wait while it lasted.
  EXPECT_GE(box.requests().size(), 3u);
  EXPECT_LE(box.requests().size(), 5u);
}

TEST_F(FullStack, CancelThenLaunchAgainAtOnceIsAnswered) {
  // The 300 ms delay keeps the first exchange in flight while it is cancelled and relaunched.
  BoxProcess box(boxNetns, {"--reply", "CONFIG_BAD_DNS", "--delay", "300"});
  ASSERT_TRUE(box.listening()) << box.problem();
  CNestiqDlg& dlg = openMainDialog(quick());
  fillForm(dlg, "LIC");
  click(dlg, IDC_LAUNCH);
  click(dlg, IDC_LAUNCH);  // Cancel
  click(dlg, IDC_LAUNCH);  // and again, while the first worker is still about
  ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }, 8000)) << box.output();
  EXPECT_EQ(boxes.shown[0].text, "Le Serveur DNS est incorrect");
  // 800 ms is longer than the box's delay, so a reply meant for the cut-off exchange would have
  // arrived by now.
  QTest::qWait(800);
  EXPECT_EQ(boxes.shown.size(), 1u);  // the cut-off worker reported nothing
}

// A firewall on this PC that drops the box's answer, read and judged for
// real after the time-out: the second notice names it. With the same box
// and no such rule the box answers; a box that never connects leaves
// nothing to name.
struct DroppedAnswerCase {
  const char* name;
  bool dropRule;
  std::vector<std::string> box;
  bool followUp;
};
// Makes gtest print a case by its name rather than its raw bytes.
void PrintTo(const DroppedAnswerCase& c, std::ostream* os) { *os << c.name; }

class AfterTimeOut : public FullStack, public testing::WithParamInterface<DroppedAnswerCase> {
 protected:
  void TearDown() override {
    // The table is deleted in TearDown so it goes even when the test fails partway.
    if (GetParam().dropRule) {
      EXPECT_EQ(std::system("nft delete table inet nestiq_test_drop"), 0);
    }
    FullStack::TearDown();
  }
};

TEST_P(AfterTimeOut, TheRealDiagnosisNamesTheFirewallThatDroppedTheAnswer) {
  const DroppedAnswerCase& c = GetParam();
  if (c.dropRule) {
    // Adds an input chain that drops TCP to port 9999, where the box's answer arrives; policy
    // accept leaves all other traffic alone.
    ASSERT_EQ(std::system("nft -f - <<'EOF'\n"
                          "table inet nestiq_test_drop {\n"
                          "  chain input { type filter hook input priority 0; policy accept; tcp dport 9999 drop; }\n"
                          "}\n"
                          "EOF"),
              0);
  }
  BoxProcess box(boxNetns, c.box);
  ASSERT_TRUE(box.listening()) << box.problem();
  ExchangeSetup setup = quick(3000);
  // Here the findings come from gatherDoctorFindings reading this namespace's real state.
  setup.diagnose = gatherDoctorFindings;
  CNestiqDlg& dlg = openMainDialog(setup);
  fillForm(dlg, "AB12");
  click(dlg, IDC_LAUNCH);
  ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }, 8000)) << box.output();
  EXPECT_EQ(boxes.shown[0].caption, "nestiq");
  QTest::qWait(2500);  // the diagnosis reads the firewall
  // Only the dropped-answer case names the firewall; a box that never connects leaves the single
  // time-out notice.
  if (c.followUp) {
    ASSERT_EQ(boxes.shown.size(), 2u) << box.output();
    EXPECT_TRUE(boxes.shown[1].question);
    EXPECT_NE(boxes.shown[1].text.find("pare-feu bloque la réponse de la box"), std::string::npos)
        << boxes.shown[1].text;
  } else {
    EXPECT_EQ(boxes.shown.size(), 1u) << boxes.shown.back().text;
  }
}

// Each instance is named after its case, for example
// Firewalls/AfterTimeOut.TheRealDiagnosisNamesTheFirewallThatDroppedTheAnswer/answer_dropped.
INSTANTIATE_TEST_SUITE_P(
    Firewalls, AfterTimeOut,
    testing::Values(DroppedAnswerCase{"answer_dropped", true, {"--reply", "CONFIG_OK", "--count", "1"}, true},
                    DroppedAnswerCase{"box_never_connects", false, {"--no-connect"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
