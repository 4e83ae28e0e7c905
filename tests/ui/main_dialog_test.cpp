// The main dialog as a user first meets it: pre-fill, focus, the About box
// and its menu entry, and the ways it ends.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "platform/wnd/ip_address_edit_qt.h"
#include "platform/wnd/template_dialog_qt.h"
#include "platform/wnd/window_host_qt.h"
#include "res/resource_ids.h"
#include "settings/box_settings.h"
#include "settings/dotted_quad.h"
#include "tests/ui/dialog_harness.h"
#include "ui/about_dlg.h"
#include "ui/configured_dlg.h"
#include "ui/nestiq_dlg.h"

namespace {

using MainDialog = DialogTest;

struct PrefillCase {
  const char *hostIp, *mask, *gateway, *dns;
  const char *shownBox, *shownMask, *shownGateway, *shownDns;
};

TEST_F(MainDialog, PrefillsFromTheHostSettings) {
  const PrefillCase cases[] = {
      {"192.168.1.20", "255.255.255.0", "192.168.1.1", "192.168.1.1", "192.168.1.0", "255.255.255.0", "192.168.1.1",
       "192.168.1.1"},
      {"10.1.2.3", "255.0.0.0", "10.0.0.1", "9.9.9.9", "10.0.0.0", "255.0.0.0", "10.0.0.1", "9.9.9.9"},
      {"", "", "", "", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0"},
  };
  for (const auto& c : cases) {
    // The host is set before the dialog opens so that the pre-fill reads this case's values.
    setHost(c.hostIp, c.mask, c.gateway, c.dns);
    CNestiqDlg& dlg = openMainDialog();
    const std::pair<int, const char*> expected[] = {
        {IDC_IPADDRESS, c.shownBox}, {IDC_MASK, c.shownMask}, {IDC_GATEWAY, c.shownGateway}, {IDC_DNS, c.shownDns}};
    for (const auto& [id, text] : expected) {
      IpAddressEdit* input = addressInput(dlg, id);
      EXPECT_FALSE(input->isBlank()) << id;
      EXPECT_EQ(input->value(), parseDottedQuad(text)) << id << " for host " << c.hostIp;
      EXPECT_EQ(input->field(3)->text(), QString::number(parseDottedQuad(text) & 0xFF));
    }
  }
}

TEST_F(MainDialog, OpensWithTheEmptyLicenceFocusedAndTheAnimationHidden) {
  setHost("192.168.1.20", "255.255.255.0", "192.168.1.1", "192.168.1.1");
  CNestiqDlg& dlg = openMainDialog();
  EXPECT_EQ(window(dlg)->windowTitle(), QString::fromUtf8("Paramétrages Box"));
  EXPECT_EQ(focusedControl(dlg), control(dlg, IDC_LICENCE));
  EXPECT_TRUE(qobject_cast<QLineEdit*>(control(dlg, IDC_LICENCE))->text().isEmpty());
  EXPECT_TRUE(control(dlg, IDC_BUSY_ANIMATION)->isHidden());
  EXPECT_EQ(buttonText(dlg, IDC_LAUNCH), "Lancer");
  EXPECT_EQ(control(dlg, IDC_BUSY_ANIMATION)->size(), QSize(32, 32));
  EXPECT_FALSE(window(dlg)->windowIcon().isNull());
}

// Lists the window menu's entries in order, with each separator written as "--" so a whole menu
// compares as one list.
QStringList menuTexts(CNestiqDlg& dlg) {
  QStringList texts;
  for (QAction* a : static_cast<wnd::DialogWindow*>(DialogTest::window(dlg))->systemMenu()->actions())
    texts << (a->isSeparator() ? QStringLiteral("--") : a->text());
  return texts;
}

TEST_F(MainDialog, AboutAndDiagnosisEntriesFollowStringTable) {
  {
    CNestiqDlg& dlg = openMainDialog();
    // The first entry is skipped; the second block shows it is the window's own Close, which is
    // there whatever the string table holds.
    EXPECT_EQ(menuTexts(dlg).mid(1),
              (QStringList{"--", "&A propos de Nestiq...", QString::fromUtf8("Dia&gnostic réseau…")}));
  }
  {
    // With both strings emptied, neither entry nor their separator is added.
    const ScopedStringOverride noAboutEntry(IDS_ABOUTBOX, "");
    const ScopedStringOverride noDiagnosisEntry(IDS_DIAGNOSIS, "");
    CNestiqDlg& dlg = openMainDialog();
    EXPECT_EQ(menuTexts(dlg).size(), 1);  // only the window's own Close
    // The version button still opens the box.
    bool opened = false;
    whenDialogShows("Version 3.2", [&](QDialog& about) {
      opened = true;
      about.reject();
    });
    click(dlg, IDC_VERSION);
    EXPECT_TRUE(opened);
  }
}

TEST_F(MainDialog, SystemCommandsSixteenToThirtyOneOpenTheAboutBox) {
  CNestiqDlg& dlg = openMainDialog();
  // 16 and 31 are the two ends of the range, and 48 lies outside it, so it must not open the box.
  for (unsigned command : {16u, 31u, 48u}) {
    bool opened = false;
    whenDialogShows("Version 3.2", [&](QDialog& about) {
      opened = true;
      about.reject();
    });
    // The command goes straight to the dialog's window procedure, as the window menu would send
    // it.
    dlg.WindowProc(wnd::WM_SYSCOMMAND, command, 0);
    EXPECT_EQ(opened, command != 48) << command;
    // Lets any queued event finish before the next command's callback is installed.
    QApplication::processEvents();
  }
}

TEST_F(MainDialog, AboutBoxIsModalAndLeavesTheFormAsItWas) {
  setHost("192.168.1.20", "255.255.255.0", "192.168.1.1", "192.168.1.1");
  CNestiqDlg& dlg = openMainDialog();
  typeLicence(dlg, "ABC");
  bool checked = false;
  whenDialogShows("Version 3.2", [&](QDialog& about) {
    EXPECT_EQ(QApplication::activeModalWidget(), &about);
    EXPECT_EQ(about.parentWidget(), window(dlg));  // owned by the main dialog
    // The picture at its own size, 150 x 55.
    auto* picture = about.findChild<QLabel*>();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(150, 55));
    // Escape from inside the callback ends the modal box, so OnVersionButton can return and the
    // form can then be checked.
    QTest::keyClick(&about, Qt::Key_Escape);
    checked = true;
  });
  dlg.OnVersionButton();
  EXPECT_TRUE(checked);
  EXPECT_EQ(qobject_cast<QLineEdit*>(control(dlg, IDC_LICENCE))->text(), "ABC");
  // The box address still holds its pre-fill, the network address, and not the host's own address.
  EXPECT_EQ(addressInput(dlg, IDC_IPADDRESS)->value(), parseDottedQuad("192.168.1.0"));
}

TEST_F(MainDialog, EscapeCloseAndTheWindowMenuEndItAtOnce) {
  // The three ways out are Escape, the window's close, and the first window-menu entry (Close);
  // each must end the loop with IDCANCEL.
  const std::function<void(QDialog&)> enders[] = {
      [](QDialog& w) { QTest::keyClick(&w, Qt::Key_Escape); },
      [](QDialog& w) { w.close(); },
      [](QDialog& w) { static_cast<wnd::DialogWindow&>(w).systemMenu()->actions().front()->trigger(); },
  };
  for (const auto& end : enders) {
    // A fresh dialog for each way out, so that no state carries over from the previous end.
    CNestiqDlg dlg;
    whenDialogShows(QString::fromUtf8("Paramétrages Box"), end);
    EXPECT_EQ(dlg.DoModal(), wnd::IDCANCEL);
    // After the loop ends, the dialog no longer has a host window.
    EXPECT_EQ(dlg.host(), nullptr);
    EXPECT_TRUE(boxes.shown.empty());
  }
}

TEST_F(MainDialog, EnterPressesTheLaunchButton) {
  CNestiqDlg& dlg = openMainDialog();
  // An empty licence: Enter from an address input runs the first check.
  addressInput(dlg, IDC_MASK)->setFocus();
  // Return goes to the mask's first field rather than to the dialog, so it must reach the Launch
  // button from inside an address input.
  QTest::keyClick(addressInput(dlg, IDC_MASK)->field(0), Qt::Key_Return);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Vous devez entrer un # de licence");
}

// The keypad's Enter does what Return does, in every dialog; keys go
// through the window system to whatever has the focus.
TEST_F(MainDialog, KeypadEnterActsAsReturnInEveryDialog) {
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier}, {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    // The key goes through the window handle, so the window system routes it to whatever widget
    // has the focus, as a real key would.
    const auto press = [&](QDialog& w) { QTest::keyClick(w.windowHandle(), k.key, k.modifiers); };
    {
      CAboutDlg about;
      whenDialogShows("Version 3.2", press);
      // If the key did nothing, this timer ends the box with -7 after three seconds, so DoModal
      // fails the check instead of hanging.
      QTimer::singleShot(3000, [&] { about.EndDialog(-7); });  // the key did nothing
      EXPECT_EQ(about.DoModal(), wnd::IDOK) << "About box";
    }
    {
      CConfiguredDlg configured;
      whenDialogShows(QString::fromUtf8("Box configurée"), press);
      QTimer::singleShot(3000, [&] { configured.EndDialog(-7); });
      EXPECT_EQ(configured.DoModal(), wnd::IDOK) << "success dialog";
    }
    {
      boxes.shown.clear();
      CNestiqDlg& dlg = openMainDialog();
      // The window is shown first because a widget that has not been shown may have no window
      // handle for press to use.
      window(dlg)->show();
      addressInput(dlg, IDC_MASK)->field(0)->setFocus();
      press(*window(dlg));
      ASSERT_EQ(boxes.shown.size(), 1u) << "main dialog";
      EXPECT_EQ(boxes.shown[0].text, "Vous devez entrer un # de licence");
    }
  }
}

