#pragma once
// Text that arrives in an input other than by typing (paste by key or menu,
// the X selection by a middle click, a drop), handled one way whatever the
// road, as the Windows controls do.
#include <QString>

class QMenu;
class QAction;

// The text before the first line break: a single-line Windows edit keeps
// only that of what is pasted into it.
QString firstLine(const QString& text);

// The Paste entry of a line edit's standard context menu. Qt 6.4 names none
// of its actions, so the entry is also known by its own (translated) text.
QAction* findPasteAction(QMenu& menu);
