/*
 * Implements the offscreen harness. ScriptedBoxes records each message box and answers it at once
 * instead of showing it. DialogTest hooks up the presenter, the settings and the main window in
 * SetUp and undoes them in TearDown. Controls are reached by id through the dialog's Qt host. Two
 * waits keep the event loop turning: waitFor polls a predicate, and whenDialogShows polls for a
 * modal window by title. openMainDialog replaces any earlier main dialog, so a test can open
 * several in turn.
 */
#include "tests/ui/dialog_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "platform/wnd/app.h"
#include "platform/wnd/ip_address_edit_qt.h"
#include "platform/wnd/window_host_qt.h"
#include "res/resource_ids.h"
#include "settings/box_settings.h"

namespace {
class TestApp final : public wnd::App {
 public:
  bool InitInstance() override { return false; }
};
// The one application object of the test binary; tests set and clear its m_pMainWnd.
TestApp testApp;
}  // namespace

void DialogTest::makeMainWindow(wnd::Dialog& dialog) { testApp.m_pMainWnd = &dialog; }

int ScriptedBoxes::showModal(wnd::Dialog* owner, const std::string& text, const std::string& caption) {
  // depth records how many boxes were already open. open_ is raised around whileOpen, so a box
  // shown from inside it counts as nested.
  shown.push_back({owner != nullptr, true, text, caption, open_});
  ++open_;
  if (whileOpen) whileOpen(shown.back());
  --open_;
  // Every modal box reads as closed with OK.
  return wnd::IDOK;
}

bool ScriptedBoxes::askYesNo(wnd::Dialog* owner, const std::string& text, const std::string& caption) {
  // Like showModal but flagged as a question; the answer given is answerYes.
  shown.push_back({owner != nullptr, true, text, caption, open_, true});
  ++open_;
  if (whileOpen) whileOpen(shown.back());
  --open_;
  return answerYes;
}

void ScriptedBoxes::showModeless(const std::string& text, const std::string& caption, std::function<void()> closed) {
  shown.push_back({false, false, text, caption, open_});
  // closed is queued on qApp, so it runs on a later turn of the event loop, after showModeless has
  // returned.
  QTimer::singleShot(0, qApp, [closed = std::move(closed)] { closed(); });
}

void DialogTest::SetUp() {
  resetBoxSettings(BoxSettings);
  wnd::setMessageBoxPresenter(&boxes);
  wnd::setApplicationName("nestiq");
}

void DialogTest::TearDown() {
  // The dialog is destroyed first, while the presenter and main window pointer are still set.
  mainDialog_.reset();
  wnd::setMessageBoxPresenter(nullptr);
  testApp.m_pMainWnd = nullptr;
  BoxSettings.busy = false;
}

diagnosis::DoctorFindings clearFindings() {
  diagnosis::DoctorFindings d;
  // One Ethernet card that is up, on a /24, with the port known and both firewall directions open;
  // no firewall tool is set.
  d.cardsListed = true;
  net::NetworkCard card;
  card.index = 2;
  card.name = "eth0";
  card.kind = CardKind::Ethernet;
  card.address = 0xC0A80114;  // 192.168.1.20
  card.prefixLength = 24;
  card.up = card.carrier = card.carriesBroadcast = card.prefill = true;
  d.cards.push_back(card);
  d.port.known = true;
  d.firewall.inbound = FirewallJudgement(FirewallAnswer::Open, "policy accept");
  d.firewall.outbound = FirewallJudgement(FirewallAnswer::Open, "policy accept");
  return d;
}

diagnosis::DoctorFindings inboundBlockedFindings() {
  // The same card, but ufw denies incoming by default, placed in the ufw user input chain.
  diagnosis::DoctorFindings d = clearFindings();
  d.firewall.tool = diagnosis::FirewallTool::Ufw;
  d.firewall.inbound = FirewallJudgement(FirewallAnswer::Blocked, "ufw: default deny incoming",
                                         FirewallPlace{"ufw", "ip", "filter", "INPUT", "ufw-user-input"});
  return d;
}

CNestiqDlg& DialogTest::openMainDialog(ExchangeSetup setup) {
  mainDialog_.reset();
  // The tests' PC is clear unless a test says otherwise: a time-out is
  // followed by nothing more.
  if (!setup.diagnose) setup.diagnose = clearFindings;
  mainDialog_ = std::make_unique<CNestiqDlg>(nullptr, setup);
  makeMainWindow(*mainDialog_);
  // A failed Create is recorded as a test failure, but the dialog is still returned.
  EXPECT_TRUE(mainDialog_->Create()) << "the main dialog did not open";
  return *mainDialog_;
}

void DialogTest::setHost(const char* hostIp, const char* mask, const char* gateway, const char* dns) {
  copyToField(BoxSettings.hostIp, hostIp);
  copyToField(BoxSettings.mask, mask);
  copyToField(BoxSettings.gateway, gateway);
  copyToField(BoxSettings.dns, dns);
}

QWidget* DialogTest::control(wnd::Dialog& dialog, int id) {
  // Null when the dialog is not hosted by the Qt window host.
  auto* host = dynamic_cast<wnd::QtWindowHost*>(dialog.host());
  return host ? host->control(id) : nullptr;
}

IpAddressEdit* DialogTest::addressInput(wnd::Dialog& dialog, int id) {
  return qobject_cast<IpAddressEdit*>(control(dialog, id));
}

QDialog* DialogTest::window(wnd::Dialog& dialog) {
  auto* host = dynamic_cast<wnd::QtWindowHost*>(dialog.host());
  return host ? host->window() : nullptr;
}

QWidget* DialogTest::focusedControl(wnd::Dialog& dialog) {
  QWidget* focus = window(dialog)->focusWidget();
  // An address input's fields are its own children.
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (w->property("controlId").isValid()) return w;
  return focus;
}

void DialogTest::typeAddress(wnd::Dialog& dialog, int id, const QString& text) {
  // Field by field: the input's own keyboard handling has tests of its own.
  IpAddressEdit* input = addressInput(dialog, id);
  // Cleared first so that fields past the given parts stay empty. For example, "10.0" fills fields
  // 0 and 1 and leaves 2 and 3 blank; a fifth part is ignored.
  input->clear();
  const QStringList parts = text.split('.');
  for (int i = 0; i < 4 && i < parts.size(); ++i) input->field(i)->setText(parts[i]);
}

void DialogTest::typeLicence(wnd::Dialog& dialog, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(control(dialog, IDC_LICENCE));
  edit->setText(text);
}

void DialogTest::click(wnd::Dialog& dialog, int id) { qobject_cast<QAbstractButton*>(control(dialog, id))->click(); }

std::string DialogTest::buttonText(wnd::Dialog& dialog, int id) {
  return qobject_cast<QAbstractButton*>(control(dialog, id))->text().toStdString();
}

bool DialogTest::waitFor(const std::function<bool()>& pred, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  // The predicate is checked before the clock, so one that already holds returns true without
  // processing events. Each turn processes events for up to 20 ms, then waits 5 ms.
  while (!pred()) {
    if (clock.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

void DialogTest::whenDialogShows(const QString& title, std::function<void(QDialog&)> action) {
  // Parented to qApp so it outlives the calling code. It polls every 10 ms and deletes itself
  // after acting once.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, title, action = std::move(action)] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Only the active modal widget is looked at, and only once it is visible with the exact title;
    // any other modal window leaves the poll running.
    if (!modal || modal->windowTitle() != title || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    action(*modal);
  });
  poll->start(10);
}
