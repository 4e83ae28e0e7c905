#pragma once
// The EDIT control on Qt: a line edit that, like a single-line Windows
// edit, keeps only the first line of any text pasted or dropped into it.
#include <QLineEdit>

class SingleLineEdit : public QLineEdit {
 public:
  explicit SingleLineEdit(const QString& text, QWidget* parent = nullptr);

  // Paste from the clipboard, as Ctrl+V and the context menu do.
  void pasteFirstLine();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void insertPasted(const QString& text);
};
