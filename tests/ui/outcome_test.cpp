// What the user is told for each status, and the success dialog with its
// shortcut file and page.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "exchange/exchange_status.h"
#include "settings/box_settings.h"
#include "tests/ui/dialog_harness.h"
#include "res/resource_ids.h"
#include "ui/nestiq_dlg.h"
#include "tests/support/files.h"

namespace {

using testing_files::readFile;

// Uses lstat, so a symlink counts as existing even when its target is missing. The symlink test
// relies on this: BOX.url exists as a link while elsewhere.txt does not.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Each test gets a temporary HOME with its own bin directory placed first in PATH. There a fake
// xdg-open appends its arguments as one line to opened.txt instead of opening anything. TearDown
// restores HOME and PATH.
class Outcome : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // If the temporary directory could not be made, the test stops before HOME is pointed at it.
    ASSERT_TRUE(home.isValid());
    // A desktop of our own and an xdg-open that only writes down its address.
    savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("HOME", home.path().toUtf8().constData(), 1);
    // With XDG_CONFIG_HOME unset, the XDG config directory falls back to its default under the
    // temporary HOME.
    unsetenv("XDG_CONFIG_HOME");
    ::mkdir(bin().c_str(), 0755);
    // printf '%s\n' "$*" joins all arguments with spaces and ends the line with a newline; >>
    // appends, so two opens leave two lines. That trailing newline is what openedPages waits for.
    std::ofstream(bin() + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" << opened() << "\"\n";
    ::chmod((bin() + "/xdg-open").c_str(), 0755);
    setenv("PATH", (bin() + ":" + savedPath).c_str(), 1);
    copyToField(BoxSettings.licence, "LIC-42");
    copyToField(BoxSettings.boxIp, "192.168.1.50");
    copyToField(BoxSettings.mask, "255.255.255.0");
  }
  void TearDown() override {
    setenv("HOME", savedHome.c_str(), 1);
    setenv("PATH", savedPath.c_str(), 1);
    DialogTest::TearDown();
  }
  std::string bin() const { return home.path().toStdString() + "/bin"; }
  std::string opened() const { return home.path().toStdString() + "/opened.txt"; }
  std::string desktop() const { return home.path().toStdString() + "/Desktop"; }
  std::string shortcut() const { return desktop() + "/BOX.url"; }
  // The page opener runs detached: give it a moment to write its whole line.
  std::string openedPages(bool expectSome) const {
    // With expectSome false it reads at once, so a late write would go unseen; tests that expect
    // no page wait with qWait first.
    if (expectSome) {
      waitFor(
          [&] {
            const std::string s = readFile(opened());
            // A non-empty file ending in a newline means the script finished its line. waitFor
            // gives up after 3000 ms, and the read below returns whatever is there.
            return !s.empty() && s.back() == '\n';
          },
          3000);
    }
    return readFile(opened());
  }

  // Handles the success dialog: ticks the boxes, then ends it with OK or Escape.
  void answerSuccessDialog(bool shortcut, bool page, bool ok) {
    // Captures the bools by copy because the handler runs later, when WindowProc shows the success
    // dialog, after this function has returned.
    whenDialogShows(QString::fromUtf8("Box configurée"), [=, this](QDialog& w) {
      auto* add = w.findChild<QCheckBox*>("ctl1010");
      auto* open = w.findChild<QCheckBox*>("ctl1011");
      // ASSERT_TRUE inside the lambda only returns from the lambda, so a missing checkbox ends
      // this handler without closing the dialog.
      ASSERT_TRUE(add && open);
      EXPECT_FALSE(add->isChecked());
      EXPECT_FALSE(open->isChecked());
      // Kept in the fixture so the test body can compare it after WindowProc returns.
      summary = w.findChild<QLabel*>("ctl1009")->text().toStdString();
      add->setChecked(shortcut);
      open->setChecked(page);
      // Both ways end the dialog with the boxes as ticked above;
      // OkWithNothingTickedOrEscapeDoNothing shows that ticks followed by Escape count for
      // nothing.
      if (ok)
        w.findChild<QAbstractButton*>("ctl1")->click();
      else
        QTest::keyClick(&w, Qt::Key_Escape);
    });
  }

  QTemporaryDir home;
  std::string savedHome, savedPath, summary;
};

// Codes 20 and 30 to 34 expect the caption "Erreur", 35 and 36 "nestiq". After the loop,
// boxes.shown holds only the last case, 36, whose text is checked below.
TEST_F(Outcome, EveryFailureStatusShowsItsTextAndCaption) {
  CNestiqDlg& dlg = openMainDialog();
  struct Case {
    unsigned code;
    const char* caption;
  } cases[] = {{20, "Erreur"}, {30, "Erreur"}, {31, "Erreur"}, {32, "Erreur"},
               {33, "Erreur"}, {34, "Erreur"}, {35, "nestiq"}, {36, "nestiq"}};
  for (const auto& c : cases) {
    // Cleared per case so that shown[0] is this code's box.
    boxes.shown.clear();
    // Set before each post, so the EXPECT_FALSE below shows that handling the status itself clears
    // it.
    BoxSettings.busy = true;
    // Only the low 16 bits carry the code.
    dlg.PostMessage(WM_EXCHANGE_STATUS, c.code | 0x50000u, 0);  // no Launch yet: exchange 0
    ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); })) << c.code;
    EXPECT_EQ(boxes.shown[0].caption, c.caption) << c.code;
    EXPECT_TRUE(boxes.shown[0].owned);
    EXPECT_FALSE(BoxSettings.busy);
  }
  EXPECT_EQ(boxes.shown[0].text,
            "La box ne sait pas s'authentifier avec le Keldrun\nSi vous voyez ce message, veuillez contacter\nla "
            "hotline Quenorix au 00 11 22 33 44");
}

