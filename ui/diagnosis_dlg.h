#pragma once
// "Diagnostic réseau": what this PC shows of the exchange's road (the cards,
// port 9999, the firewall in both directions, each problem with its fix),
// the same findings nestiq-cli doctor judges, in French. Gathered off the UI
// thread; Copier puts the report on the clipboard for a support call.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/doctor_report.h"
#include "platform/shell/elevated_commands.h"
#include "platform/wnd/dialog.h"

class CDiagnosisDlg : public wnd::Dialog {
 public:
  using Gather = std::function<diagnosis::DoctorFindings()>;
  using Elevate = std::function<ElevatedRun(const std::vector<std::string>& commands)>;

  // gather: the system's own reading when empty; elevate: the system's
  // elevation prompt when empty.
  explicit CDiagnosisDlg(wnd::Dialog* owner = nullptr, Gather gather = {}, Elevate elevate = {});
  ~CDiagnosisDlg() override;

  // Findings already gathered (after a time-out): shown at once.
  void useFindings(diagnosis::DoctorFindings findings);

  wnd::Edit m_editReport;
  wnd::Button m_btnCopy;
  wnd::Button m_btnAllowInFirewall;

  bool OnInitDialog() override;
  void OnCopy();
  // Windows: the firewall fix for this program, after the elevation prompt,
  // then a new reading.
  void OnAllowInFirewall();
  // Whether the report is still being gathered.
  bool gathering() const { return gathering_; }

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  void DoDataExchange(wnd::DataExchange& dx) override;
  void OnDestroy() override;

 private:
  void show(const diagnosis::DoctorFindings& findings);
  // Runs work off the UI thread, then shows the findings it returns and
  // runs afterShown.
  void gatherInBackground(std::function<diagnosis::DoctorFindings()> work, std::function<void()> afterShown = {});

  Gather gather_;
  Elevate elevate_;
  std::vector<std::string> fix_;  // the one-click fix of the findings shown
  std::optional<diagnosis::DoctorFindings> given_;
  bool gathering_ = false;
  // Dropped with the window: a reading that comes back later finds no one.
  std::shared_ptr<int> alive_;
};
