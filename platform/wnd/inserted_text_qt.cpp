/*
 * Helpers for inputs that reroute inserted text: trimming text to its first line, and finding the
 * Paste entry of a line edit's standard menu.
 */
#include "platform/wnd/inserted_text_qt.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

QString firstLine(const QString& text) {
  qsizetype end = 0;
  while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
  return text.left(end);
}

QAction* findPasteAction(QMenu& menu) {
  const QString pasteText = QLineEdit::tr("&Paste");
  for (QAction* action : menu.actions()) {
    if (action->objectName() == QLatin1String("edit-paste")) return action;
    // Only the text before a tab is compared, which leaves out a shortcut shown after it.
    if (!action->isSeparator() && action->text().section(u'\t', 0, 0) == pasteText) return action;
  }
  return nullptr;
}
