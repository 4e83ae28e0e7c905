// The worker's notices as a user meets them: real message boxes over the main
// dialog run modally, answered with keys and clicks that go through the
// window system (so a box that the window system blocks cannot be closed),
// on a private LAN with the real worker and sockets.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <memory>
#include <optional>

#include "res/resource_ids.h"
#include "settings/box_settings.h"
#include "tests/ui/dialog_harness.h"
#include "tests/support/box_process.h"
#include "tests/support/hostile_peer.h"
#include "ui/nestiq_dlg.h"
#include "form/status_table.h"

namespace {

using namespace std::chrono_literals;

enum class Cause { PortTaken, BoxResets };
enum class Answer { Return, Click };

struct NoticeCase {
  const char* name;
  Cause cause;
  Answer answer;
  const char* text;
  const char* caption;
};
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

struct SeenBox {
  std::string caption, text;
};
std::string describe(const std::vector<SeenBox>& seen) {
  std::string s;
  for (const auto& b : seen) s += "[" + b.caption + ": " + b.text + "] ";
  return s;
}

// Answers every message box that shows, the way a user would, through the
// window system; remembers what it saw.
class WindowSystemUser {
 public:
  explicit WindowSystemUser(Answer answer) : answer_(answer) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
    poll_.start(20);
  }
  std::vector<SeenBox> seen;
  int answered = 0;

 private:
  void look() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible() || !box->windowHandle() || box->property("answered").isValid()) continue;
      box->setProperty("answered", true);
      seen.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
      // Answered from a timer of its own: the answer may open the next box
      // (a status after a notice) and run its modal loop, which must not
      // hold up this poll.
      QTimer::singleShot(0, box, [this, box] { answer(box); });
    }
  }
  void answer(QMessageBox* box) {
    QWindow* window = box->windowHandle();
    ++answered;
    // A box the window system blocks stays open: try again a little later.
    QTimer::singleShot(300, box, [box] { box->setProperty("answered", QVariant()); });
    if (answer_ == Answer::Return) {
      QTest::keyClick(window, Qt::Key_Return);
    } else {
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ok->mapTo(box, ok->rect().center()));
    }
  }
  Answer answer_;
  QTimer poll_;
};

class WorkerNotice : public PrivateLanDialogTest, public testing::WithParamInterface<NoticeCase> {
 protected:
  void SetUp() override {
    PrivateLanDialogTest::SetUp();
    if (HasFatalFailure()) return;
    boxNetns = boxNamespace();
    setHost(lanVariable("LAN_PC_IP").c_str(), "255.255.255.0", lanVariable("LAN_BOX_IP").c_str(), "10.77.0.53");
    wnd::setMessageBoxPresenter(nullptr);  // the real boxes
  }
  static bool idleLook(CNestiqDlg& dlg) {
    return buttonText(dlg, IDC_LAUNCH) == "Lancer" && control(dlg, IDC_BUSY_ANIMATION)->isHidden() &&
           !dlg.m_animBusy.IsPlaying();
  }
  static bool sawBox(const WindowSystemUser& user, const std::string& text) {
    for (const auto& b : user.seen)
      if (b.text == text) return true;
    return false;
  }
  std::string boxNetns;
};

