// The diagnosis as a dialog user meets it: the window menu's entry, the
// report with Copier and Fermer, gathered while the window still answers,
// and the follow-up after a time-out that nothing reached port 9999 in.
// Runs where a broadcast cannot leave: the worker meets no box here.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/wnd/window_host_qt.h"
#include "res/resource_ids.h"
#include "tests/ui/dialog_harness.h"
#include "ui/diagnosis_dlg.h"
#include "ui/diagnosis_texts.h"

namespace {

using namespace std::chrono_literals;

// Matches the system menu entry by its exact text, & marker included. The static_cast requires
// window() to be a wnd::DialogWindow.
QAction* menuEntry(QDialog* window, const QString& text) {
  for (QAction* a : static_cast<wnd::DialogWindow*>(window)->systemMenu()->actions())
    if (a->text() == text) return a;
  return nullptr;
}

QPlainTextEdit* reportOf(QDialog& dialog) { return dialog.findChild<QPlainTextEdit*>(); }

// Matches a button by its exact visible text; null when no button has it.
QPushButton* buttonOf(QDialog& dialog, const QString& text) {
  for (auto* b : dialog.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

class Diagnosis : public PrivateNetworkDialogTest {
 protected:
  void SetUp() override {
    PrivateNetworkDialogTest::SetUp();
    // If the base SetUp failed fatally, the host record is left untouched and the test stops.
    if (HasFatalFailure()) return;
    setHost("192.168.1.20", "255.255.255.0", "192.168.1.1", "192.168.1.1");
  }
  // The short waits make a launch end in a time-out after 300 ms. diagnose supplies the findings
  // that both the time-out follow-up and the diagnosis dialog judge.
  static ExchangeSetup timingOut(std::function<diagnosis::DoctorFindings()> diagnose) {
    ExchangeSetup s;
    s.timing.answerWait = 100ms;
    s.timing.receiveLimit = 100ms;
    s.timeoutMs = 300;
    s.diagnose = std::move(diagnose);
    return s;
  }
  // Fills the two inputs a launch needs and clicks Launch. With nobody answering, this path ends
  // in the time-out.
  void launch(CNestiqDlg& dlg) {
    typeLicence(dlg, "LIC-1");
    typeAddress(dlg, IDC_IPADDRESS, "192.168.1.50");
    click(dlg, IDC_LAUNCH);
  }
};

TEST_F(Diagnosis, TheWindowMenuEntryOpensTheReportThatCopierPutsOnTheClipboard) {
  CNestiqDlg& dlg = openMainDialog(timingOut(inboundBlockedFindings));
  // The entry text keeps its & accelerator and the ellipsis character, so it is compared as exact
  // UTF-8.
  QAction* entry = menuEntry(window(dlg), QString::fromUtf8("Dia&gnostic réseau…"));
  ASSERT_TRUE(entry) << "no diagnosis entry in the window menu";
  const auto actions = static_cast<wnd::DialogWindow*>(window(dlg))->systemMenu()->actions();
  EXPECT_EQ(actions.back(), entry) << "the entry is not the last, under the About entry";

  // The clipboard is seeded first, so a Copier that does nothing leaves "before" and the last
  // check fails.
  QApplication::clipboard()->setText("before");
  QString shown, copied, closedBy;
  // The handler must be registered before trigger(). trigger() returns only after the modal dialog
  // has closed, so the poll fires inside that dialog's own loop and closedBy is already set when
  // checked.
  whenDialogShows(QString::fromUtf8("Diagnostic réseau"), [&](QDialog& d) {
    QPlainTextEdit* report = reportOf(d);
    ASSERT_TRUE(report);
    // The report starts on the in-progress text; the wait ends when the gathered report replaces
    // it.
    ASSERT_TRUE(waitFor([&] { return report->toPlainText() != QString::fromUtf8("Diagnostic en cours…"); }));
    shown = report->toPlainText();
    EXPECT_TRUE(report->isReadOnly());
    EXPECT_EQ(report->accessibleName(), "Rapport du diagnostic");
    QPushButton* close = buttonOf(d, "Fermer");
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->isDefault());
    QTest::mouseClick(buttonOf(d, "Copier"), Qt::LeftButton);
    copied = QApplication::clipboard()->text();
    // With the ufw findings the one-click firewall button stays hidden.
    EXPECT_TRUE(buttonOf(d, "Autoriser Nestiq dans le pare-feu")->isHidden());
    QTest::keyClick(&d, Qt::Key_Escape);
    closedBy = "escape";
  });
  entry->trigger();
  EXPECT_EQ(closedBy, "escape");
  EXPECT_EQ(shown.toStdString(), diagnosisReport(inboundBlockedFindings()));
  EXPECT_EQ(copied, shown) << "Copier did not put the whole report on the clipboard";
}

TEST_F(Diagnosis, SystemCommandsThirtyTwoToFortySevenOpenIt) {
  CNestiqDlg& dlg = openMainDialog(timingOut(clearFindings));
  // 32 and 47 bound the range that opens the diagnosis, and 48 lies just outside it.
  for (unsigned command : {32u, 47u, 48u}) {
    bool opened = false;
    whenDialogShows(QString::fromUtf8("Diagnostic réseau"), [&](QDialog& d) {
      opened = true;
      d.reject();
    });
    // WindowProc runs any dialog it opens to completion before returning, so opened is final here.
    dlg.WindowProc(wnd::WM_SYSCOMMAND, command, 0);
    EXPECT_EQ(opened, command != 48) << command;
    // Lets queued events run before the next command is sent.
    QApplication::processEvents();
  }
}

// Reading the firewall may take a while: the report comes when it is ready,
// and meanwhile the window goes on answering.
TEST_F(Diagnosis, IsGatheredWhileTheDialogStillAnswers) {
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  // The reading blocks on the condition variable until the test releases it, which holds the
  // report on its in-progress text.
  auto slowReading = [&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return release; });
    return inboundBlockedFindings();
  };
  CNestiqDlg& dlg = openMainDialog(timingOut(slowReading));
  bool answered = false;
  QString shown;
  whenDialogShows(QString::fromUtf8("Diagnostic réseau"), [&](QDialog& d) {
    QPlainTextEdit* report = reportOf(d);
    EXPECT_EQ(report->toPlainText(), QString::fromUtf8("Diagnostic en cours…"));
    // A zero-delay timer fires only if the event loop keeps turning while the reading is blocked.
    QTimer::singleShot(0, [&] { answered = true; });
    EXPECT_TRUE(waitFor([&] { return answered; }, 2000)) << "the window stopped answering while gathering";
    QTest::mouseClick(buttonOf(d, "Copier"), Qt::LeftButton);  // a click meanwhile is handled, harmlessly
    {
      // release is set under the mutex so the waiting thread cannot miss it between its check and
      // its wait.
      std::lock_guard lock(m);
      release = true;
    }
    cv.notify_all();
    EXPECT_TRUE(waitFor([&] { return report->toPlainText() != QString::fromUtf8("Diagnostic en cours…"); }));
    shown = report->toPlainText();
    QTest::mouseClick(buttonOf(d, "Fermer"), Qt::LeftButton);
  });
  // Opens the diagnosis by its command id through the window procedure.
  dlg.WindowProc(wnd::WM_SYSCOMMAND, IDM_DIAGNOSIS, 0);
  EXPECT_EQ(shown.toStdString(), diagnosisReport(inboundBlockedFindings()));
}

