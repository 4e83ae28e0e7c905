/*
 * Binds the About box to its dialog resource and owner, with no messages or data of its own beyond
 * the base dialog's.
 */
#include "ui/about_dlg.h"

#include "res/resource_ids.h"

CAboutDlg::CAboutDlg(wnd::Dialog* owner) : wnd::Dialog(IDD_ABOUTBOX, owner) {}

CAboutDlg::~CAboutDlg() = default;

const wnd::MessageMap* CAboutDlg::GetMessageMap() const {
  static const wnd::MessageMap map{wnd::Dialog::BaseMessageMap(), {}};
  return &map;
}

void CAboutDlg::DoDataExchange(wnd::DataExchange& dx) { wnd::Dialog::DoDataExchange(dx); }
