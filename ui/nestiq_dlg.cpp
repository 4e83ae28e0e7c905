/*
 * Runs the main form: Launch checks the fields, stores them in BoxSettings and starts an exchange
 * in session_, and the same button cancels a running one. session_ reports back through the
 * ExchangeEvents overrides. Statuses travel as WM_EXCHANGE_STATUS posts to the main window, and
 * the timer's tick is posted the same way, so OnExchangeStatus lets session_ rank each one and
 * drops those of earlier exchanges. A time-out that reached nothing starts a background reading
 * whose findings may open the diagnosis, guarded by alive_, which lives from OnInitDialog to
 * OnDestroy.
 */
#include "platform/net/system_sockets.h"
#include "ui/nestiq_dlg.h"

#include <chrono>

#include "platform/shell/shell.h"
#include "platform/wnd/app.h"
#include "platform/wnd/platform.h"
#include "res/resource_ids.h"
#include "settings/box_settings.h"
#include "ui/about_dlg.h"
#include "ui/configured_dlg.h"
#include "ui/diagnosis_dlg.h"
#include "ui/diagnosis_reading.h"
#include "ui/diagnosis_texts.h"
#include "platform/shell/desktop_shortcut.h"
#include "ui/dialog_logic.h"
#include "form/prefill.h"
#include "form/form_capture.h"
#include "form/launch_validation.h"
#include "form/outcome_texts.h"
#include "form/status_table.h"
#include "form/windows1252.h"

namespace {
// Restored by showIdleLook after the busy look cleared the caption.
constexpr const char* kLaunchCaption = "Lancer";
// While busy the button has no caption and the animation plays over it: a
// screen reader needs a name for each.
constexpr const char* kCancelName = "Annuler la configuration";
constexpr const char* kBusyName = "Configuration en cours";
// Keeps the blank flag beside the address, so validation can tell an empty control from a filled
// one.
AddressInputState inputState(const wnd::IPAddressCtrl& input) { return {input.IsBlank(), input.GetAddress()}; }
}  // namespace

CNestiqDlg::CNestiqDlg(wnd::Dialog* owner, ExchangeSetup setup)
    : wnd::Dialog(IDD_NESTIQ_DIALOG, owner),
      m_iconId(IDR_MAINFRAME),
      setup_(setup),
      session_(*this, BoxSettings,
               FrontEndThread{[](std::function<void()> fn) { wnd::postToUiThread(std::move(fn)); },
                              [] { return wnd::onUiThread(); }}) {}

CNestiqDlg::~CNestiqDlg() { DestroyWindow(); }

const wnd::MessageMap* CNestiqDlg::GetMessageMap() const {
  // Built once and shared by every instance of the dialog.
  static const wnd::MessageMapEntry entries[] = {
      wnd::OnSysCommandEntry<CNestiqDlg, &CNestiqDlg::OnSysCommand>(),
      wnd::OnPaintEntry<CNestiqDlg, &CNestiqDlg::OnPaint>(),
      wnd::OnQueryDragIconEntry<CNestiqDlg, &CNestiqDlg::OnQueryDragIcon>(),
      wnd::OnButtonClicked<CNestiqDlg, &CNestiqDlg::OnLaunch>(IDC_LAUNCH),
      wnd::OnButtonClicked<CNestiqDlg, &CNestiqDlg::OnVersionButton>(IDC_VERSION),
      wnd::OnMessageEntry<CNestiqDlg, &CNestiqDlg::OnExchangeStatus>(WM_EXCHANGE_STATUS),
      wnd::OnTimerEntry<CNestiqDlg, &CNestiqDlg::OnExchangeTimer>(),
  };
  static const wnd::MessageMap map{wnd::Dialog::BaseMessageMap(), entries};
  return &map;
}

void CNestiqDlg::DoDataExchange(wnd::DataExchange& dx) {
  wnd::Dialog::DoDataExchange(dx);
  wnd::DDX_Control(dx, IDC_DNS, m_ipDns);
  wnd::DDX_Control(dx, IDC_GATEWAY, m_ipGateway);
  wnd::DDX_Control(dx, IDC_LICENCE, m_editLicence);
  wnd::DDX_Control(dx, IDC_CONFIGURATION, m_grpConfiguration);
  wnd::DDX_Control(dx, IDC_MASK, m_ipMask);
  wnd::DDX_Control(dx, IDC_IPADDRESS, m_ipAddress);
  wnd::DDX_Control(dx, IDC_LAUNCH, m_btnLaunch);
  wnd::DDX_Control(dx, IDC_BUSY_ANIMATION, m_animBusy);
  // Fills m_strLicence from the edit when launch calls UpdateData(true).
  wnd::DDX_Text(dx, IDC_LICENCE, m_strLicence);
}

