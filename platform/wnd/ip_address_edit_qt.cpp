/*
 * An IPv4 address input made of four borderless QLineEdit fields laid over one framed box, with
 * the dots painted in the gaps between them. The frame filters every field's events. Keys move
 * between fields and refuse non-digits. Paste by key, menu, middle click or drop all go through
 * pasteText, which fills all four fields from a dotted address or inserts only the digits into one
 * field. Bulk changes set settingAll_, so the fields' textChanged signals give one addressChanged
 * instead of four. fields() and value() read the current texts, with the first field as the top
 * byte.
 */
#include "platform/wnd/ip_address_edit_qt.h"

#include "platform/wnd/inserted_text_qt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace {

// Keeps ASCII 0 to 9 only, so "1a2" gives "12".
QString onlyDigits(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9') digits.append(c);
  return digits;
}

// A field holds at most three digits and never more than 255.
QString fieldText(const QString& digits) {
  // Keeps the first three digits and caps their value: "300" becomes "255", "0123" becomes "012",
  // and an empty text stays empty because toInt gives 0.
  const QString kept = digits.left(3);
  return kept.toInt() > 255 ? QStringLiteral("255") : kept;
}

bool isDottedAddress(const QStringList& parts) {
  return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](const QString& p) {
           return !p.isEmpty() && p.size() <= 3 && onlyDigits(p) == p;
         });
}

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QFrame(parent) {
  // The Windows control draws a sunken edge round a white box.
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  for (int i = 0; i < 4; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("field%1").arg(i));
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(3);
    edit->setTextMargins(0, 0, 0, 0);
    edit->setAcceptDrops(true);  // a dropped address fills all four fields
    // The fields are reached by the keys below, not by Tab: the input is one
    // tab stop.
    edit->setFocusPolicy(Qt::ClickFocus);
    // Every field event reaches eventFilter first, so the frame decides about keys and inserted
    // text before the field sees them.
    edit->installEventFilter(this);
    // textChanged also fires on setText; notifyChanged holds it back while settingAll_ is set.
    connect(edit, &QLineEdit::textChanged, this, &IpAddressEdit::notifyChanged);
    // textEdited fires only on user edits, so the setText inside onFieldEdited does not call it
    // again.
    connect(edit, &QLineEdit::textEdited, this, [this, i] { onFieldEdited(i); });
    fields_[static_cast<std::size_t>(i)] = edit;
  }
  // contentsRect may not be final yet; resizeEvent lays the fields out again.
  layoutFields();
}

bool IpAddressEdit::isBlank() const {
  return std::all_of(fields_.begin(), fields_.end(), [](const QLineEdit* e) { return e->text().isEmpty(); });
}

std::array<std::uint8_t, 4> IpAddressEdit::fields() const {
  std::array<std::uint8_t, 4> bytes{};
  // An empty field reads as 0, so a blank input gives 0.0.0.0.
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(std::min(fields_[i]->text().toInt(), 255));
  return bytes;
}

std::uint32_t IpAddressEdit::value() const {
  std::uint32_t address = 0;
  for (std::uint8_t b : fields()) address = (address << 8) | b;
  return address;
}

void IpAddressEdit::setValue(std::uint32_t address) {
  // Each of the four setText calls would emit addressChanged through notifyChanged; the flag keeps
  // it to the single emit at the end.
  settingAll_ = true;
  // Field i takes the byte at shift 24 - 8*i, so 0xC0A8010A fills 192, 168, 1 and 10.
  for (std::size_t i = 0; i < 4; ++i) fields_[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFFu));
  settingAll_ = false;
  emit addressChanged();
}

void IpAddressEdit::clear() {
  settingAll_ = true;
  for (QLineEdit* e : fields_) e->clear();
  settingAll_ = false;
  emit addressChanged();
}

void IpAddressEdit::setAccessibleLabel(const QString& name) {
  setAccessibleName(name);
  for (QLineEdit* e : fields_) e->setAccessibleName(name);
}

QLineEdit* IpAddressEdit::field(int index) const { return fields_.at(static_cast<std::size_t>(index)); }

