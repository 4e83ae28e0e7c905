// Text that comes into an input other than by typing, by every road a user
// has: Ctrl+V, the context menu's Paste, a middle click with the X selection,
// a drop. An address input takes a whole address in its four fields; the
// licence keeps only the first line, as a single-line Windows edit does.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

#include "platform/wnd/inserted_text_qt.h"
#include "platform/wnd/ip_address_edit_qt.h"
#include "platform/wnd/single_line_edit_qt.h"

namespace {

// Each test runs its cases once per road, so every way text enters an input is checked against the
// same expectations.
enum class Road { CtrlV, MenuPaste, MiddleClick, Drop };
// Gives each road a readable name for SCOPED_TRACE, so a failure says which road broke.
const char* nameOf(Road road) {
  switch (road) {
    case Road::CtrlV:
      return "Ctrl+V";
    case Road::MenuPaste:
      return "context menu Paste";
    case Road::MiddleClick:
      return "middle click";
    case Road::Drop:
      return "drop";
  }
  return "";
}
constexpr Road kRoads[] = {Road::CtrlV, Road::MenuPaste, Road::MiddleClick, Road::Drop};

// A window holding the input, shown on the X display.
class PasteTest : public testing::Test {
 protected:
  void SetUp() override {
    // The middle-click road needs an X selection; without one, GTEST_SKIP in SetUp skips the whole
    // test, the other roads included.
    if (!QApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "no X selection on this platform";
    window = std::make_unique<QWidget>();
    window->resize(300, 60);
  }
  void show() {
    window->show();
    // Waiting for exposure lets synthetic events sent to the QWindow reach a mapped window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // QTest clicks on a QWindow take window coordinates, so the target's centre is mapped into the
  // top widget.
  static QPoint centreIn(QWidget* w, QWidget* top) { return w->mapTo(top, w->rect().center()); }

  // Brings text into target by one road, through the window system where
  // the road goes through it.
  void bring(Road road, QWidget* target, const QString& text) {
    QWindow* win = window->windowHandle();
    // Key clicks are sent to the window, which passes them on to the focused target.
    target->setFocus();
    switch (road) {
      case Road::CtrlV:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(win, Qt::Key_V, Qt::ControlModifier);
        break;
      case Road::MenuPaste: {
        QApplication::clipboard()->setText(text);
        QTest::mouseClick(win, Qt::RightButton, Qt::NoModifier, centreIn(target, window.get()));
        QMenu* menu = nullptr;
        // The menu opens through the window system, so the test waits until it becomes the active
        // popup.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
            << "no context menu";
        QAction* paste = findPasteAction(*menu);
        ASSERT_TRUE(paste) << "no Paste in the menu";
        ASSERT_TRUE(paste->isEnabled());
        paste->trigger();
        // The menu is closed so that the next case's right click opens a fresh one.
        menu->close();
        break;
      }
      case Road::MiddleClick:
        // Other text goes on the clipboard first, which shows that the middle click takes the X
        // selection rather than the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("not this"));
        QApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(win, Qt::MiddleButton, Qt::NoModifier, centreIn(target, window.get()));
        break;
      case Road::Drop: {
        QMimeData data;
        data.setText(text);
        const QPointF at = target->rect().center();
        // The drag enter and the drop are sent straight to the target rather than through a drag
        // session; a refused enter fails before the drop is tried.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted()) << "the input refuses the drag";
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        break;
      }
    }
    // Lets queued events settle before the caller reads the input.
    QApplication::processEvents();
  }

  std::unique_ptr<QWidget> window;
};

TEST_F(PasteTest, AnAddressComesInWholeByEveryRoad) {
  struct Case {
    const char* name;
    std::uint32_t before;
    int field;  // where the text comes in
    const char* text;
    std::uint32_t after;
  } cases[] = {
      {"gateway over a filled input", 0x0A4D0002u, 0, "192.168.1.254", 0xC0A801FEu},
      {"mask into its selected first field", 0xFFFFFF00u, 0, "255.255.0.0", 0xFFFF0000u},
      {"into the third field, with a line end", 0x0A000001u, 2, "172.16.5.4\r\n", 0xAC100504u},
  };
  auto* input = new IpAddressEdit(window.get());
  input->setGeometry(10, 10, 200, 24);
  show();
  for (Road road : kRoads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(nameOf(road)) + ": " + c.name);
      input->setValue(c.before);
      if (road != Road::Drop) input->field(c.field)->selectAll();
      bring(road, input->field(c.field), QString::fromUtf8(c.text));
      // Prints the actual value in hex, so it lines up with the expected constants.
      EXPECT_EQ(input->value(), c.after) << std::hex << input->value();
    }
  }
}

TEST_F(PasteTest, TheLicenceKeepsOnlyTheFirstLineByEveryRoad) {
  struct Case {
    const char* pasted;
    const char* kept;
  } cases[] = {{"LIC\r\n", "LIC"}, {"A\nB", "A"}, {"A\rB", "A"}, {"\nA", ""}, {"LIC-42", "LIC-42"}};
  auto* licence = new SingleLineEdit(QString(), window.get());
  licence->setGeometry(10, 10, 200, 24);
  show();
  for (Road road : kRoads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(nameOf(road)) + ": " + c.pasted);
      licence->clear();
      bring(road, licence, QString::fromUtf8(c.pasted));
      EXPECT_EQ(licence->text().toStdString(), c.kept);
    }
  }
  // Typing keeps its own handling: what is typed stays as typed.
  licence->clear();
  licence->setFocus();
  for (char c : std::string("ab 12"))
    QTest::keyClick(window->windowHandle(), c == ' ' ? Qt::Key_Space : Qt::Key(QChar(c).toUpper().unicode()),
                    Qt::NoModifier);
  EXPECT_EQ(licence->text(), QStringLiteral("ab 12"));
}

TEST(FirstLine, EndsAtTheFirstLineBreak) {
  EXPECT_EQ(firstLine(QStringLiteral("LIC\r\n")), QStringLiteral("LIC"));
  // A lone carriage return ends the line just as a line feed does.
  EXPECT_EQ(firstLine(QStringLiteral("A\rB")), QStringLiteral("A"));
  EXPECT_EQ(firstLine(QStringLiteral("\nA")), QString());
  EXPECT_EQ(firstLine(QStringLiteral("A\tB")), QStringLiteral("A\tB"));  // other controls stay
}

}  // namespace