bool CNestiqDlg::OnInitDialog() {
  wnd::Dialog::OnInitDialog();

  // Items are added only when a host with a system menu exists, and an empty string skips its
  // item; the separator comes only with the About item.
  if (wnd::WindowHost* h = host(); h && h->hasSystemMenu()) {
    const std::string about = wnd::LoadString(IDS_ABOUTBOX);
    if (!about.empty()) {
      h->appendSystemMenuSeparator();
      h->appendSystemMenuItem(IDM_ABOUTBOX, about);
    }
    const std::string diagnosis = wnd::LoadString(IDS_DIAGNOSIS);
    if (!diagnosis.empty()) h->appendSystemMenuItem(IDM_DIAGNOSIS, diagnosis);
  }
  // Weak copies handed to background readings see this token expire when OnDestroy resets it.
  alive_ = std::make_shared<int>(0);

  // Set once for each value of the flag, so both icon slots carry it.
  SetIcon(m_iconId, true);
  SetIcon(m_iconId, false);

  // The clip stays hidden until showBusyLook shows and plays it.
  m_animBusy.Open(IDR_BUSY_CLIP);
  m_animBusy.ShowWindow(wnd::SW_HIDE);

  const PrefillValues prefill = prefillValues(BoxSettings);
  m_ipAddress.SetAddress(prefill.boxIp);
  m_ipMask.SetAddress(prefill.mask);
  m_ipGateway.SetAddress(prefill.gateway);
  m_ipDns.SetAddress(prefill.dns);
  return true;
}

void CNestiqDlg::OnSysCommand(unsigned commandId, wnd::LPARAM) {
  // Commands outside both blocks go to default handling, so the ordinary window commands keep
  // working.
  if (isAboutCommand(commandId))
    OnVersionButton();
  else if (isDiagnosisCommand(commandId))
    OnDiagnosis();
  else
    Default();
}

void CNestiqDlg::OnPaint() {
  wnd::WindowHost* h = host();
  // Only a minimised window with a host draws the icon itself; otherwise painting is left to the
  // default.
  if (!h || !IsIconic()) {
    Default();
    return;
  }
  h->paintMinimisedIcon(m_iconId, [](int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    // Client 32×32, icon 16×16: (32-16+1)/2 = 8 on each axis.
    const IconPosition at = minimisedIconPosition(clientWidth, clientHeight, iconWidth, iconHeight);
    return wnd::Point{at.x, at.y};
  });
}

// The picture shown while the minimised window is dragged.
wnd::LRESULT CNestiqDlg::OnQueryDragIcon() {
  wnd::WindowHost* h = host();
  // Without a host there is no icon to give, and 0 is returned.
  return h ? h->iconHandle(m_iconId) : 0;
}

void CNestiqDlg::OnVersionButton() {
  CAboutDlg about;
  about.DoModal();
}

void CNestiqDlg::OnDiagnosis() {
  // No elevation function is passed, so the dialog uses the system's prompt.
  CDiagnosisDlg diagnosis(this, setup_.diagnose);
  diagnosis.DoModal();
}

void CNestiqDlg::OnLaunch() {
  // The same button launches or cancels, depending on whether the settings say an exchange is
  // running.
  if (BoxSettings.busy)
    cancel();
  else
    launch();
}

void CNestiqDlg::cancel() { session_.cancel(); }

void CNestiqDlg::launch() {
  // Pulls the typed licence into m_strLicence before the form is built.
  UpdateData(true);
  const LaunchForm form{m_strLicence, inputState(m_ipAddress), inputState(m_ipMask), inputState(m_ipGateway),
                        inputState(m_ipDns)};
  // On a failure nothing is started: the message is shown and focus goes to the control at fault.
  if (const auto failure = validateLaunchForm(form, BoxSettings)) {
    MessageBox(failure->message, ERROR_CAPTION);
    if (wnd::WindowHost* h = host()) h->focusControl(failure->focusControl);
    return;
  }

  // The earlier worker still reads the settings until it has ended.
  session_.stop();
  // The stored licence is converted to Windows-1252, while the form checked the UTF-8 text.
  const std::string licence = m_editLicence.GetWindowText();
  captureForm({m_ipAddress.GetAddressFields(), m_ipMask.GetAddressFields(), m_ipGateway.GetAddressFields(),
               m_ipDns.GetAddressFields(), utf8ToWindows1252(licence)},
              BoxSettings);
  SessionSetup run;
  run.timing = setup_.timing;
  run.timeout = std::chrono::milliseconds(setup_.timeoutMs);
  // The sockets come from the setup when given, else the system's.
  session_.start(setup_.sockets ? *setup_.sockets : net::systemSockets(), std::move(run));
}

void CNestiqDlg::OnDestroy() {
  // The process ends with the dialog: cut the worker off, do not wait.
  session_.stop(std::chrono::milliseconds::zero());
  // Readings still running then find the token gone, and their findings are dropped.
  alive_.reset();
}

