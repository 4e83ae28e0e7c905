/*
 * Declares the Qt side of a dialog window: DialogWindow is the QDialog that turns keys, closing,
 * the context menu, posted events and its window menu into window messages for a Dialog, and
 * QtWindowHost implements WindowHost on it by looking controls up in the TemplateControls it is
 * given. The host creates the window in its constructor and adds Close to its menu; setControls
 * must follow before controls can be found. Button clicks, menu actions and timers all reach the
 * dialog through DialogWindow::dispatch.
 */
#pragma once
// One dialog window on Qt: a QDialog built from its template, whose events
// reach the dialog as window messages.
#include <QDialog>
#include <QPointer>

#include <map>
#include <memory>

#include "platform/wnd/template_dialog_qt.h"
#include "platform/wnd/window_host.h"

class QMenu;
class QTimer;

namespace wnd {

class Dialog;

// Translates Qt events on one dialog window into calls of Dialog::WindowProc.
class DialogWindow : public QDialog {
 public:
  DialogWindow(Dialog& dialog, QWidget* parent);
  Dialog& dialog() { return dialog_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 public:
  // Public so that Qt's Escape handling and other code can reach it; it only sends IDCANCEL to the
  // dialog.
  void reject() override;
  QMenu* systemMenu() { return systemMenu_; }
  void showSystemMenu(const QPoint& globalPos);
  // Sends one message to the dialog right away; used by the host's signal handlers as well as by
  // this window.
  void dispatch(unsigned message, WPARAM wParam, LPARAM lParam);

 private:
  Dialog& dialog_;
  // Child of the window, created in the constructor and never null.
  QMenu* systemMenu_;
};

// Owns the DialogWindow; answers the dialog's id-based calls by finding the widget for the id and
// doing nothing, or returning false, 0 or blank, when there is none of the right kind.
class QtWindowHost final : public WindowHost {
 public:
  QtWindowHost(Dialog& dialog, QWidget* parent);
  ~QtWindowHost() override;

  DialogWindow* window() const { return window_; }
  // nullptr for an id no template row has, and for every id before setControls.
  QWidget* control(int id) const;
  // Takes the built controls; their buttons report clicks as BN_CLICKED.
  void setControls(TemplateControls controls);
  const TemplateControls& controls() const { return controls_; }

  bool hasControl(int id) const override;
  void setControlText(int id, const std::string& utf8) override;
  std::string controlText(int id) const override;
  void showControl(int id, int showCommand) override;
  bool isControlVisible(int id) const override;
  void focusControl(int id) override;
  void setAccessibleName(int id, const std::string& utf8) override;
  void setCheck(int id, bool checked) override;
  bool isChecked(int id) const override;
  void setAddress(int id, std::uint32_t value) override;
  std::uint32_t address(int id) const override;
  bool isAddressBlank(int id) const override;
  std::array<std::uint8_t, 4> addressFields(int id) const override;
  bool openClip(int id, int clipResource) override;
  bool playClip(int id, int from, int to, int repeat) override;
  void stopClip(int id) override;
  bool isClipPlaying(int id) const override;
  void setWindowText(const std::string& utf8) override;
  void setIcon(int iconResource, unsigned which) override;
  bool hasSystemMenu() const override;
  void appendSystemMenuSeparator() override;
  void appendSystemMenuItem(unsigned command, const std::string& utf8) override;
  bool isIconic() const override;
  void paintMinimisedIcon(int iconResource, IconPlacement place) override;
  LRESULT iconHandle(int iconResource) override;
  unsigned setTimer(unsigned id, unsigned milliseconds) override;
  bool killTimer(unsigned id) override;
  bool postMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
  LRESULT defaultProcessing(unsigned message, WPARAM wParam, LPARAM lParam) override;
  void endModal(int result) override;

 private:
  DialogWindow* window_;  // owned; read by postMessage from other threads
  // Empty until setControls; it holds plain widget pointers whose widgets belong to window_.
  TemplateControls controls_;
  // Keyed by the dialog's timer id; each timer is created on the first setTimer for its id and
  // deleted by killTimer or the destructor.
  std::map<unsigned, QTimer*> timers_;
};

}  // namespace wnd
