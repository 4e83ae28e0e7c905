// Draws the dialogs as a user sees them into PNG files for the docs:
//   nestiq-screenshots OUTPUT_DIR [SUFFIX]
#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <string>

#include "platform/wnd/window_host_qt.h"
#include "settings/box_settings.h"
#include "ui/configured_dlg.h"
#include "ui/diagnosis_dlg.h"
#include "ui/nestiq_dlg.h"
#include "form/outcome_texts.h"

namespace {

// Accepts only dialogs hosted by the Qt window host, returning false without printing otherwise.
// Pending events are processed first so layout and painting are done before the grab.
// QPixmap::save picks the format from the .png suffix.
bool save(wnd::Dialog& dialog, const std::string& path) {
  auto* host = dynamic_cast<wnd::QtWindowHost*>(dialog.host());
  if (!host) return false;
  QApplication::processEvents();
  const bool ok = host->window()->grab().save(QString::fromStdString(path));
  std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
  return ok;
}

// A PC on which ufw drops the box's answer: what the diagnosis most often finds.
diagnosis::DoctorFindings sampleFindings() {
  diagnosis::DoctorFindings d;
  d.cardsListed = true;
  net::NetworkCard eth;
  eth.index = 2;
  eth.name = "enp3s0";
  eth.kind = CardKind::Ethernet;
  eth.address = 0xC0A80114;  // 192.168.1.20
  eth.prefixLength = 24;
  eth.up = eth.carrier = eth.carriesBroadcast = eth.prefill = eth.defaultRoute = true;
  // Starts as a copy of eth, then overrides index, name and kind, clears the address and every
  // flag, so only those fields differ.
  net::NetworkCard wifi = eth;
  wifi.index = 3;
  wifi.name = "wlp2s0";
  wifi.kind = CardKind::Wifi;
  wifi.address.reset();
  wifi.up = wifi.carrier = wifi.carriesBroadcast = wifi.prefill = wifi.defaultRoute = false;
  d.cards = {eth, wifi};
  d.port.known = true;
  d.firewall.tool = diagnosis::FirewallTool::Ufw;
  d.firewall.ufwProfile = true;
  // Inbound is judged blocked, with the rule's place; outbound is open without one.
  d.firewall.inbound =
      FirewallJudgement(FirewallAnswer::Blocked, "enp3s0: policy DROP of chain INPUT (iptables-nft, table filter)",
                        FirewallPlace{"iptables-nft", "ip", "filter", "INPUT", "INPUT"});
  d.firewall.inboundCard = "enp3s0";
  d.firewall.outbound =
      FirewallJudgement(FirewallAnswer::Open, "enp3s0: policy ACCEPT of chain OUTPUT (iptables-nft, table filter)");
  return d;
}

}  // namespace

// Exits with 2 on a usage error, 1 if any dialog fails to create or save, 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: nestiq-screenshots OUTPUT_DIR [SUFFIX]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string suffix = argc > 2 ? argv[2] : "";
  // Only the program name reaches Qt, so the output directory is never parsed as a Qt option; the
  // count is a local because QApplication keeps a reference to it.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // The Windows style is applied only if this Qt build provides it; otherwise the default style
  // stays.
  if (QStyle* style = QStyleFactory::create("Windows")) QApplication::setStyle(style);

  copyToField(BoxSettings.hostIp, "192.168.1.20");
  copyToField(BoxSettings.mask, "255.255.255.0");
  copyToField(BoxSettings.gateway, "192.168.1.1");
  copyToField(BoxSettings.dns, "192.168.1.1");
  bool ok = true;
  {
    CNestiqDlg main;
    // && skips the save when Create fails, and ok &= lets the remaining shots still run.
    ok &= main.Create() && save(main, dir + "/main-dialog" + suffix + ".png");
  }
  // Set after the main dialog's shot, so licence and box address show only in the success dialog's
  // summary.
  copyToField(BoxSettings.licence, "KQV-2026-0042");
  copyToField(BoxSettings.boxIp, "192.168.1.50");
  {
    CConfiguredDlg configured;
    configured.m_strSummary = configuredSummary(BoxSettings);
    ok &= configured.Create() && save(configured, dir + "/success-dialog" + suffix + ".png");
  }
  {
    CDiagnosisDlg diagnosis;
    diagnosis.useFindings(sampleFindings());
    ok &= diagnosis.Create() && save(diagnosis, dir + "/diagnosis-dialog" + suffix + ".png");
  }
  return ok ? 0 : 1;
}
