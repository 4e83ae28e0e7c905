/*
 * Shows a diagnosis report in a dialog. Findings passed earlier through useFindings are shown at
 * once when the dialog opens; otherwise the gather function runs through readInBackground while a
 * waiting text is displayed. show() writes the report and keeps the one-click firewall commands,
 * revealing the firewall button only when there are some. That button runs the commands through
 * elevate and then gathers again, so the report reflects what changed. A failed or unavailable
 * elevation then raises an error box once the new report is shown.
 */
#include "ui/diagnosis_dlg.h"

#include "platform/wnd/platform.h"
#include "res/resource_ids.h"
#include "ui/diagnosis_reading.h"
#include "ui/diagnosis_texts.h"

namespace {
constexpr const char* kGatheringText = "Diagnostic en cours…";
constexpr const char* kReportName = "Rapport du diagnostic";
constexpr const char* kFixFailedText =
    "Le pare-feu n'a pas pu être modifié.\nLe diagnostic donne les commandes à taper en administrateur.";
}  // namespace

CDiagnosisDlg::CDiagnosisDlg(wnd::Dialog* owner, Gather gather, Elevate elevate)
    : wnd::Dialog(IDD_DIAGNOSIS, owner),
      gather_(orSystemReading(std::move(gather))),
      elevate_(elevate ? std::move(elevate) : Elevate([](const std::vector<std::string>& commands) {
        return runElevated(commands, nullptr);
      })) {}

CDiagnosisDlg::~CDiagnosisDlg() {
  // alive_ is dropped before the window goes, as OnDestroy also does, so the token handed to
  // background reads no longer has this dialog holding it.
  alive_.reset();
  DestroyWindow();
}

void CDiagnosisDlg::useFindings(diagnosis::DoctorFindings findings) { given_ = std::move(findings); }

const wnd::MessageMap* CDiagnosisDlg::GetMessageMap() const {
  static const wnd::MessageMapEntry entries[] = {
      wnd::OnButtonClicked<CDiagnosisDlg, &CDiagnosisDlg::OnCopy>(IDC_COPY_REPORT),
      wnd::OnButtonClicked<CDiagnosisDlg, &CDiagnosisDlg::OnAllowInFirewall>(IDC_ALLOW_IN_FIREWALL),
  };
  static const wnd::MessageMap map{wnd::Dialog::BaseMessageMap(), entries};
  return &map;
}

void CDiagnosisDlg::DoDataExchange(wnd::DataExchange& dx) {
  wnd::Dialog::DoDataExchange(dx);
  wnd::DDX_Control(dx, IDC_DIAGNOSIS_REPORT, m_editReport);
  wnd::DDX_Control(dx, IDC_COPY_REPORT, m_btnCopy);
  wnd::DDX_Control(dx, IDC_ALLOW_IN_FIREWALL, m_btnAllowInFirewall);
}

bool CDiagnosisDlg::OnInitDialog() {
  wnd::Dialog::OnInitDialog();
  m_editReport.SetAccessibleName(kReportName);
  // Shown only where one click can fix what was found.
  m_btnAllowInFirewall.ShowWindow(wnd::SW_HIDE);
  // alive_ is created here, before the first background read is started with it.
  alive_ = std::make_shared<int>(0);
  if (given_) {
    show(*given_);
    return true;
  }
  gatherInBackground(gather_);
  return true;
}

void CDiagnosisDlg::gatherInBackground(std::function<diagnosis::DoctorFindings()> work,
                                       std::function<void()> afterShown) {
  m_editReport.SetWindowText(kGatheringText);
  m_btnAllowInFirewall.ShowWindow(wnd::SW_HIDE);
  gathering_ = true;
  auto shown = [this, afterShown](diagnosis::DoctorFindings findings) {
    show(findings);
    if (afterShown) afterShown();
  };
  // If readInBackground returns false, the work runs right here on this thread and its findings go
  // straight to shown.
  if (!readInBackground(work, alive_, shown)) shown(work());
}

void CDiagnosisDlg::show(const diagnosis::DoctorFindings& findings) {
  gathering_ = false;
  m_editReport.SetWindowText(diagnosisReport(findings));
  fix_ = oneClickFirewallFix(findings);
  m_btnAllowInFirewall.ShowWindow(fix_.empty() ? wnd::SW_HIDE : wnd::SW_SHOW);
}

void CDiagnosisDlg::OnAllowInFirewall() {
  // The click is ignored when there is no fix or while a reading is pending, so this button cannot
  // start a second run on top of one.
  if (fix_.empty() || gathering_) return;
  const std::vector<std::string> commands = fix_;
  // Shared between the work, which sets it, and the after-shown step, which reads it once the new
  // findings are on screen.
  auto failed = std::make_shared<bool>(false);
  gatherInBackground(
      [commands, elevate = elevate_, gather = gather_, failed] {
        const ElevatedRun run = elevate(commands);
        *failed = run == ElevatedRun::Failed || run == ElevatedRun::Unavailable;
        // Judged again whatever came of it: a No at the prompt changed nothing.
        return gather();
      },
      [this, failed] {
        if (*failed) MessageBox(kFixFailedText, "Erreur");
      });
}

void CDiagnosisDlg::OnCopy() { wnd::copyTextToClipboard(m_editReport.GetWindowText()); }

void CDiagnosisDlg::OnDestroy() { alive_.reset(); }
