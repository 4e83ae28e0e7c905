#pragma once
// "Diagnostic réseau": what this PC shows of the exchange's road (the cards,
// port 9999, the firewall in both directions, each problem with its fix),
// the same findings nestiq-cli doctor judges, in French. Gathered off the UI
// thread; Copier puts the report on the clipboard for a support call.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "diagnosis/doctor_report.h"
#include "platform/wnd/dialog.h"

class CDiagnosisDlg : public wnd::Dialog {
 public:
  using Gather = std::function<diagnosis::DoctorFindings()>;

  // gather: the system's own reading when empty.
  explicit CDiagnosisDlg(wnd::Dialog* owner = nullptr, Gather gather = {});
  ~CDiagnosisDlg() override;

  // Findings already gathered (after a time-out): shown at once.
  void useFindings(diagnosis::DoctorFindings findings);

  wnd::Edit m_editReport;
  wnd::Button m_btnCopy;
  wnd::Button m_btnAllowInFirewall;

  bool OnInitDialog() override;
  void OnCopy();
  // Whether the report is still being gathered.
  bool gathering() const { return gathering_; }

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  void DoDataExchange(wnd::DataExchange& dx) override;
  void OnDestroy() override;

 private:
  void show(const diagnosis::DoctorFindings& findings);

  Gather gather_;
  std::optional<diagnosis::DoctorFindings> given_;
  bool gathering_ = false;
  // Dropped with the window: a reading that comes back later finds no one.
  std::shared_ptr<int> alive_;
};