TEST_F(Diagnosis, ATimeOutThatNothingReachedIsFollowedByTheProblemAndTheOffer) {
  // Answering Oui to the follow-up question must open the diagnosis dialog.
  boxes.answerYes = true;
  CNestiqDlg& dlg = openMainDialog(timingOut(inboundBlockedFindings));
  QString opened;
  whenDialogShows(QString::fromUtf8("Diagnostic réseau"), [&](QDialog& d) {
    opened = reportOf(d)->toPlainText();
    d.reject();
  });
  launch(dlg);
  ASSERT_TRUE(waitFor([&] { return boxes.shown.size() >= 2; }));
  // The usual notice first, unchanged, then the question over nothing.
  EXPECT_TRUE(boxes.shown[0].text.starts_with("Délai dépassé\n")) << boxes.shown[0].text;
  EXPECT_FALSE(boxes.shown[0].question);
  EXPECT_TRUE(boxes.shown[1].question);
  // Depth 0 means the question opens after the notice has closed, not on top of it.
  EXPECT_EQ(boxes.shown[1].depth, 0);
  // Dereferencing requires that these findings produce a follow-up text.
  EXPECT_EQ(boxes.shown[1].text, *timeoutFollowUp(inboundBlockedFindings()));
  ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); })) << "Oui did not open the diagnosis";
  EXPECT_EQ(opened.toStdString(), diagnosisReport(inboundBlockedFindings()));
}

