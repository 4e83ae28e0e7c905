/*
 * Runs start-up for the application: it creates the main dialog and marks it as the main window,
 * routes notices to ownerless modal message boxes while host-network discovery runs with
 * BoxSettings, then shows the dialog modally.
 */
#include "platform/host/system_host_query.h"
#include "app/nestiq_app.h"

#include "platform/wnd/platform.h"
#include "settings/host_discovery.h"
#include "settings/notice.h"
#include "ui/nestiq_dlg.h"

namespace {

// Start-up notices: ownerless modal boxes, for as long as start-up runs.
class StartupNotices final : public NoticeSink {
 public:
  StartupNotices() { setNoticeSink(this); }
  ~StartupNotices() override { setNoticeSink(nullptr); }
  void showOwnerlessMessage(const std::string& text, const std::string& caption) override {
    wnd::messageBoxes().showModal(nullptr, text, caption);
  }
};

}  // namespace

CNestiqApp::~CNestiqApp() = default;

bool CNestiqApp::InitInstance() {
  CNestiqDlg dlg;
  m_pMainWnd = &dlg;
  {
    // The inner scope unregisters the sink again before the dialog runs.
    StartupNotices notices;
    discoverHostNetwork(systemHostQuery(), BoxSettings);
  }
  dlg.DoModal();
  return false;
}