// True only when the application's focus widget is one of the four fields.
bool IpAddressEdit::hasFieldFocus() const { return indexOf(QApplication::focusWidget()) >= 0; }

int IpAddressEdit::indexOf(const QObject* object) const {
  const auto it = std::find(fields_.begin(), fields_.end(), object);
  // Any other object gives -1, and eventFilter then passes its events to QFrame.
  return it == fields_.end() ? -1 : static_cast<int>(it - fields_.begin());
}

void IpAddressEdit::notifyChanged() {
  if (!settingAll_) emit addressChanged();
}

void IpAddressEdit::goToField(int index, Caret caret) {
  QLineEdit* edit = field(index);
  edit->setFocus(Qt::OtherFocusReason);
  switch (caret) {
    case Caret::SelectAll:
      edit->selectAll();
      break;
    case Caret::Start:
      edit->setCursorPosition(0);
      break;
    case Caret::End:
      edit->setCursorPosition(static_cast<int>(edit->text().size()));
      break;
  }
}

void IpAddressEdit::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  // Focus that lands on the frame, for example by Tab, goes on to the first field with its text
  // selected. leaving_ stops this while leaveToNextControl parks the focus on the frame.
  if (!leaving_) goToField(0, Caret::SelectAll);
}

// Focus is first put on the frame itself, so focusNextPrevChild moves from the frame's own tab
// stop and not from a field. If focus is still on the frame afterwards, because there is no other
// stop, field 0 is selected again.
void IpAddressEdit::leaveToNextControl(bool forward) {
  // Move as if the input itself had the focus, so Tab skips the other fields.
  leaving_ = true;
  setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  leaving_ = false;
  focusNextPrevChild(forward);
  if (QApplication::focusWidget() == this) goToField(0, Caret::SelectAll);
}

// Runs after each user edit: it strips non-digits and caps the value, keeping the caret but
// clamping it to the new length. Typing 9 into "25" gives "259", then "255", and the caret moves
// to the next field.
void IpAddressEdit::onFieldEdited(int index) {
  QLineEdit* edit = field(index);
  const QString text = fieldText(onlyDigits(edit->text()));
  if (text != edit->text()) {
    const int caret = edit->cursorPosition();
    edit->setText(text);
    edit->setCursorPosition(std::min(caret, static_cast<int>(text.size())));
  }
  if (text.size() == 3 && index < 3) goToField(index + 1, Caret::SelectAll);
}

void IpAddressEdit::pasteText(int index, const QString& text) {
  const QStringList parts = text.trimmed().split(u'.');
  if (isDottedAddress(parts)) {
    settingAll_ = true;
    for (std::size_t i = 0; i < 4; ++i) fields_[i]->setText(fieldText(parts[static_cast<int>(i)]));
    settingAll_ = false;
    emit addressChanged();
    goToField(3, Caret::End);
    return;
  }
  field(index)->insert(onlyDigits(text));
  onFieldEdited(index);
}

