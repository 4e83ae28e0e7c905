/*
 * Turns a dialog template into a Qt dialog: buildTemplateDialog sizes the window from dialog units
 * of the template's font, creates one widget per control row through createControl, records each
 * widget by id and in row order, then chains the tab order and gives inputs their accessible
 * names. After the rows are built, one shared "Windows" style is set on the dialog and on each
 * child. The palette is replaced by the style's own only while the application still uses Qt's
 * built-in one. centreDialog is separate and places an already sized dialog inside the work area
 * of a screen.
 */
#include "platform/wnd/template_dialog_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/wnd/animation_control_qt.h"
#include "platform/wnd/ip_address_edit_qt.h"
#include "platform/wnd/single_line_edit_qt.h"
#include "res/input_labels.h"
#include "res/win_styles.h"

// Looks the id up in byId, so rows with id -1 are never found.
QWidget* TemplateControls::control(int id) const {
  const auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

// The QPointer drops back to null if the style object is ever destroyed, and the next call then
// creates a new one. Parented to qApp, it lives until the application goes. When Qt has no
// "Windows" style, the application's own style is returned and nothing is cached, so each call
// tries the factory again.
QStyle* windowsDialogStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = QStyleFactory::create(QStringLiteral("Windows"));
    if (!style) return QApplication::style();
    style->setParent(qApp);
  }
  return style;
}

// Computed once. The temporary Fusion style is deleted by the unique_ptr as soon as its palette is
// copied; without Fusion the result is a default QPalette.
const QPalette& builtInPalette() {
  // What Qt falls back to when no theme gives colours: Fusion's own.
  static const QPalette palette = [] {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion ? fusion->standardPalette() : QPalette();
  }();
  return palette;
}

