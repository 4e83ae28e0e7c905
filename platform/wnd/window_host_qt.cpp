/*
 * Puts a Dialog on Qt: DialogWindow receives Qt events and calls Dialog::WindowProc with
 * equivalent window messages through dispatch, while QtWindowHost answers the dialog's calls by
 * finding the widget by control id and acting on it. Clicks, menu actions, timers and posted
 * events all end in dispatch on the UI thread. setControls must run before any id-based call finds
 * a control; until then those calls do nothing or report defaults. Timers and the window are owned
 * by the host and deleted with it.
 */
#include "platform/wnd/window_host_qt.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/wnd/animation_control_qt.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/icon_images_qt.h"
#include "platform/wnd/ip_address_edit_qt.h"
#include "platform/wnd/ui_handover_qt.h"
#include "res/avi_clip.h"
#include "res/resources.h"

namespace wnd {

namespace {

// Registered once at static initialisation, giving a type id no other event in the application
// uses.
const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries a posted message's three values to the UI thread; Qt deletes the event after delivery.
struct PostedMessage final : QEvent {
  PostedMessage(unsigned m, WPARAM w, LPARAM l) : QEvent(kPostedMessage), message(m), wParam(w), lParam(l) {}
  unsigned message;
  WPARAM wParam;
  LPARAM lParam;
};

// Tries the iconImages decoder first; if it yields nothing, falls back to Qt's ICO image reader
// over the same bytes. Images that fail to read are skipped, so the icon may come back empty.
QIcon iconFromResource(int id) {
  const auto bytes = resourceData(ResourceType::Icon, id);
  QIcon icon;
  if (const QList<QImage> images = iconImages(bytes); !images.isEmpty()) {
    for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
  }
  // QBuffer reads from a QByteArray, so the resource bytes are copied into one.
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ICO");
  for (int i = 0; i < reader.imageCount(); ++i) {
    reader.jumpToImage(i);
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace

// The filter is installed on the whole application, so every event of every object passes through
// eventFilter of each live DialogWindow.
DialogWindow::DialogWindow(Dialog& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      dialog_(dialog),
      systemMenu_(new QMenu(this)) {
  // The window's own menu: the context menu of the dialog, and Alt+Space,
  // which an edit box would otherwise take for a blank.
  qApp->installEventFilter(this);
}

// Alt+Space is caught only for widgets inside this window. Accepting the ShortcutOverride stops
// the focused widget from taking it as a shortcut or typed text; the menu opens on the KeyPress,
// at the window's top-left corner. Returning true stops both events there.
bool DialogWindow::eventFilter(QObject* watched, QEvent* e) {
  acquireOnUiThread();  // every event of the application passes here first
  if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::AltModifier && widget && widget->window() == this) {
      if (e->type() == QEvent::KeyPress) showSystemMenu(mapToGlobal(QPoint(0, 0)));
      e->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

// Synchronous: the dialog handles the message before dispatch returns.
void DialogWindow::dispatch(unsigned message, WPARAM wParam, LPARAM lParam) {
  dialog_.WindowProc(message, wParam, lParam);
}

bool DialogWindow::event(QEvent* e) {
  acquireOnUiThread();
  // Posted messages arrive here, on the UI thread, and go straight to the dialog.
  if (e->type() == kPostedMessage) {
    const auto* m = static_cast<PostedMessage*>(e);
    dispatch(m->message, m->wParam, m->lParam);
    return true;
  }
  return QDialog::event(e);
}

void DialogWindow::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // The keypad's Enter carries the keypad modifier and acts as Return.
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Enter presses the focused or default push button; with none, it is
    // the OK command, as in a Windows dialog.
    for (auto* button : findChildren<QPushButton*>())
      if ((button->hasFocus() || button->isDefault()) && button->isVisible() && button->isEnabled()) {
        // QDialog presses that button itself, so the dialog hears of it through the button's
        // click.
        QDialog::keyPressEvent(e);
        return;
      }
    // No usable button: the dialog gets IDOK as if an OK button had been clicked.
    dispatch(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return;
  }
  QDialog::keyPressEvent(e);
}

// Not calling QDialog::reject keeps the window open; it closes only if the dialog answers the
// command by ending the modal loop.
void DialogWindow::reject() {
  // Escape: the cancel command, which the dialog may handle.
  dispatch(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void DialogWindow::closeEvent(QCloseEvent* e) {
  // Ignoring the close keeps the window; the dialog decides, and defaultProcessing turns an
  // unhandled SC_CLOSE into IDCANCEL.
  e->ignore();
  dispatch(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* e) { showSystemMenu(e->globalPos()); }

void DialogWindow::showSystemMenu(const QPoint& globalPos) {
  // An empty menu is not shown at all.
  if (!systemMenu_->isEmpty()) systemMenu_->popup(globalPos);
}

// Close is added at construction, so the menu is never empty; its text is the resource string with
// the SC_CLOSE number.
QtWindowHost::QtWindowHost(Dialog& dialog, QWidget* parent) : window_(new DialogWindow(dialog, parent)) {
  auto* close = window_->systemMenu()->addAction(QString::fromStdString(loadResourceString(SC_CLOSE)));
  QObject::connect(close, &QAction::triggered, window_, [w = window_] { w->dispatch(WM_SYSCOMMAND, SC_CLOSE, 0); });
}

QtWindowHost::~QtWindowHost() {
  // Timers have no Qt parent and are deleted here; deleting the window then deletes its children,
  // the controls among them.
  for (auto& [id, timer] : timers_) delete timer;
  delete window_;
}

// Only controls in byId get click handlers, so rows with id -1 never report. Check boxes are
// QAbstractButtons and report BN_CLICKED as well. Connecting with window_ as context removes the
// handlers when the window goes.
void QtWindowHost::setControls(TemplateControls controls) {
  controls_ = std::move(controls);
  for (const auto& [id, widget] : controls_.byId)
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
      QObject::connect(button, &QAbstractButton::clicked, window_, [w = window_, id = id] {
        w->dispatch(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), 0);
      });
}

QWidget* QtWindowHost::control(int id) const { return controls_.control(id); }

bool QtWindowHost::hasControl(int id) const { return control(id) != nullptr; }

void QtWindowHost::setAccessibleName(int id, const std::string& utf8) {
  if (QWidget* w = control(id)) w->setAccessibleName(QString::fromStdString(utf8));
}

void QtWindowHost::setControlText(int id, const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  QWidget* w = control(id);
  // The cast order sets which text is used: SingleLineEdit is caught as a QLineEdit, and widgets
  // of none of these kinds, such as the IP and animation controls, get their window title set. An
  // unknown id does nothing.
  if (auto* edit = qobject_cast<QLineEdit*>(w))
    edit->setText(text);
  else if (auto* report = qobject_cast<QPlainTextEdit*>(w))
    report->setPlainText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(w))
    label->setText(text);
  else if (w)
    w->setWindowTitle(text);
}

std::string QtWindowHost::controlText(int id) const {
  QWidget* w = control(id);
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(w))
    text = edit->text();
  else if (auto* report = qobject_cast<QPlainTextEdit*>(w))
    text = report->toPlainText();
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    text = button->text();
  else if (auto* label = qobject_cast<QLabel*>(w))
    text = label->text();
  else if (w)
    text = w->windowTitle();
  // QString::toStdString gives UTF-8; the text ends at its first NUL, and without one find returns
  // npos and substr keeps it all.
  std::string utf8 = text.toStdString();
  return utf8.substr(0, utf8.find('\0'));
}

void QtWindowHost::showControl(int id, int showCommand) {
  // Any show command other than SW_HIDE shows the control.
  if (QWidget* w = control(id)) w->setVisible(showCommand != SW_HIDE);
}

bool QtWindowHost::isControlVisible(int id) const {
  QWidget* w = control(id);
  // isHidden reflects the control's own flag, so a control not hidden reads as visible even before
  // the window is shown.
  return w && !w->isHidden();
}

void QtWindowHost::focusControl(int id) {
  if (QWidget* w = control(id)) w->setFocus(Qt::OtherFocusReason);
}

void QtWindowHost::setCheck(int id, bool checked) {
  if (auto* box = qobject_cast<QAbstractButton*>(control(id))) box->setChecked(checked);
}

bool QtWindowHost::isChecked(int id) const {
  auto* box = qobject_cast<QAbstractButton*>(control(id));
  return box && box->isChecked();
}

void QtWindowHost::setAddress(int id, std::uint32_t value) {
  if (auto* ip = qobject_cast<IpAddressEdit*>(control(id))) ip->setValue(value);
}

std::uint32_t QtWindowHost::address(int id) const {
  auto* ip = qobject_cast<IpAddressEdit*>(control(id));
  return ip ? ip->value() : 0;
}

bool QtWindowHost::isAddressBlank(int id) const {
  auto* ip = qobject_cast<IpAddressEdit*>(control(id));
  // An unknown id or a control of another kind counts as blank.
  return !ip || ip->isBlank();
}

std::array<std::uint8_t, 4> QtWindowHost::addressFields(int id) const {
  auto* ip = qobject_cast<IpAddressEdit*>(control(id));
  return ip ? ip->fields() : std::array<std::uint8_t, 4>{};
}

// False when the id is not an animation control or the clip resource cannot be read. Each frame is
// copied one pixel row at a time into an ARGB32 image, whose lines are reached through scanLine.
bool QtWindowHost::openClip(int id, int clipResource) {
  auto* anim = qobject_cast<AnimationControl*>(control(id));
  if (!anim) return false;
  const auto clip = readAviClip(resourceData(ResourceType::Clip, clipResource));
  if (!clip) return false;
  QList<QImage> frames;
  for (const auto& pixels : clip->frames) {
    QImage image(clip->width, clip->height, QImage::Format_ARGB32);
    for (int y = 0; y < clip->height; ++y)
      std::copy_n(pixels.data() + static_cast<std::size_t>(y) * clip->width, clip->width,
                  reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    frames.append(image);
  }
  return anim->open(frames, clip->framesPerSecond());
}

bool QtWindowHost::playClip(int id, int from, int to, int repeat) {
  auto* anim = qobject_cast<AnimationControl*>(control(id));
  return anim && anim->play(from, to, repeat);
}

void QtWindowHost::stopClip(int id) {
  if (auto* anim = qobject_cast<AnimationControl*>(control(id))) anim->stop();
}

bool QtWindowHost::isClipPlaying(int id) const {
  auto* anim = qobject_cast<AnimationControl*>(control(id));
  return anim && anim->isPlaying();
}

void QtWindowHost::setWindowText(const std::string& utf8) { window_->setWindowTitle(QString::fromStdString(utf8)); }

// The second argument, which icon size to set, is not used.
void QtWindowHost::setIcon(int iconResource, unsigned) {
  // Qt keeps one icon set for every size: big and small are the same icon.
  window_->setWindowIcon(iconFromResource(iconResource));
}

// Always true here, since the constructor creates the menu.
bool QtWindowHost::hasSystemMenu() const { return window_->systemMenu() != nullptr; }

void QtWindowHost::appendSystemMenuSeparator() { window_->systemMenu()->addSeparator(); }

void QtWindowHost::appendSystemMenuItem(unsigned command, const std::string& utf8) {
  auto* action = window_->systemMenu()->addAction(QString::fromStdString(utf8));
  QObject::connect(action, &QAction::triggered, window_,
                   [w = window_, command] { w->dispatch(WM_SYSCOMMAND, command, 0); });
}

bool QtWindowHost::isIconic() const { return window_->windowState() & Qt::WindowMinimized; }

// Qt draws minimised windows itself and asks the window for no icon.
void QtWindowHost::paintMinimisedIcon(int, IconPlacement) {}

// Qt has no icon handle to give, so 0.
LRESULT QtWindowHost::iconHandle(int) { return 0; }

// Calling again with the same id reuses its timer and restarts it with the new interval; each
// expiry sends WM_TIMER with the id until killTimer.
unsigned QtWindowHost::setTimer(unsigned id, unsigned milliseconds) {
  QTimer*& timer = timers_[id];
  if (!timer) {
    timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, window_, [w = window_, id] { w->dispatch(WM_TIMER, id, 0); });
  }
  timer->start(static_cast<int>(milliseconds));
  return id;
}

// False for an id that was never set or is already killed.
bool QtWindowHost::killTimer(unsigned id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  delete it->second;
  timers_.erase(it);
  return true;
}

// Called from any thread. postEvent takes ownership of the event and queues it for window_'s
// thread, where event() hands it to the dialog.
bool QtWindowHost::postMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  auto* posted = new PostedMessage(message, wParam, lParam);
  releaseToUiThread();
  QCoreApplication::postEvent(window_, posted);
  return true;
}

LRESULT QtWindowHost::defaultProcessing(unsigned message, WPARAM wParam, LPARAM) {
  // Close from the caption or the window menu is the cancel command.
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0u) == SC_CLOSE)
    window_->dispatch(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return 0;
}

// QDialog::done hides the window and ends its modal loop with this result.
void QtWindowHost::endModal(int result) { window_->done(result); }

}  // namespace wnd
