#pragma once
// The main dialog: the form, Launch/Cancel, the time-out and the outcome.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "diagnosis/doctor_report.h"
#include "exchange/exchange_events.h"
#include "exchange/exchange_session.h"
#include "exchange/exchange_status.h"
#include "exchange/exchange_worker.h"
#include "exchange/socket_api.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/messages.h"
#include "ui/exchange_timer.h"

// Carries an exchange's status to the main dialog: the code in the low 16
// bits of wParam, the exchange's number in lParam.
inline constexpr unsigned WM_EXCHANGE_STATUS = wnd::WM_APP + 100;
static_assert(WM_EXCHANGE_STATUS == 0x8064);

// Tests shorten the durations or swap the sockets and the diagnosis; the
// product keeps these.
struct ExchangeSetup {
  WorkerTiming timing{};
  unsigned timeoutMs = EXCHANGE_TIMEOUT_MS;
  net::SocketApi* sockets = nullptr;                    // the system's when null
  std::function<diagnosis::DoctorFindings()> diagnose;  // the system's reading when empty
};

class CNestiqDlg : public wnd::Dialog, private ExchangeEvents {
 public:
  explicit CNestiqDlg(wnd::Dialog* owner = nullptr, ExchangeSetup setup = {});
  ~CNestiqDlg() override;

  unsigned m_nTimerId = 0;
  wnd::IPAddressCtrl m_ipDns;
  wnd::IPAddressCtrl m_ipGateway;
  wnd::Edit m_editLicence;
  wnd::Button m_grpConfiguration;
  wnd::IPAddressCtrl m_ipMask;
  wnd::IPAddressCtrl m_ipAddress;
  wnd::Button m_btnLaunch;
  wnd::AnimateCtrl m_animBusy;
  std::string m_strLicence;  // UTF-8 as typed
  int m_iconId;              // the icon's resource number; the icon itself is shared, never released

  bool OnInitDialog() override;
  void OnSysCommand(unsigned commandId, wnd::LPARAM lParam);
  void OnPaint();
  wnd::LRESULT OnQueryDragIcon();
  void OnVersionButton();
  void OnDiagnosis();
  void OnLaunch();
  void OnExchangeTimer(unsigned timerId);
  wnd::LRESULT OnExchangeStatus(wnd::WPARAM wParam, wnd::LPARAM lParam);

  // The worker's operations on this dialog; UI thread.
  void showBusyLook();
  void showIdleLook();
  void endExchangeTimer();

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  void DoDataExchange(wnd::DataExchange& dx) override;
  void OnDestroy() override;

 private:
  void launch();
  void cancel();
  void reportConfigured();
  // After a time-out that nothing reached port 9999 in: diagnose off the UI
  // thread and, when something is wrong, say what and offer the diagnosis.
  void followUpTimeout();
  void offerDiagnosis(const diagnosis::DoctorFindings& findings);

  // What the exchange shows here; UI thread but status().
  void busy() override { showBusyLook(); }
  void idle() override { showIdleLook(); }
  void notice(const std::string& text, const char* caption, std::function<void()> closed) override;
  void status(unsigned exchange, ExchangeStatus status) override;
  void armTimeout(std::chrono::milliseconds limit) override;
  void endTimeout() override { endExchangeTimer(); }

  ExchangeSetup setup_;
  // Each Launch gets the next number; its statuses and its time-out carry
  // it, so that a late one of an earlier exchange is told apart.
  ExchangeSession session_;
  // Dropped with the window: a diagnosis that comes back later finds no one.
  std::shared_ptr<int> alive_;
};