TEST_F(Diagnosis, NothingFollowsATimeOutOnAClearPCACancelOrAnotherStatus) {
  {
    // Each block opens its own main dialog, and openMainDialog first destroys the one before.
    SCOPED_TRACE("clear PC");
    CNestiqDlg& dlg = openMainDialog(timingOut(clearFindings));
    launch(dlg);
    ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }));
    // The extra 300 ms leaves time for a follow-up that must not come.
    QTest::qWait(300);
    EXPECT_EQ(boxes.shown.size(), 1u);
  }
  boxes.shown.clear();
  {
    SCOPED_TRACE("cancel");
    std::atomic<int> diagnosed{0};
    CNestiqDlg& dlg = openMainDialog(timingOut([&] {
      ++diagnosed;
      return inboundBlockedFindings();
    }));
    launch(dlg);
    // A second click on the same button cancels the exchange before its 300 ms limit.
    click(dlg, IDC_LAUNCH);  // Cancel before the time-out
    QTest::qWait(600);
    EXPECT_TRUE(boxes.shown.empty());
    // diagnose was never called, so a cancelled exchange does not even read the firewall.
    EXPECT_EQ(diagnosed, 0);
  }
  for (const ExchangeStatus status : {StatusBadLicence, StatusTimedOut}) {
    SCOPED_TRACE(status == StatusTimedOut ? "a time-out with no exchange of ours" : "the box's refusal");
    boxes.shown.clear();
    std::atomic<int> diagnosed{0};
    CNestiqDlg& dlg = openMainDialog(timingOut([&] {
      ++diagnosed;
      return inboundBlockedFindings();
    }));
    // Posting the status straight to the dialog skips the worker. A StatusTimedOut arriving this
    // way has no exchange of the dialog's behind it, so like the licence refusal it must get no
    // follow-up.
    dlg.PostMessage(WM_EXCHANGE_STATUS, status, 0);
    ASSERT_TRUE(waitFor([&] { return boxes.shown.size() == 1; }));
    QTest::qWait(300);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(diagnosed, 0);
  }
}

}  // namespace