// A palette the user's desktop sets (a dark or high-contrast theme) is the
// one every dialog and its inputs use; with none, the classic grey look.
TEST_F(MainDialog, DialogsTakeTheUsersColours) {
  // Puts the application palette back when the scope ends, even when an ASSERT leaves the test
  // early, so later tests keep their colours.
  struct RestorePalette {
    QPalette saved = QApplication::palette();
    ~RestorePalette() { QApplication::setPalette(saved); }
  } restore;
  // Every role gets its own colour, so a match shows that the widget took this palette and did not
  // simply share a default.
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(16, 16, 16));
  dark.setColor(QPalette::WindowText, QColor(255, 255, 0));
  dark.setColor(QPalette::Base, QColor(0, 0, 48));
  dark.setColor(QPalette::Text, QColor(0, 255, 0));
  dark.setColor(QPalette::Button, QColor(32, 0, 0));
  dark.setColor(QPalette::ButtonText, QColor(255, 255, 255));
  QApplication::setPalette(dark);

  // An ASSERT inside the lambda returns only from the lambda; the test goes on and checks the
  // remaining widgets.
  const auto expectDark = [&](QWidget* w, QPalette::ColorRole role, const char* what) {
    ASSERT_TRUE(w) << what;
    EXPECT_EQ(w->palette().color(role), dark.color(role)) << what;
  };
  CNestiqDlg& dlg = openMainDialog();
  expectDark(window(dlg), QPalette::Window, "main dialog");
  expectDark(window(dlg), QPalette::WindowText, "main dialog text");
  expectDark(control(dlg, IDC_LICENCE), QPalette::Base, "licence input");
  expectDark(addressInput(dlg, IDC_IPADDRESS)->field(0), QPalette::Base, "address field");
  expectDark(control(dlg, IDC_LAUNCH), QPalette::Button, "Launch button");
  bool checked = false;
  whenDialogShows("Version 3.2", [&](QDialog& about) {
    expectDark(&about, QPalette::Window, "About box");
    checked = true;
    about.reject();
  });
  dlg.OnVersionButton();
  EXPECT_TRUE(checked);

  // Where nothing sets colours, the style's own classic palette.
  QApplication::setPalette(builtInPalette());
  QStyle* classic = windowsDialogStyle();
  CAboutDlg about;
  ASSERT_TRUE(about.Create());
  EXPECT_EQ(window(about)->palette().color(QPalette::Window), classic->standardPalette().color(QPalette::Window));
  // The box was created without DoModal, so it is destroyed here by hand.
  about.DestroyWindow();
}

}  // namespace
