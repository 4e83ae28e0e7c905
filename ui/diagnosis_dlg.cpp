#include "ui/diagnosis_dlg.h"

#include <system_error>
#include <thread>

#include "platform/probe/doctor_findings.h"
#include "platform/wnd/platform.h"
#include "res/resource_ids.h"
#include "ui/diagnosis_texts.h"

namespace {
constexpr const char* kGatheringText = "Diagnostic en cours…";
constexpr const char* kReportName = "Rapport du diagnostic";
}  // namespace

CDiagnosisDlg::CDiagnosisDlg(wnd::Dialog* owner, Gather gather)
    : wnd::Dialog(IDD_DIAGNOSIS, owner), gather_(gather ? std::move(gather) : Gather(gatherDoctorFindings)) {}

CDiagnosisDlg::~CDiagnosisDlg() {
  alive_.reset();
  DestroyWindow();
}

void CDiagnosisDlg::useFindings(diagnosis::DoctorFindings findings) { given_ = std::move(findings); }

const wnd::MessageMap* CDiagnosisDlg::GetMessageMap() const {
  static const wnd::MessageMapEntry entries[] = {
      wnd::OnButtonClicked<CDiagnosisDlg, &CDiagnosisDlg::OnCopy>(IDC_COPY_REPORT),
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
  alive_ = std::make_shared<int>(0);
  if (given_) {
    show(*given_);
    return true;
  }
  // Reading the firewall may take a second or two (COM, nft): the window
  // answers meanwhile.
  m_editReport.SetWindowText(kGatheringText);
  gathering_ = true;
  try {
    std::thread([gather = gather_, alive = std::weak_ptr<int>(alive_), this] {
      diagnosis::DoctorFindings findings = gather();
      wnd::postToUiThread([alive, this, findings = std::move(findings)] {
        if (alive.lock()) show(findings);
      });
    }).detach();
  } catch (const std::system_error&) {
    show(gather_());
  }
  return true;
}

void CDiagnosisDlg::show(const diagnosis::DoctorFindings& findings) {
  gathering_ = false;
  m_editReport.SetWindowText(diagnosisReport(findings));
}

void CDiagnosisDlg::OnCopy() { wnd::copyTextToClipboard(m_editReport.GetWindowText()); }

void CDiagnosisDlg::OnDestroy() { alive_.reset(); }
