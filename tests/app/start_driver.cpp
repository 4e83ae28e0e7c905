// Linked into a copy of the program for the start-up tests: it plays the
// user through the window system (the message boxes' and the dialog's own
// QWindows, clicked and typed into with QTest) and writes down, one line
// each, what it met. Without NESTIQ_DRIVER_LOG it does nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "exchange/exchange_status.h"
#include "ui/nestiq_dlg.h"  // WM_EXCHANGE_STATUS
#include "platform/wnd/app.h"
#include "platform/wnd/dialog.h"
#include "res/resource_ids.h"

namespace {

FILE* gLog = nullptr;

void note(const QString& line) {
  std::fputs((line + "\n").toUtf8().constData(), gLog);
  std::fflush(gLog);
}

QString oneLine(QString text) { return text.replace("\n", "\\n"); }

QString addressText(const QWidget* input) {
  QStringList parts;
  for (const QLineEdit* field : input->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) parts << field->text();
  return parts.join('.');
}

bool ready(const QWidget* w) { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }

class Driver final : public QObject {
 public:
  Driver(bool askName, bool launchThenClose) : askName_(askName), launchThenClose_(launchThenClose) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { step(); });
    timer->start(50);
    QTimer::singleShot(20000, this, [] {
      note("stuck");
      std::_Exit(3);
    });
  }

 private:
  void step() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && ready(box) && !answered(*box)) {
        answerBox(*box);
        return;
      }
    }
    if (main_ || mainDone_) {
      if (main_ && ready(main_) && (!askName_ || boxesAfterMain_ > 0)) {
        mainDone_ = true;
        QTest::keyClick(main_->windowHandle(), Qt::Key_Escape);
        main_ = nullptr;
      }
      return;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!ready(w) || !w->findChild<QWidget*>(QString("ctl%1").arg(IDC_IPADDRESS))) continue;
      main_ = w;
      note("dialog\t" + w->windowTitle());
      const auto* licence = w->findChild<QLineEdit*>(QString("ctl%1").arg(IDC_LICENCE));
      note("licence\t" + (licence ? licence->text() : "?"));
      const std::pair<int, const char*> inputs[] = {
          {IDC_IPADDRESS, "box"}, {IDC_MASK, "mask"}, {IDC_GATEWAY, "gateway"}, {IDC_DNS, "dns"}};
      for (const auto& [id, name] : inputs)
        note(QString(name) + "\t" + addressText(w->findChild<QWidget*>(QString("ctl%1").arg(id))));
      // A time-out status shows its box under the application's name.
      if (askName_) wnd::AfxGetMainWnd()->PostMessage(WM_EXCHANGE_STATUS, StatusTimedOut, 0);
      if (launchThenClose_) launchThenClose(*w);
      return;
    }
  }

  // Fills the form, presses "Lancer", and closes the dialog while the
  // exchange runs, as a user who gives up would.
  void launchThenClose(QWidget& w) {
    mainDone_ = true;
    main_ = nullptr;  // closed below, not by the next step
    w.findChild<QLineEdit*>(QString("ctl%1").arg(IDC_LICENCE))->setText("LIC-CLOSED");
    const std::pair<int, const char*> values[] = {
        {IDC_IPADDRESS, "10.0.0.50"}, {IDC_MASK, "255.255.255.0"}, {IDC_GATEWAY, "10.0.0.1"}, {IDC_DNS, "10.0.0.1"}};
    for (const auto& [id, value] : values) {
      const auto fields =
          w.findChild<QWidget*>(QString("ctl%1").arg(id))->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
      const QStringList octets = QString(value).split('.');
      for (int i = 0; i < fields.size() && i < octets.size(); ++i) fields[i]->setText(octets[i]);
    }
    auto* launch = w.findChild<QPushButton*>(QString("ctl%1").arg(IDC_LAUNCH));
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, launch->mapTo(&w, launch->rect().center()));
    QPointer<QWidget> dialog(&w);
    QTimer::singleShot(500, this, [dialog, launch] {
      if (!dialog) return;
      note(QString("busy\t") + (launch->text().isEmpty() ? "yes" : "no"));
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    });
  }

  // Marked on the box itself: a later box may be given the same address
  // once this one is gone, and must still be answered.
  static bool answered(const QMessageBox& box) { return box.property("nestiqAnswered").toBool(); }

  void answerBox(QMessageBox& box) {
    box.setProperty("nestiqAnswered", true);
    if (main_) ++boxesAfterMain_;
    note("box\t" + box.windowTitle() + "\t" + oneLine(box.text()));
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    if (!ok) {
      note("no OK button");
      return;
    }
    QTest::mouseClick(box.windowHandle(), Qt::LeftButton, Qt::NoModifier, ok->mapTo(&box, ok->rect().center()));
  }

  const bool askName_;
  const bool launchThenClose_;
  QPointer<QWidget> main_;
  bool mainDone_ = false;
  int boxesAfterMain_ = 0;
};

// Put in place of the program's own file while it runs, as an update would.
void replaceOwnFile() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return;
  self[n] = '\0';
  ::unlink(self);
  std::ofstream(self) << "a newer program\n";
}

void startDriver() {
  const char* log = std::getenv("NESTIQ_DRIVER_LOG");
  if (!log || !*log || !(gLog = std::fopen(log, "w"))) return;
  if (std::getenv("NESTIQ_DRIVER_REPLACE_SELF")) replaceOwnFile();
  static Driver* const driver = new Driver(std::getenv("NESTIQ_DRIVER_ASK_NAME") != nullptr,
                                           std::getenv("NESTIQ_DRIVER_LAUNCH_THEN_CLOSE") != nullptr);
  (void)driver;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