void CNestiqDlg::notice(const std::string& text, const char* caption, std::function<void()> closed) {
  // Shown without blocking this dialog; closed is passed on with the box.
  wnd::messageBoxes().showModeless(text, caption, std::move(closed));
}

void CNestiqDlg::status(unsigned exchange, ExchangeStatus status) {
  // Called from the worker too, so it posts rather than calls; without a main window the status is
  // lost.
  if (wnd::Dialog* main = wnd::AfxGetMainWnd())
    main->PostMessage(WM_EXCHANGE_STATUS, status, static_cast<wnd::LPARAM>(exchange));
}

void CNestiqDlg::armTimeout(std::chrono::milliseconds limit) {
  // The returned id is kept so that endExchangeTimer kills this timer.
  m_nTimerId = SetTimer(EXCHANGE_TIMER_ID, static_cast<unsigned>(limit.count()));
}

void CNestiqDlg::showBusyLook() {
  m_btnLaunch.SetWindowText("");
  m_btnLaunch.SetAccessibleName(kCancelName);
  m_animBusy.SetAccessibleName(kBusyName);
  m_animBusy.ShowWindow(wnd::SW_SHOW);
  m_animBusy.Play(0, -1, -1);
}

void CNestiqDlg::showIdleLook() {
  m_animBusy.Stop();
  m_animBusy.ShowWindow(wnd::SW_HIDE);
  m_btnLaunch.SetWindowText(kLaunchCaption);
  // Clears the names set while busy, leaving the caption as the button's text.
  m_btnLaunch.SetAccessibleName("");
  m_animBusy.SetAccessibleName("");
}

void CNestiqDlg::endExchangeTimer() { KillTimer(m_nTimerId); }

void CNestiqDlg::OnExchangeTimer(unsigned timerId) {
  // A tick left over from a timer already ended belongs to no exchange: its
  // time-out carries 0 and is dropped like any other stale status.
  const unsigned exchange = session_.timedOut();
  // The tick ends its timer, so the time-out fires once and then passes through the same ranking
  // as any status.
  KillTimer(timerId);
  status(exchange, StatusTimedOut);
  Default();
}

wnd::LRESULT CNestiqDlg::OnExchangeStatus(wnd::WPARAM wParam, wnd::LPARAM lParam) {
  // The status code is in the low 16 bits; the exchange's number is in lParam.
  const unsigned code = wnd::LOWORD(wParam);
  // A status of an earlier exchange is history: it must neither end the
  // running one nor report on its values. A late one of this exchange (the
  // box answered after the time-out) is shown over the first.
  const StatusRank rank = session_.decide(static_cast<unsigned>(lParam), static_cast<ExchangeStatus>(code));
  // Stale statuses end here, before any box is shown.
  if (rank == StatusRank::Stale) return 0;
  // Codes with no message show nothing.
  if (code == StatusConfigured) {
    reportConfigured();
  } else if (const auto message = statusMessage(code)) {
    // Read before the box: a late answer during it must not count.
    const bool nothingReached = code == StatusTimedOut && rank == StatusRank::Verdict && session_.current() > 0 &&
                                !session_.connectionReached();
    MessageBox(message->text, message->caption);
    // Asked only after the user closes the time-out box.
    if (nothingReached) followUpTimeout();
  }
  return 0;
}

void CNestiqDlg::followUpTimeout() {
  // Without a thread the diagnosis stays in the window menu.
  readInBackground(orSystemReading(setup_.diagnose), alive_,
                   [this](diagnosis::DoctorFindings findings) { offerDiagnosis(findings); });
}

void CNestiqDlg::offerDiagnosis(const diagnosis::DoctorFindings& findings) {
  // A Launch since the time-out has its own story to tell, and a box that
  // answered late needs no diagnosis.
  if (BoxSettings.busy || session_.connectionReached()) return;
  // No problem found means no offer.
  const auto text = timeoutFollowUp(findings);
  if (!text) return;
  if (!wnd::messageBoxes().askYesNo(this, *text, wnd::applicationName())) return;
  CDiagnosisDlg diagnosis(this, setup_.diagnose);
  // Shows the reading already taken instead of reading again.
  diagnosis.useFindings(findings);
  diagnosis.DoModal();
}

void CNestiqDlg::reportConfigured() {
  CConfiguredDlg configured;
  configured.m_strSummary = configuredSummary(BoxSettings);
  // The choices count only when the dialog closes with OK.
  if (configured.DoModal() != wnd::IDOK) return;
  if (configured.m_bAddShortcut && !writeDesktopShortcut(BoxSettings.boxIp))
    MessageBox(SHORTCUT_FAILED_TEXT, ERROR_CAPTION);
  // Opens the box's admin page through the shell.
  if (configured.m_bOpenAdmin) shellOpen(adminPageAddress(BoxSettings.boxIp).c_str(), nullptr, nullptr);
}