namespace {

// Windows, where the firewall drops the box's answer to nestiq.exe.
diagnosis::DoctorFindings windowsAnswerBlocked() {
  // Starts from the clear findings and opens every program in both directions, then blocks inbound
  // for the first program only. Only the dialog's own answer is then in the way.
  diagnosis::DoctorFindings d = clearFindings();
  d.windows = true;
  d.firewall.tool = diagnosis::FirewallTool::WindowsFirewall;
  d.programs = diagnosis::exchangePrograms("C:\\Program Files\\Nestiq");
  for (auto& p : d.programs) p.inbound = p.outbound = FirewallJudgement(FirewallAnswer::Open, "rule Nestiq");
  d.programs[0].inbound = FirewallJudgement(FirewallAnswer::Blocked, "the Public profile blocks inbound by default");
  d.programs[0].inboundCard = "Ethernet";
  d.firewall.inbound = d.programs[0].inbound;
  return d;
}

// One outcome of the elevated run: what it returns, whether the next reading finds the firewall
// fixed, and whether an Erreur box must follow.
struct FixCase {
  const char* name;
  ElevatedRun run;
  bool fixedAfter;  // what the next reading finds
  bool errorShown;
};

class OneClickFix : public DialogTest, public testing::WithParamInterface<FixCase> {};

// Nothing changes without the click and the system's prompt; after it, the
// firewall is judged again.
TEST_P(OneClickFix, RunsTheFixAfterTheClickThenJudgesAgain) {
  const FixCase& c = GetParam();
  std::vector<std::vector<std::string>> ran;
  std::atomic<int> readings{0};  // read here, counted by the reading thread
  // The first reading always finds the firewall blocked. Later readings find it clear only when
  // fixedAfter holds. For example, declined_at_the_prompt returns windowsAnswerBlocked both times,
  // so the button stays shown.
  auto gather = [&] { return ++readings > 1 && c.fixedAfter ? clearFindings() : windowsAnswerBlocked(); };
  // Records each batch of commands without running any of them and returns the case's outcome.
  auto elevate = [&](const std::vector<std::string>& commands) {
    ran.push_back(commands);
    return c.run;
  };
  const QString allow = "Autoriser Nestiq dans le pare-feu";
  bool checked = false;
  whenDialogShows(QString::fromUtf8("Diagnostic réseau"), [&](QDialog& d) {
    QPlainTextEdit* report = reportOf(d);
    // Waits for the first report to mention the firewall, so the click comes only once a fix can
    // be offered.
    ASSERT_TRUE(waitFor([&] { return readings == 1 && report->toPlainText().contains("pare-feu"); }));
    ASSERT_TRUE(waitFor([&] { return !buttonOf(d, allow)->isHidden(); }));
    EXPECT_TRUE(ran.empty()) << "a fix ran before the click";
    QTest::mouseClick(buttonOf(d, allow), Qt::LeftButton);
    // The second reading shows the firewall was judged again after the run, whatever the outcome.
    ASSERT_TRUE(
        waitFor([&] { return readings == 2 && report->toPlainText() != QString::fromUtf8("Diagnostic en cours…"); }));
    ASSERT_EQ(ran.size(), 1u);
    // The commands run are exactly those oneClickFirewallFix derives from the first findings.
    EXPECT_EQ(ran[0], oneClickFirewallFix(windowsAnswerBlocked()));
    EXPECT_EQ(buttonOf(d, allow)->isHidden(), c.fixedAfter);
    EXPECT_EQ(report->toPlainText().toStdString(),
              diagnosisReport(c.fixedAfter ? clearFindings() : windowsAnswerBlocked()));
    checked = true;
    d.reject();
  });
  // Built without a parent, with reading and elevation injected. DoModal returns once the handler
  // rejects the dialog.
  CDiagnosisDlg dlg(nullptr, gather, elevate);
  dlg.DoModal();
  EXPECT_TRUE(checked);
  bool error = false;
  // Only a box captioned Erreur counts as an error; any other box is ignored.
  for (const ShownBox& b : boxes.shown) error = error || b.caption == "Erreur";
  EXPECT_EQ(error, c.errorShown);
}

// The name generator ends each instance's name with its case, for example
// Answers/OneClickFix.RunsTheFixAfterTheClickThenJudgesAgain/done.
INSTANTIATE_TEST_SUITE_P(Answers, OneClickFix,
                         testing::Values(FixCase{"done", ElevatedRun::Done, true, false},
                                         FixCase{"declined_at_the_prompt", ElevatedRun::Declined, false, false},
                                         FixCase{"failed", ElevatedRun::Failed, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OneClickFirewallFix, IsOfferedOnlyForTheDialogsOwnBlockedAnswerOnWindows) {
  const auto commands = oneClickFirewallFix(windowsAnswerBlocked());
  ASSERT_FALSE(commands.empty());
  bool allows = false;
  for (const auto& c : commands)
    allows = allows || (c.find("netsh advfirewall firewall add rule") == 0 &&
                        c.find("C:\\Program Files\\Nestiq\\nestiq.exe") != std::string::npos);
  EXPECT_TRUE(allows) << "no allow rule for nestiq.exe among the commands";
  EXPECT_TRUE(oneClickFirewallFix(clearFindings()).empty());
  EXPECT_TRUE(oneClickFirewallFix(inboundBlockedFindings()).empty()) << "Linux: the report gives commands to type";
  diagnosis::DoctorFindings commandOnly = windowsAnswerBlocked();
  // Swapping the inbound judgements moves the block from the first program to the second,
  // nestiq-cli.exe, which the dialog must not offer to fix.
  std::swap(commandOnly.programs[0].inbound, commandOnly.programs[1].inbound);
  EXPECT_TRUE(oneClickFirewallFix(commandOnly).empty()) << "nestiq-cli.exe's rule is not the dialog's to change";
}

}  // namespace
