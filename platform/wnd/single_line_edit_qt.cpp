/*
 * A QLineEdit that keeps only the first line of any text put into it by the paste key, the menu's
 * Paste, a middle-click selection or a drop, as a single-line Windows edit does. The first three
 * go through insertPasted, which does nothing on a read-only edit. A drop is passed on to
 * QLineEdit with a copy of its data that holds only the first line.
 */
#include "platform/wnd/single_line_edit_qt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "platform/wnd/inserted_text_qt.h"

SingleLineEdit::SingleLineEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

void SingleLineEdit::insertPasted(const QString& text) {
  if (isReadOnly()) return;
  insert(firstLine(text));
}

void SingleLineEdit::pasteFirstLine() { insertPasted(QApplication::clipboard()->text()); }

void SingleLineEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    pasteFirstLine();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void SingleLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (QAction* paste = findPasteAction(*menu)) {
    disconnect(paste, &QAction::triggered, this, nullptr);
    connect(paste, &QAction::triggered, this, &SingleLineEdit::pasteFirstLine);
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void SingleLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    // Clearing the selection first makes the selected text go in at the caret instead of replacing
    // the selection.
    deselect();
    insertPasted(clipboard->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void SingleLineEdit::dropEvent(QDropEvent* event) {
  const QMimeData* dropped = event->mimeData();
  // Non-text data, or text with no line break, goes to QLineEdit unchanged.
  if (!dropped || !dropped->hasText() || firstLine(dropped->text()) == dropped->text()) {
    QLineEdit::dropEvent(event);
    return;
  }
  // The same drop with only the first line on board.
  QMimeData firstLineOnly;
  firstLineOnly.setText(firstLine(dropped->text()));
  QDropEvent trimmed(event->position(), event->possibleActions(), &firstLineOnly, event->buttons(), event->modifiers());
  trimmed.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&trimmed);
  // The trimmed event's outcome is copied back, so the drag source learns whether and how the drop
  // was taken.
  event->setDropAction(trimmed.dropAction());
  event->setAccepted(trimmed.isAccepted());
}