TEST_F(Outcome, ASecondStatusOpensItsBoxOverTheFirst) {
  CNestiqDlg& dlg = openMainDialog();
  // While the first box (depth 0) is still open, a second status is posted, and the callback waits
  // up to 2000 ms for its box. It must then show nested at depth 1, not after the first closes.
  boxes.whileOpen = [&](const ShownBox& box) {
    if (box.depth == 0) {
      dlg.PostMessage(WM_EXCHANGE_STATUS, StatusBadDns, 0);
      waitFor([&] { return boxes.shown.size() == 2; }, 2000);
    }
  };
  dlg.PostMessage(WM_EXCHANGE_STATUS, StatusTimedOut, 0);
  ASSERT_TRUE(waitFor([&] { return boxes.shown.size() == 2; }));
  EXPECT_EQ(boxes.shown[1].text, "Le Serveur DNS est incorrect");
  EXPECT_EQ(boxes.shown[1].depth, 1);
}

TEST_F(Outcome, SuccessWithBothTickedWritesTheShortcutThenOpensThePage) {
  ::mkdir(desktop().c_str(), 0755);
  // Longer than the new content, so the exact comparison below proves the file was truncated, not
  // overwritten in place with an old tail left behind.
  std::ofstream(shortcut()) << "an older shortcut, longer than the new one ...........................................";
  CNestiqDlg& dlg = openMainDialog();
  answerSuccessDialog(true, true, true);
  // Called directly rather than posted, so the success dialog and its handler run before this
  // returns, and summary is set by then.
  dlg.WindowProc(WM_EXCHANGE_STATUS, StatusConfigured, 0);
  EXPECT_EQ(summary, "La Box LIC-42 a été configurée :\nIP : 192.168.1.50\nMasque : 255.255.255.0");
  EXPECT_EQ(readFile(shortcut()),
            "[DEFAULT]\nBASEURL=http://192.168.1.50/\n[InternetShortcut]\nURL=http://192.168.1.50/\n");
  EXPECT_EQ(openedPages(true), "http://192.168.1.50/\n");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Outcome, OkWithNothingTickedOrEscapeDoNothing) {
  ::mkdir(desktop().c_str(), 0755);
  CNestiqDlg& dlg = openMainDialog();
  answerSuccessDialog(false, false, true);
  dlg.WindowProc(WM_EXCHANGE_STATUS, StatusConfigured, 0);
  answerSuccessDialog(true, true, false);  // ticked, then Escape
  dlg.WindowProc(WM_EXCHANGE_STATUS, StatusConfigured, 0);
  // Gives any detached opener started by mistake time to write before the checks.
  QTest::qWait(300);
  EXPECT_FALSE(exists(shortcut()));
  EXPECT_FALSE(exists(opened()));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Outcome, WithoutADesktopFolderNoFileButThePageStillOpens) {
  CNestiqDlg& dlg = openMainDialog();
  answerSuccessDialog(true, true, true);
  dlg.WindowProc(WM_EXCHANGE_STATUS, StatusConfigured, 0);
  // The Desktop folder is not created when it is missing.
  EXPECT_FALSE(exists(desktop()));
  EXPECT_EQ(openedPages(true), "http://192.168.1.50/\n");
  // The shortcut was asked for: its failure is said, not dropped.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Le raccourci BOX.url n'a pas pu être créé sur le Bureau.");
  EXPECT_EQ(boxes.shown[0].caption, "Erreur");
}

TEST_F(Outcome, ShortcutNeverFollowsALinkOrReplacesAFolder) {
  ::mkdir(desktop().c_str(), 0755);
  const std::string elsewhere = home.path().toStdString() + "/elsewhere.txt";
  // Writing through this link would create elsewhere.txt; the second round puts a directory at the
  // same path, which must stay a directory.
  ASSERT_EQ(::symlink(elsewhere.c_str(), shortcut().c_str()), 0);
  CNestiqDlg& dlg = openMainDialog();
  answerSuccessDialog(true, false, true);
  dlg.WindowProc(WM_EXCHANGE_STATUS, StatusConfigured, 0);
  EXPECT_FALSE(exists(elsewhere));
  ::unlink(shortcut().c_str());
  ::mkdir(shortcut().c_str(), 0755);
  answerSuccessDialog(true, false, true);
  dlg.WindowProc(WM_EXCHANGE_STATUS, StatusConfigured, 0);
  struct stat st {};
  ASSERT_EQ(::stat(shortcut().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Each time, the user who asked for it hears that there is no shortcut.
  ASSERT_EQ(boxes.shown.size(), 2u);
  for (const auto& box : boxes.shown) EXPECT_EQ(box.text, "Le raccourci BOX.url n'a pas pu être créé sur le Bureau.");
}

// The page and the shortcut take the captured box address only when it is
// what the form makes: digits and dots. Anything else reaches neither.
TEST_F(Outcome, AnAddressThatIsNotDigitsAndDotsOpensAndWritesNothing) {
  ::mkdir(desktop().c_str(), 0755);
  CNestiqDlg& dlg = openMainDialog();
  // An option-like value, an address with trailing text, a shell substitution and an empty value;
  // each round asks for both the shortcut and the page.
  for (const char* ip : {"-h", "1.2.3.4 --x", "$(touch x)", ""}) {
    SCOPED_TRACE(ip);
    copyToField(BoxSettings.boxIp, ip);
    answerSuccessDialog(true, true, true);
    dlg.WindowProc(WM_EXCHANGE_STATUS, StatusConfigured, 0);
  }
  QTest::qWait(300);
  EXPECT_FALSE(exists(shortcut()));
  EXPECT_FALSE(exists(opened()));
}

}  // namespace
