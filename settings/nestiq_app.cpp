/*
 * Runs the main dialog modally after host discovery into BoxSettings; returning false then ends
 * the application.
 */
#include "settings/nestiq_app.h"

#include "settings/host_discovery.h"
#include "ui/nestiq_dlg.h"

CNestiqApp::~CNestiqApp() = default;

bool CNestiqApp::InitInstance() {
  CNestiqDlg dlg;
  m_pMainWnd = &dlg;
  discoverHostNetwork(systemHostQuery(), BoxSettings);
  dlg.DoModal();
  return false;
}
