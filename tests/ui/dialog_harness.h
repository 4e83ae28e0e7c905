#pragma once
// Drives the real dialogs offscreen: message boxes answered by the test,
// controls found by id, modal dialogs handled when they appear.
#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wnd/dialog.h"
#include "platform/wnd/platform.h"
#include "tests/support/private_lan.h"
#include "ui/nestiq_dlg.h"

// A PC where nothing stands in the exchange's way, and one whose firewall
// drops the box's answer (TCP 9999 in).
diagnosis::DoctorFindings clearFindings();
diagnosis::DoctorFindings inboundBlockedFindings();

class IpAddressEdit;
class QDialog;

struct ShownBox {
  bool owned;  // owned by a dialog (false: ownerless)
  bool modal;
  std::string text;
  std::string caption;
  int depth;              // how many boxes were open when this one opened
  bool question = false;  // Oui/Non
};

class ScriptedBoxes final : public wnd::MessageBoxPresenter {
 public:
  int showModal(wnd::Dialog* owner, const std::string& text, const std::string& caption) override;
  void showModeless(const std::string& text, const std::string& caption, std::function<void()> closed) override;
  bool askYesNo(wnd::Dialog* owner, const std::string& text, const std::string& caption) override;

  std::vector<ShownBox> shown;
  bool answerYes = false;  // what the user answers to a question
  // Runs while a modal box is "open", before the user closes it.
  std::function<void(const ShownBox&)> whileOpen;

 private:
  int open_ = 0;
};

// A resource string replaced for as long as this lives, whatever way the
// test leaves.
class ScopedStringOverride {
 public:
  ScopedStringOverride(int id, std::string text) : id_(id), text_(std::move(text)) { wnd::overrideString(id_, &text_); }
  ~ScopedStringOverride() { wnd::overrideString(id_, nullptr); }
  ScopedStringOverride(const ScopedStringOverride&) = delete;
  ScopedStringOverride& operator=(const ScopedStringOverride&) = delete;

 private:
  int id_;
  std::string text_;
};

class DialogTest : public testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Makes the dialog the application's main window, as start-up does.
  static void makeMainWindow(wnd::Dialog& dialog);
  // The record as start-up leaves it.
  static void setHost(const char* hostIp, const char* mask, const char* gateway, const char* dns);

  static QWidget* control(wnd::Dialog& dialog, int id);
  static IpAddressEdit* addressInput(wnd::Dialog& dialog, int id);
  static QDialog* window(wnd::Dialog& dialog);
  // The control that has (or will have, once shown) the keyboard focus.
  static QWidget* focusedControl(wnd::Dialog& dialog);
  static void typeAddress(wnd::Dialog& dialog, int id, const QString& text);
  static void typeLicence(wnd::Dialog& dialog, const QString& text);
  static void click(wnd::Dialog& dialog, int id);
  static std::string buttonText(wnd::Dialog& dialog, int id);
  // Processes events until pred holds or the limit passes.
  static bool waitFor(const std::function<bool()>& pred, int milliseconds = 5000);
  // Runs action on the next modal dialog titled title once it shows.
  static void whenDialogShows(const QString& title, std::function<void(QDialog&)> action);

  // The main dialog as start-up opens it: created and made the main window.
  // It lives until the test ends, so it must not be handed sockets that the
  // test itself owns.
  CNestiqDlg& openMainDialog(ExchangeSetup setup = {});

  ScriptedBoxes boxes;

 private:
  std::unique_ptr<CNestiqDlg> mainDialog_;
};

// For tests whose dialogs start real workers: they run only inside a private
// network namespace, so that no broadcast can reach the real network; those
// that speak to nestiq-box, on a private LAN.
using PrivateNetworkDialogTest = InPrivateNetwork<DialogTest>;
using PrivateLanDialogTest = OnPrivateLan<DialogTest>;