TEST_P(WorkerNotice, ClosesByKeyOrClickAndTheExchangeEnds) {
  const NoticeCase& c = GetParam();
  std::optional<PortHolder> holder;
  std::unique_ptr<BoxProcess> box;
  if (c.cause == Cause::PortTaken) {
    holder.emplace();
    ASSERT_TRUE(holder->held());
  } else {
    box = std::make_unique<BoxProcess>(boxNetns, std::vector<std::string>{"--reset"});
    ASSERT_TRUE(box->listening()) << box->problem();
  }
  ExchangeSetup setup;
  setup.diagnose = clearFindings;
  setup.timing.answerWait = 300ms;
  setup.timeoutMs = 1500;
  CNestiqDlg dlg(nullptr, setup);
  makeMainWindow(dlg);
  WindowSystemUser user(c.answer);

  bool noticeClosed = false, endedIdle = false, timeOutShown = false, nextLaunchAnswered = false;
  QTimer::singleShot(0, [&] {
    typeLicence(dlg, "LIC-NOTICE");
    typeAddress(dlg, IDC_IPADDRESS, QString::fromStdString(lanVariable("LAN_BOX_IP")));
    click(dlg, IDC_LAUNCH);
    noticeClosed = waitFor(
        [&] {
          if (!sawBox(user, c.text)) return false;
          for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->text() == c.text) return false;
          return true;
        },
        5000);
    if (noticeClosed && c.cause == Cause::PortTaken) {
      // The exchange is over once the notice is read: no time-out follows.
      endedIdle = waitFor([&] { return idleLook(dlg) && !BoxSettings.busy; }, 2000);
      QTest::qWait(static_cast<int>(setup.timeoutMs) + 500);
      timeOutShown = sawBox(user, statusMessage(StatusTimedOut)->text);
      // With the port free again, the next Launch reaches the box.
      holder->release();
      BoxProcess honest(boxNetns, {"--reply", "CONFIG_BAD_DNS", "--count", "1"});
      if (honest.listening()) {
        click(dlg, IDC_LAUNCH);
        nextLaunchAnswered = waitFor([&] { return sawBox(user, "Le Serveur DNS est incorrect"); }, 5000);
      }
    }
    if (noticeClosed && c.cause == Cause::BoxResets)
      endedIdle = waitFor([&] { return sawBox(user, statusMessage(StatusSettingsRejected)->text) && idleLook(dlg); });
    dlg.EndDialog(wnd::IDCANCEL);
  });
  // A watchdog so that a blocked box fails the test instead of hanging it.
  QTimer::singleShot(20000, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) b->done(0);
    dlg.EndDialog(wnd::IDCANCEL);
  });
  dlg.DoModal();

  ASSERT_TRUE(noticeClosed) << "the notice \"" << c.text << "\" could not be closed (" << user.answered << " tries)";
  ASSERT_FALSE(user.seen.empty());
  EXPECT_EQ(user.seen.front().caption, c.caption);
  EXPECT_TRUE(endedIdle) << "the exchange did not end after its notice; boxes seen: " << describe(user.seen);
  EXPECT_FALSE(timeOutShown) << "a time-out followed a set-up failure";
  if (c.cause == Cause::PortTaken) {
    EXPECT_TRUE(nextLaunchAnswered);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Notices, WorkerNotice,
    testing::Values(NoticeCase{"port_taken_closed_by_return", Cause::PortTaken, Answer::Return, "Pas pu bind",
                               "Tamrel"},
                    NoticeCase{"port_taken_closed_by_click", Cause::PortTaken, Answer::Click, "Pas pu bind", "Tamrel"},
                    NoticeCase{"reset_closed_by_return", Cause::BoxResets, Answer::Return, "connection reset", "KQV"},
                    NoticeCase{"reset_closed_by_click", Cause::BoxResets, Answer::Click, "connection reset", "KQV"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkerNotice, AboutBoxStillBlocksTheMainDialogButNotANotice) {
  PortHolder holder;
  ASSERT_TRUE(holder.held());
  ExchangeSetup setup;
  setup.diagnose = clearFindings;
  setup.timing.answerWait = 300ms;
  CNestiqDlg dlg(nullptr, setup);
  makeMainWindow(dlg);
  bool mainBlocked = false, noticeFree = false;
  QTimer::singleShot(0, [&] {
    typeLicence(dlg, "LIC-ABOUT");
    typeAddress(dlg, IDC_IPADDRESS, QString::fromStdString(lanVariable("LAN_BOX_IP")));
    click(dlg, IDC_LAUNCH);
    QPointer<QMessageBox> notice;  // it deletes itself once closed
    waitFor([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) notice = b;
      return !notice.isNull();
    });
    whenDialogShows("Version 3.2", [&](QDialog& about) {
      QTest::qWait(50);
      // The main dialog takes no click while the About box is open...
      QWindow* mainWindow = window(dlg)->windowHandle();
      QTest::mouseClick(mainWindow, Qt::LeftButton, Qt::NoModifier,
                        control(dlg, IDC_LAUNCH)->mapTo(window(dlg), control(dlg, IDC_LAUNCH)->rect().center()));
      mainBlocked = BoxSettings.busy;  // a click that got through would have cancelled
      // ...but the notice still answers.
      if (notice) QTest::keyClick(notice->windowHandle(), Qt::Key_Return);
      noticeFree = waitFor([&] { return !notice || !notice->isVisible(); }, 2000);
      about.reject();
    });
    dlg.OnVersionButton();
    dlg.EndDialog(wnd::IDCANCEL);
  });
  QTimer::singleShot(15000, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d != window(dlg)) d->done(0);
    dlg.EndDialog(wnd::IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_TRUE(mainBlocked) << "a click reached the main dialog under the About box";
  EXPECT_TRUE(noticeFree) << "the About box blocked the worker's notice";
}

}  // namespace