// Returns true when the key is used or refused here; false leaves it to the field's QLineEdit.
bool IpAddressEdit::handleKey(int index, QKeyEvent* key) {
  QLineEdit* edit = field(index);
  if (key->matches(QKeySequence::Paste)) {
    pasteText(index, QApplication::clipboard()->text());
    return true;
  }
  // Keypad keys count as plain, so keypad digits and the keypad dot act like the main keys.
  const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
  const bool plain = modifiers == Qt::NoModifier;
  // With a selection the caret is at neither start nor end, so the arrows and Backspace act inside
  // the field.
  const bool atStart = edit->cursorPosition() == 0 && !edit->hasSelectedText();
  const bool atEnd = edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText();
  switch (key->key()) {
    case Qt::Key_Tab:
      // Shift+Tab goes back; Ctrl+Tab and Alt+Tab are left to the field.
      if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        leaveToNextControl(!(modifiers & Qt::ShiftModifier));
        return true;
      }
      return false;
    case Qt::Key_Backtab:
      if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        leaveToNextControl(false);
        return true;
      }
      return false;
    case Qt::Key_Backspace:
      // Backspace at the start moves to the end of the previous field without deleting anything.
      if (plain && atStart && index > 0) {
        goToField(index - 1, Caret::End);
        return true;
      }
      return false;
    case Qt::Key_Left:
      if (plain && atStart && index > 0) {
        goToField(index - 1, Caret::End);
        return true;
      }
      return false;
    case Qt::Key_Right:
      if (plain && atEnd && index < 3) {
        goToField(index + 1, Caret::Start);
        return true;
      }
      return false;
    default:
      break;
  }
  const QString text = key->text();
  if (text.isEmpty() || !text.at(0).isPrint() ||
      (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    return false;  // Enter, Escape, shortcuts: the line edit or the dialog acts
  if (text == QLatin1String(".")) {
    // A dot in an empty field is ignored, so "1..2" does not skip a field.
    if (!edit->text().isEmpty() && index < 3) goToField(index + 1, Caret::SelectAll);
    return true;
  }
  // A digit goes to the field, whose textEdited signal then runs onFieldEdited.
  if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9') return false;
  return true;  // any other character is refused
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
  const int index = indexOf(watched);
  if (index < 0) return QFrame::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) return handleKey(index, static_cast<QKeyEvent*>(event));
  // Every road by which text comes in goes through the address-aware paste.
  switch (event->type()) {
    case QEvent::ContextMenu: {
      // The standard menu is kept, but its Paste entry is cut from the field's own slots and sent
      // to pasteText. WA_DeleteOnClose frees the menu once it closes.
      QMenu* menu = field(index)->createStandardContextMenu();
      if (QAction* paste = findPasteAction(*menu)) {
        disconnect(paste, &QAction::triggered, field(index), nullptr);
        connect(paste, &QAction::triggered, this,
                [this, index] { pasteText(index, QApplication::clipboard()->text()); });
      }
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      QClipboard* clipboard = QApplication::clipboard();
      // Other buttons, and systems without a selection clipboard, fall through to QFrame, and the
      // field handles the release itself.
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !clipboard->supportsSelection()) break;
      pasteText(index, clipboard->text(QClipboard::Selection));
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Drags must be accepted here for the Drop event to arrive; returning true keeps the field's
      // own drag handling out.
      if (drag->mimeData() && drag->mimeData()->hasText())
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      // A drop without text is swallowed, so the field never inserts anything of its own.
      if (!drop->mimeData() || !drop->mimeData()->hasText()) return true;
      field(index)->setFocus(Qt::MouseFocusReason);
      pasteText(index, drop->mimeData()->text());
      // A copy action keeps a move source from deleting the dragged text.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      return true;
    }
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

// Splits the content width into quarters. Each of the first three fields ends one dot width before
// its quarter ends, where paintEvent draws the dot, and the last field runs to the right edge.
// With 200 px and a dot width of 6, field 0 spans 0 to 44 and its dot 44 to 50.
void IpAddressEdit::layoutFields() {
  const QRect area = contentsRect();
  const int quarter = area.width() / 4;
  const int dotWidth = fontMetrics().horizontalAdvance(u'.') + 2;
  for (int i = 0; i < 4; ++i) {
    const int left = area.left() + i * quarter;
    const int right = i == 3 ? area.right() + 1 : left + quarter - dotWidth;
    // Very narrow widths give zero-width fields rather than negative ones.
    field(i)->setGeometry(left, area.top(), std::max(0, right - left), area.height());
  }
}

void IpAddressEdit::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  layoutFields();
}

void IpAddressEdit::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
  const QRect area = contentsRect();
  const int quarter = area.width() / 4;
  const int dotWidth = fontMetrics().horizontalAdvance(u'.') + 2;
  for (int i = 0; i < 3; ++i) {
    // The same gaps that layoutFields leaves: both compute quarter and dotWidth alike, so changing
    // one needs the other.
    const QRect dot(area.left() + (i + 1) * quarter - dotWidth, area.top(), dotWidth, area.height());
    painter.drawText(dot, Qt::AlignCenter, QStringLiteral("."));
  }
}