namespace {

// Case-insensitive Latin-1 comparison, so "Edit" and "edit" both match "EDIT".
bool isClass(const ControlTemplate& row, const char* name) {
  return QLatin1String(row.windowClass).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Only the type bits of the style are looked at; any type other than a group box or an automatic
// check box becomes a push button, and only BS_DEFPUSHBUTTON makes it the default one.
QWidget* createButton(QDialog& dialog, const ControlTemplate& row) {
  const QString text = QString::fromUtf8(row.text);
  switch (row.style & BS_TYPEMASK) {
    case BS_GROUPBOX: {
      // Only a frame with a title: it sits below its siblings and lets clicks
      // through to the controls it surrounds.
      auto* group = new QGroupBox(text, &dialog);
      group->setAttribute(Qt::WA_TransparentForMouseEvents);
      group->lower();
      return group;
    }
    case BS_AUTOCHECKBOX:
      return new QCheckBox(text, &dialog);
    default: {
      auto* button = new QPushButton(text, &dialog);
      button->setDefault((row.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      return button;
    }
  }
}

// Sets the geometry itself, since createControl returns a static before its own setGeometry call.
QWidget* createStatic(QDialog& dialog, const ControlTemplate& row, const QRect& rect, const PictureLookup& pictures) {
  auto* label = new QLabel(&dialog);
  label->setIndent(0);
  if (row.style & WS_BORDER) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
  }
  label->setGeometry(rect);
  if ((row.style & SS_TYPEMASK) == SS_BITMAP) {
    // The control takes the picture's own size, its top-left corner staying.
    const QPixmap picture = pictures ? pictures(row.textResource) : QPixmap();
    if (!picture.isNull()) {
      label->setPixmap(picture);
      // deviceIndependentSize divides by the pixmap's device pixel ratio: a 64x64 picture at ratio
      // 2 takes 32x32 logical pixels.
      label->setGeometry(QRect(rect.topLeft(), picture.deviceIndependentSize().toSize()));
    }
    return label;
  }
  // Plain text, so a label containing "<b>" shows those characters rather than bold type.
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromUtf8(row.text));
  if (row.style & SS_CENTERIMAGE) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // one line, centred vertically
  } else {
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
  }
  return label;
}

// The multi-line EDIT test must come before the plain EDIT test, which would otherwise catch every
// edit row.
QWidget* createControl(QDialog& dialog, const ControlTemplate& row, const QRect& rect, const PictureLookup& pictures) {
  QWidget* widget = nullptr;
  if (isClass(row, "BUTTON")) {
    widget = createButton(dialog, row);
  } else if (isClass(row, "EDIT") && (row.style & ES_MULTILINE)) {
    // A report to read and select: Tab leaves it, as in a Windows dialog.
    auto* edit = new QPlainTextEdit(QString::fromUtf8(row.text), &dialog);
    edit->setReadOnly((row.style & ES_READONLY) != 0);
    edit->setTabChangesFocus(true);
    edit->setFrameShape((row.style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy((row.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    widget = edit;
  } else if (isClass(row, "EDIT")) {
    auto* edit = new SingleLineEdit(QString::fromUtf8(row.text), &dialog);
    edit->setFrame((row.style & WS_BORDER) != 0);
    widget = edit;
  } else if (isClass(row, "STATIC")) {
    // Returns at once so that a picture's own size set by createStatic is not overwritten by the
    // template rectangle below.
    return createStatic(dialog, row, rect, pictures);
  } else if (isClass(row, "SysIPAddress32")) {
    widget = new IpAddressEdit(&dialog);  // its template text is never shown
  } else if (isClass(row, "SysAnimate32")) {
    widget = new AnimationControl(&dialog);
  } else {
    // Controls made for earlier rows are already children of the dialog and stay there when this
    // throws.
    throw std::invalid_argument(std::string("unknown window class ") + row.windowClass);
  }
  widget->setGeometry(rect);
  return widget;
}

// Statics and group boxes never take the focus; WS_TABSTOP gives Tab and click focus; other
// controls get click focus only, except an animation, which gets none.
Qt::FocusPolicy focusPolicyFor(const ControlTemplate& row, QWidget* widget) {
  if (isClass(row, "STATIC") || qobject_cast<QGroupBox*>(widget)) return Qt::NoFocus;
  if (row.style & WS_TABSTOP) return Qt::StrongFocus;
  return isClass(row, "SysAnimate32") ? Qt::NoFocus : Qt::ClickFocus;
}

// CustomizeWindowHint makes the window show only the buttons asked for here. For a tool window
// only the window-type bits are swapped for Qt::Tool; the hints stay.
Qt::WindowFlags windowFlagsFor(const DialogTemplate& tmpl) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (tmpl.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (tmpl.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (tmpl.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  if (tmpl.exStyle & WS_EX_TOOLWINDOW) flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
  return flags;
}

// Each input is named by its label, as a screen reader on Windows would say it.
void nameInputsFromLabels(const DialogTemplate& tmpl, const std::vector<QWidget*>& widgets) {
  // label.inputRow indexes the widget list, which holds one widget per template row, so it must be
  // a row of this same template. An IpAddressEdit is named through its own setAccessibleLabel
  // rather than the widget's accessible name.
  for (const InputLabel& label : inputLabels(tmpl)) {
    const QString name = QString::fromStdString(label.name);
    if (auto* ip = qobject_cast<IpAddressEdit*>(widgets[label.inputRow]))
      ip->setAccessibleLabel(name);
    else
      widgets[label.inputRow]->setAccessibleName(name);
  }
}

}  // namespace

// The font must be settled first: every rectangle and the window size below are converted from
// dialog units through baseUnits taken from it. Without DS_SETFONT or a font name, the 8-point "MS
// Sans Serif" is used.
TemplateControls buildTemplateDialog(QDialog& dialog, const DialogTemplate& tmpl, const PictureLookup& pictures) {
  TemplateControls built;
  const bool ownFont = (tmpl.style & DS_SETFONT) && tmpl.fontName;
  const QFont font = ownFont ? dialogFont(tmpl.fontName, tmpl.pointSize, tmpl.weight, tmpl.italic)
                             : dialogFont("MS Sans Serif", 8, 0, false);
  built.baseUnits = dialogBaseUnits(font);

  dialog.setWindowFlags(windowFlagsFor(tmpl));
  dialog.setWindowTitle(QString::fromUtf8(tmpl.title));
  dialog.setFont(font);
  dialog.setFixedSize(dialogSizeToPixels(tmpl.w, tmpl.h, built.baseUnits));
  dialog.setSizeGripEnabled(false);

  for (const ControlTemplate& row : tmpl.controls) {
    const QRect rect = dialogRectToPixels(row.x, row.y, row.w, row.h, built.baseUnits);
    QWidget* widget = createControl(dialog, row, rect, pictures);
    widget->setProperty("controlId", row.id);
    widget->setProperty("windowClass", QString::fromLatin1(row.windowClass));
    widget->setFocusPolicy(focusPolicyFor(row, widget));
    if (!(row.style & WS_VISIBLE)) widget->hide();
    // Rows with id -1 go only into inOrder. When two rows share an id, the later row's widget
    // replaces the earlier one in byId.
    if (row.id != -1) {
      widget->setObjectName(QStringLiteral("ctl%1").arg(row.id));
      built.byId[row.id] = widget;
    }
    built.inOrder.push_back(widget);
  }

  // Tab order = template order, over the controls that can take the focus.
  QWidget* previous = nullptr;
  // Widgets are chained in pairs, each focusable one after the previous focusable one; NoFocus
  // widgets are skipped without breaking the chain.
  for (QWidget* widget : built.inOrder) {
    if (widget->focusPolicy() == Qt::NoFocus) continue;
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  nameInputsFromLabels(tmpl, built.inOrder);

  // The look of a Windows dialog in the user's colours: the application's
  // palette (a dark or high-contrast theme, a palette the user set), or the
  // style's classic grey where the desktop says nothing.
  QStyle* style = windowsDialogStyle();
  dialog.setStyle(style);
  // If the application's palette is still Qt's built-in one, the desktop gave no colours and the
  // style's grey is used; any other palette is inherited by the dialog unchanged.
  if (QApplication::palette() == builtInPalette()) dialog.setPalette(style->standardPalette());
  // A widget's style does not pass to its children, so each child created above is given it here;
  // this has to run after all rows are built.
  for (QWidget* child : dialog.findChildren<QWidget*>()) child->setStyle(style);
  return built;
}

// Uses the dialog's frame size, so the dialog must already be sized. Example: an owner spanning x
// 0..1919 has centre (0 + 1919 + 1) / 2 = 960; a 400-pixel-wide dialog starts at 960 - 200 = 760.
void centreDialog(QDialog& dialog, QWidget* owner) {
  QWidget* ownerWindow = owner ? owner->window() : nullptr;
  QScreen* screen = ownerWindow ? ownerWindow->screen() : QGuiApplication::primaryScreen();
  // With no owner screen and no primary screen, the dialog is left where it is.
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const bool onOwner = ownerWindow && ownerWindow->isVisible() && !ownerWindow->isMinimized();
  const QRect around = onOwner ? ownerWindow->frameGeometry() : area;
  const QSize size = dialog.frameGeometry().size();
  int x = (around.left() + around.right() + 1) / 2 - size.width() / 2;
  int y = (around.top() + around.bottom() + 1) / 2 - size.height() / 2;
  // Back inside the work area; the top-left corner wins when it cannot fit.
  x = std::max(area.left(), std::min(x, area.right() + 1 - size.width()));
  y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
  dialog.move(x, y);
}
