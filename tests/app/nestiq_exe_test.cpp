// nestiq.exe as a user meets it under Wine: started as a program, driven
// through its windows only. Each test starts a fresh copy. Where the host
// has an adapter (a private LAN), the address rules meet its real network.
#include <winsock2.h>

#include <functional>
#include <vector>

#include "tests/support/wine/loopback_peer.h"
#include "tests/support/wine/nestiq_exe_fixture.h"

namespace {

// Four empty fields, the way the tests blank an address input.
const std::array<std::wstring, 4> kBlank{L"", L"", L"", L""};

TEST_F(NestiqExe, OpensFilledFromTheHostWithTheLicenceFocused) {
  EXPECT_EQ(probe::text(main_), kMainTitle);
  EXPECT_EQ(probe::controlText(main_, IDC_LAUNCH), L"Lancer");
  EXPECT_EQ(probe::controlText(main_, IDC_VERSION), L"V 3.2");
  EXPECT_EQ(probe::controlText(main_, IDC_LICENCE), L"");
  EXPECT_FALSE(probe::controlVisible(main_, IDC_BUSY_ANIMATION));
  // Focus is polled up to 3 s, since it may land after the window appears; the message prints
  // which control holds it.
  EXPECT_TRUE(probe::waitUntil([&] { return probe::focusedControl(main_) == IDC_LICENCE; }, 3000))
      << "focus on " << probe::focusedControl(main_);

  // The box address starts as the host's network; every input is filled, 0.0.0.0 included.
  EXPECT_EQ(probe::addressFields(main_, IDC_IPADDRESS), fieldTexts(hostValue() & maskValue()));
  EXPECT_EQ(probe::addressFields(main_, IDC_MASK), fieldTexts(maskValue()));
  // Gateway and DNS go through addressValue, so the host's text and the fields must name the same
  // number, not the same spelling.
  EXPECT_EQ(probe::addressFields(main_, IDC_GATEWAY), fieldTexts(addressValue(host_.gateway)));
  EXPECT_EQ(probe::addressFields(main_, IDC_DNS), fieldTexts(addressValue(host_.dns)));
}

// Each rule puts back the previous rule's break and breaks the next input, so the rules hold only
// in this order: each Launch must fail on the newest break alone, e.g. "mask" first restores a
// valid box address, then blanks the mask.
TEST_F(NestiqExe, EachLaunchRuleShowsItsMessageAndFocusesItsInput) {
  struct Rule {
    const char* name;
    std::function<void()> breakForm;
    std::wstring message;
    int focus;
  };
  // blankInput returns a callable, hence the trailing () where it is used; restoreInput acts at
  // once.
  const auto blankInput = [&](int id) { return [this, id] { probe::setAddressFields(main_, id, kBlank); }; };
  const auto restoreInput = [&](int id, std::uint32_t value) { probe::setAddressFields(main_, id, fieldTexts(value)); };
  // The licence rule breaks nothing: the form opens with an empty licence, and the test expects
  // that check first.
  std::vector<Rule> rules = {
      {"licence", [] {}, L"Vous devez entrer un # de licence", IDC_LICENCE},
      {"box address",
       [&] {
         probe::setControlText(main_, IDC_LICENCE, L"L1C3NCE");
         blankInput(IDC_IPADDRESS)();
       },
       L"Vous devez entrer une adresse IP", IDC_IPADDRESS},
      {"mask",
       [&] {
         restoreInput(IDC_IPADDRESS, validBoxAddress());
         blankInput(IDC_MASK)();
       },
       L"Vous devez entrer un masque de sous-r\u00e9seau", IDC_MASK},
      {"gateway",
       [&] {
         restoreInput(IDC_MASK, maskValue());
         blankInput(IDC_GATEWAY)();
       },
       L"Vous devez entrer une Passerelle par d\u00e9faut", IDC_GATEWAY},
      {"dns",
       [&] {
         restoreInput(IDC_GATEWAY, addressValue(host_.gateway));
         blankInput(IDC_DNS)();
       },
       L"Vous devez entrer un Serveur DNS", IDC_DNS},
      {"host's own address",
       [&] {
         restoreInput(IDC_DNS, addressValue(host_.dns));
         // With DNS back, the only fault left is a box address equal to the host's own.
         restoreInput(IDC_IPADDRESS, hostValue());
       },
       L"Vous devez entrer une adresse IP valide pour la Box\n\t(autre que celle de votre machine)", IDC_IPADDRESS},
  };
  // Only a host with a mask has a network address other than its own.
  if ((hostValue() & maskValue()) != hostValue())
    rules.push_back({"network address", [&] { restoreInput(IDC_IPADDRESS, hostValue() & maskValue()); },
                     L"Vous devez entrer une adresse IP valide pour la Box\n", IDC_IPADDRESS});

  // All rules run in one program copy, so each rule's changes carry into the next.
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.name);
    rule.breakForm();
    probe::click(main_, IDC_LAUNCH);
    // The error must come in a box titled "Erreur" with exactly the rule's text.
    EXPECT_EQ(answerBox(L"Erreur"), rule.message);
    EXPECT_TRUE(probe::waitUntil([&] { return probe::focusedControl(main_) == rule.focus; }, 3000))
        << "focus on " << probe::focusedControl(main_);
    // After a refused Launch the button keeps its label: no exchange began.
    EXPECT_EQ(probe::controlText(main_, IDC_LAUNCH), L"Lancer");
  }
}

// An empty button label with the clip visible is the busy look; a second click on the same button
// must bring both back.
TEST_F(NestiqExe, LaunchPlaysTheClipOverTheButtonAndASecondPressCancels) {
  probe::setControlText(main_, IDC_LICENCE, L"L1C3NCE");
  probe::setAddressFields(main_, IDC_IPADDRESS, fieldTexts(validBoxAddress()));
  probe::click(main_, IDC_LAUNCH);
  EXPECT_TRUE(probe::waitUntil([&] {
    return probe::controlText(main_, IDC_LAUNCH).empty() && probe::controlVisible(main_, IDC_BUSY_ANIMATION);
  })) << "no busy look";

  probe::click(main_, IDC_LAUNCH);
  EXPECT_TRUE(probe::waitUntil([&] {
    return probe::controlText(main_, IDC_LAUNCH) == L"Lancer" && !probe::controlVisible(main_, IDC_BUSY_ANIMATION);
  })) << "not back to idle";
}

TEST_F(NestiqExe, LaunchRightAfterCancelTakesOverAtOnce) {
  probe::setControlText(main_, IDC_LICENCE, L"L1C3NCE");
  probe::setAddressFields(main_, IDC_IPADDRESS, fieldTexts(validBoxAddress()));
  const auto busy = [&] { return probe::controlText(main_, IDC_LAUNCH).empty(); };
  probe::click(main_, IDC_LAUNCH);
  ASSERT_TRUE(probe::waitUntil(busy));
  probe::click(main_, IDC_LAUNCH);
  ASSERT_TRUE(probe::waitUntil([&] { return !busy(); }));
  // The cancelled worker is still in its 10 s wait: the new Launch wakes it
  // and takes port 9999 over without a notice and without a pause.
  probe::click(main_, IDC_LAUNCH);
  // A 1 s bound: the busy look must return at once, not after the first worker's 10 s wait.
  EXPECT_TRUE(probe::waitUntil(busy, 1000)) << "the second Launch waited for the first worker";
  // A "Tamrel" box here would be a notice from the new worker, as in the bind tests below.
  EXPECT_EQ(probe::waitDialog(pid(), L"Tamrel", 1500), nullptr) << "the new worker could not take the port";
}

TEST_F(NestiqExe, WorkerNoticeLeavesTheDialogUsable) {
  // Port 9999 held, exclusively, by another program: the listener cannot bind.
  peer::PortHolder holder;
  ASSERT_TRUE(holder.holding());
  // Port 9999 is already held, so this Launch ends on the bind notice.
  HWND notice = launchIntoSetUpNotice();
  ASSERT_NE(notice, nullptr) << "no notice";
  EXPECT_EQ(probe::messageText(notice), L"Pas pu bind");
  // Ownerless and not modal to the dialog: the blank button still cancels.
  EXPECT_EQ(GetWindow(notice, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowEnabled(main_));
  EXPECT_TRUE(probe::controlText(main_, IDC_LAUNCH).empty());
  EXPECT_TRUE(probe::controlVisible(main_, IDC_BUSY_ANIMATION));
  // The cancel works while the notice is still open; the notice is closed only afterwards.
  probe::click(main_, IDC_LAUNCH);
  EXPECT_TRUE(probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH) == L"Lancer"; }));
  probe::click(notice, IDOK);
  EXPECT_TRUE(probe::waitNoDialog(pid(), L"Tamrel"));
}

TEST_F(NestiqExe, ClosingTheBindNoticeEndsTheExchangeAndTheNextLaunchBinds) {
  peer::PortHolder holder;
  ASSERT_TRUE(holder.holding());
  HWND notice = launchIntoSetUpNotice();
  ASSERT_NE(notice, nullptr) << "no notice";
  EXPECT_EQ(probe::messageText(notice), L"Pas pu bind");
  // Busy while the user reads it; closing it, and nothing else, ends the exchange.
  EXPECT_TRUE(probe::controlText(main_, IDC_LAUNCH).empty());
  // Until this click the button stayed blank: only closing the notice ends the exchange.
  probe::click(notice, IDOK);
  EXPECT_TRUE(probe::waitNoDialog(pid(), L"Tamrel"));
  EXPECT_TRUE(probe::waitUntil([&] {
    return probe::controlText(main_, IDC_LAUNCH) == L"Lancer" && !probe::controlVisible(main_, IDC_BUSY_ANIMATION);
  })) << "still busy after the notice";

  // The port free again: the next Launch binds, with no notice.
  holder.release();
  probe::click(main_, IDC_LAUNCH);
  EXPECT_TRUE(probe::waitUntil([&] {
    return probe::controlText(main_, IDC_LAUNCH).empty() && probe::controlVisible(main_, IDC_BUSY_ANIMATION);
  })) << "the next Launch did not start";
  EXPECT_EQ(probe::waitDialog(pid(), L"Tamrel", 1500), nullptr) << "the next Launch could not bind";
  // A shared bind that succeeds would mean no exclusive listener holds 9999, so the next Launch
  // did not really listen.
  EXPECT_FALSE(peer::sharedBindSucceeds()) << "nobody listens on the port";
}

TEST_F(NestiqExe, NoOtherListenerSharesThePortAndLaunchesFollowOneAnother) {
  // One valid form for both rounds; only Launch is repeated.
  fillValidForm();
  // The peer closes after the program: a graceful close there would leave
  // the port in TIME_WAIT for the next Launch's bind.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    probe::click(main_, IDC_LAUNCH);
    ASSERT_TRUE(probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH).empty(); }));
    bool shared = true;
    // The shared bind is tried from inside answerAsBox while the listener is up; shared starts
    // true, so a probe that never ran also fails the check below.
    ASSERT_TRUE(peer::answerAsBox("CONFIG_BAD_DNS", [&] { shared = peer::sharedBindSucceeds(); }))
        << "the program does not listen";
    EXPECT_FALSE(shared) << "another program could bind port 9999 beside the listener";
    EXPECT_EQ(answerBox(L"Erreur"), L"Le Serveur DNS est incorrect");
    EXPECT_TRUE(probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH) == L"Lancer"; }));
    // A "Tamrel" box here would mean this round could not bind, e.g. on a port left in TIME_WAIT
    // by the round before.
    EXPECT_EQ(probe::waitDialog(pid(), L"Tamrel", 300), nullptr) << "the Launch could not bind";
  }
}

TEST_F(NestiqExe, AmpersandInTheLicenceIsShownInTheSummary) {
  fillValidForm(L"AB&CD-2024");
  probe::click(main_, IDC_LAUNCH);
  ASSERT_TRUE(peer::answerAsBox("CONFIG_OK"));
  HWND configured = probe::waitDialog(pid(), kConfiguredTitle);
  ASSERT_NE(configured, nullptr) << "no success dialog";
  HWND summary = GetDlgItem(configured, IDC_SUMMARY);
  // The text as typed, and drawn as it reads: no "&" taken as a mnemonic.
  EXPECT_EQ(
      probe::controlText(configured, IDC_SUMMARY).rfind(L"La Box AB&CD-2024 a \u00e9t\u00e9 configur\u00e9e :\n", 0),
      0u)
      << probe::utf8(probe::controlText(configured, IDC_SUMMARY));
  // SS_NOPREFIX is what keeps "&" literal; without it "&C" would be drawn as an underlined C.
  EXPECT_NE(GetWindowLongW(summary, GWL_STYLE) & SS_NOPREFIX, 0);
  PostMessageW(configured, WM_CLOSE, 0, 0);
  EXPECT_TRUE(probe::waitNoDialog(pid(), kConfiguredTitle));
}

// Asked for, the shortcut that cannot be written is said, in a box the user
// closes: here a folder stands where BOX.url would go.
TEST_F(NestiqExe, AShortcutThatCannotBeWrittenIsSaid) {
  const wchar_t* desktop = L"C:\\nestiq-desktop-blocked";
  const std::wstring inTheWay = std::wstring(desktop) + L"\\BOX.url";
  useDesktopFolder(desktop);
  // A folder named BOX.url stands where the file would be created, so writing the shortcut fails.
  CreateDirectoryW(inTheWay.c_str(), nullptr);
  fillValidForm();
  probe::click(main_, IDC_LAUNCH);
  ASSERT_TRUE(peer::answerAsBox("CONFIG_OK"));
  HWND configured = probe::waitDialog(pid(), kConfiguredTitle);
  ASSERT_NE(configured, nullptr) << "no success dialog";
  probe::click(configured, IDC_ADD_SHORTCUT);
  ASSERT_TRUE(probe::waitUntil([&] { return probe::checked(configured, IDC_ADD_SHORTCUT); }));
  probe::click(configured, IDOK);
  EXPECT_EQ(answerBox(L"Erreur"), L"Le raccourci BOX.url n'a pas pu \u00eatre cr\u00e9\u00e9 sur le Bureau.");
  EXPECT_TRUE(probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH) == L"Lancer"; }));
  // Removed only when the test gets this far; a failed ASSERT earlier leaves the folder behind.
  RemoveDirectoryW(inTheWay.c_str());
}

// All zeros when the window is gone, since GetWindowRect then leaves r as it was.
RECT windowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Edges count as inside: a rectangle touching the work area's border passes.
bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

TEST_F(NestiqExe, CentredDialogsStayInsideTheWorkArea) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(main_, MONITOR_DEFAULTTOPRIMARY), &monitor));
  const RECT work = monitor.rcWork;
  const RECT main = windowRect(main_);
  const int width = main.right - main.left, height = main.bottom - main.top;
  // Centres the main dialog on the work area along the other axis, e.g. work 0..1920 and width 400
  // give midX 760.
  const int midX = (work.left + work.right - width) / 2, midY = (work.top + work.bottom - height) / 2;
  // The main dialog's centre on each edge: a box centred on it would stick out by half.
  struct Edge {
    const char* name;
    int x, y;
  };
  // Half the dialog past each edge: on "left" with work.left 0 and width 400, x is -200.
  const Edge edges[] = {
      {"left", work.left - width / 2, midY},
      {"right", work.right - width / 2, midY},
      {"top", midX, work.top - height / 2},
      {"bottom", midX, work.bottom - height / 2},
  };
  fillValidForm();
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.name);
    SetWindowPos(main_, nullptr, edge.x, edge.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Polled, as the move reaches the other process's window only after a while.
    ASSERT_TRUE(probe::waitUntil([&] { return windowRect(main_).left == edge.x && windowRect(main_).top == edge.y; }));

    // At each edge both centred dialogs are checked: the About box first, then the success dialog
    // after a full exchange.
    probe::click(main_, IDC_VERSION);
    HWND about = probe::waitDialog(pid(), kAboutTitle);
    ASSERT_NE(about, nullptr);
    const RECT aboutRect = windowRect(about);
    EXPECT_TRUE(inside(aboutRect, work)) << "About box at " << aboutRect.left << "," << aboutRect.top;
    PostMessageW(about, WM_CLOSE, 0, 0);
    ASSERT_TRUE(probe::waitNoDialog(pid(), kAboutTitle));
    // The main dialog must be enabled again before Launch is clicked.
    ASSERT_TRUE(probe::waitUntil([&] { return IsWindowEnabled(main_) != FALSE; }));

    probe::click(main_, IDC_LAUNCH);
    ASSERT_TRUE(peer::answerAsBox("CONFIG_OK"));
    HWND configured = probe::waitDialog(pid(), kConfiguredTitle);
    ASSERT_NE(configured, nullptr) << "no success dialog";
    const RECT configuredRect = windowRect(configured);
    EXPECT_TRUE(inside(configuredRect, work))
        << "success dialog at " << configuredRect.left << "," << configuredRect.top;
    PostMessageW(configured, WM_CLOSE, 0, 0);
    ASSERT_TRUE(probe::waitNoDialog(pid(), kConfiguredTitle));
    // Idle again before the next edge moves the dialog.
    ASSERT_TRUE(probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH) == L"Lancer"; }));
  }
}

TEST_F(NestiqExe, AboutBoxFromTheButtonAndTheSystemMenuBlocksTheMainDialog) {
  struct Opener {
    const char* name;
    std::function<void()> open;
  };
  // The test expects the button, IDM_ABOUTBOX and 31 all to open the About box, and 48 below not
  // to.
  const Opener openers[] = {
      {"button", [&] { probe::click(main_, IDC_VERSION); }},
      {"command 16", [&] { PostMessageW(main_, WM_SYSCOMMAND, IDM_ABOUTBOX, 0); }},
      {"command 31", [&] { PostMessageW(main_, WM_SYSCOMMAND, 31, 0); }},
  };
  for (const Opener& opener : openers) {
    SCOPED_TRACE(opener.name);
    opener.open();
    HWND about = probe::waitDialog(pid(), kAboutTitle);
    ASSERT_NE(about, nullptr);
    // A disabled main dialog while About is open shows the box is modal to it.
    EXPECT_FALSE(IsWindowEnabled(main_));
    PostMessageW(about, WM_CLOSE, 0, 0);
    EXPECT_TRUE(probe::waitNoDialog(pid(), kAboutTitle));
    EXPECT_TRUE(probe::waitUntil([&] { return IsWindowEnabled(main_) != FALSE; }));
  }
  // Past the diagnosis' commands, a command is the window's own business.
  PostMessageW(main_, WM_SYSCOMMAND, 48, 0);
  EXPECT_EQ(probe::waitDialog(pid(), kAboutTitle, 700), nullptr);
}

// Empty when the clipboard cannot be opened or holds no Unicode text; the text is copied while
// locked, and the lock is released before the clipboard is closed.
std::wstring clipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// The window menu's diagnosis command (another process cannot read that
// menu; the Qt build's tests read its entries) opens the dialog; its report
// comes once gathered, Copier puts it on the clipboard as Windows text, Fermer ends it.
TEST_F(NestiqExe, DiagnosisFromTheWindowMenuCopiesItsReport) {
  PostMessageW(main_, WM_SYSCOMMAND, IDM_DIAGNOSIS, 0);
  HWND diagnosis = probe::waitDialog(pid(), L"Diagnostic r\u00E9seau");
  ASSERT_NE(diagnosis, nullptr) << "no diagnosis dialog";
  EXPECT_FALSE(IsWindowEnabled(main_));
  std::wstring report;
  ASSERT_TRUE(probe::waitUntil([&] {
    report = probe::controlText(diagnosis, IDC_DIAGNOSIS_REPORT);
    // Both "" and the in-progress text mean the report has not come yet.
    return !report.empty() && report != L"Diagnostic en cours\u2026";
  })) << "the report never came";
  // An edit control breaks lines only on CR LF, so a report with bare LF would show as one line.
  EXPECT_NE(report.find(L"\r\n"), std::wstring::npos) << "the report's lines are not broken";
  // The firewall button stays hidden in this run.
  EXPECT_FALSE(probe::controlVisible(diagnosis, IDC_ALLOW_IN_FIREWALL));

  probe::click(diagnosis, IDC_COPY_REPORT);
  // The clipboard must equal the shown report exactly, line ends included.
  EXPECT_TRUE(probe::waitUntil([&] { return clipboardText() == report; }, 3000)) << probe::utf8(clipboardText());
  probe::click(diagnosis, IDCANCEL_BUTTON);
  EXPECT_TRUE(probe::waitNoDialog(pid(), L"Diagnostic r\u00E9seau"));
  EXPECT_TRUE(probe::waitUntil([&] { return IsWindowEnabled(main_) != FALSE; }));
}

// About open during an exchange, then the verdict arrives: its box opens
// in front of the About box, which still closes at once.
TEST_F(NestiqExe, AboutBoxClosesAtOnceWhileAVerdictIsShownAboveIt) {
  struct Verdict {
    const char* name;
    const char* reply;
    std::wstring title;
  };
  // One verdict shown in a status box, one in the success dialog; both run in the same program
  // copy, one after the other.
  const Verdict verdicts[] = {{"status box", "CONFIG_BAD_DNS", L"Erreur"},
                              {"success dialog", "CONFIG_OK", kConfiguredTitle}};
  fillValidForm();
  for (const Verdict& verdict : verdicts) {
    SCOPED_TRACE(verdict.name);
    probe::click(main_, IDC_LAUNCH);
    ASSERT_TRUE(probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH).empty(); }));
    probe::click(main_, IDC_VERSION);
    HWND about = probe::waitDialog(pid(), kAboutTitle);
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(peer::answerAsBox(verdict.reply));
    HWND box = probe::waitDialog(pid(), verdict.title);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), about) << "the verdict is not owned by the window in front";

    PostMessageW(about, WM_CLOSE, 0, 0);
    // Visibility, not existence: the About box must vanish at once, while its destruction is only
    // awaited further down.
    EXPECT_TRUE(probe::waitUntil([&] { return !IsWindowVisible(about); }, 2000)) << "the About box stays";
    EXPECT_TRUE(probe::waitUntil([&] { return IsWindowEnabled(main_) != FALSE; }, 2000))
        << "the main dialog stays disabled";
    EXPECT_TRUE(IsWindowVisible(box));

    // The status box is answered through answerBox; the success dialog is closed by message.
    if (verdict.title == L"Erreur") {
      EXPECT_EQ(answerBox(L"Erreur"), L"Le Serveur DNS est incorrect");
    } else {
      PostMessageW(box, WM_CLOSE, 0, 0);
      EXPECT_TRUE(probe::waitNoDialog(pid(), verdict.title));
    }
    EXPECT_TRUE(probe::waitUntil([&] { return !IsWindow(about); })) << "the About box was never destroyed";
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_TRUE(probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH) == L"Lancer"; }));
  }
}

TEST_F(NestiqExe, SuccessDialogKeepsTheFirstResultItIsGiven) {
  const std::wstring desktop = L"C:\\nestiq-first-result";
  useDesktopFolder(desktop.c_str());
  const std::wstring shortcut = desktop + L"\\BOX.url";
  DeleteFileW(shortcut.c_str());
  // The form stays valid for the second Launch below, which needs no refill.
  fillValidForm();
  // The success dialog in front of the About box; the About box closed,
  // which gives the main dialog back while the success dialog stays.
  probe::click(main_, IDC_LAUNCH);
  ASSERT_TRUE(probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH).empty(); }));
  probe::click(main_, IDC_VERSION);
  HWND about = probe::waitDialog(pid(), kAboutTitle);
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(peer::answerAsBox("CONFIG_OK"));
  HWND configured = probe::waitDialog(pid(), kConfiguredTitle);
  ASSERT_NE(configured, nullptr);
  PostMessageW(about, WM_CLOSE, 0, 0);
  ASSERT_TRUE(probe::waitUntil([&] { return IsWindowEnabled(main_) != FALSE; }));
  probe::click(configured, IDC_ADD_SHORTCUT);
  ASSERT_TRUE(probe::waitUntil([&] { return probe::checked(configured, IDC_ADD_SHORTCUT); }));

  // A second exchange's status box runs its loop above the success dialog's:
  // OK and then a close both reach the success dialog before it can return.
  probe::click(main_, IDC_LAUNCH);
  ASSERT_TRUE(peer::answerAsBox("CONFIG_BAD_DNS"));
  HWND status = probe::waitDialog(pid(), L"Erreur");
  ASSERT_NE(status, nullptr);
  // OK and the close are posted back to back, before the status box is answered.
  probe::click(configured, IDOK);
  PostMessageW(configured, WM_CLOSE, 0, 0);
  EXPECT_TRUE(probe::waitUntil([&] { return !IsWindowVisible(configured); }));
  Sleep(200);  // both handled by now, under the status box's loop
  EXPECT_EQ(answerBox(L"Erreur"), L"Le Serveur DNS est incorrect");
  // The shortcut proves OK, the first of the two, decided the result and the close after it
  // changed nothing.
  EXPECT_TRUE(probe::waitUntil([&] { return GetFileAttributesW(shortcut.c_str()) != INVALID_FILE_ATTRIBUTES; }, 5000))
      << "OK came first, yet no shortcut was written";
}

// The command the shell runs to open http addresses, replaced for one test
// and put back after.
class HttpHandler {
 public:
  // The default value of this key is the command line the shell runs for http; it is saved and
  // replaced at once, then restored by the destructor.
  explicit HttpHandler(const std::wstring& command) {
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\http\\shell\\open\\command", 0, nullptr, 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
    wchar_t saved[1024];
    DWORD size = sizeof saved;
    had_ = RegQueryValueExW(key_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(saved), &size) == ERROR_SUCCESS;
    // size comes back in bytes, terminator included, so saved_ keeps the exact bytes to write
    // back.
    if (had_) saved_.assign(saved, size / sizeof(wchar_t));
    set(command);
  }
  ~HttpHandler() {
    if (had_)
      RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(saved_.data()),
                     static_cast<DWORD>(saved_.size() * sizeof(wchar_t)));
    else
      RegDeleteValueW(key_, nullptr);
    RegCloseKey(key_);
  }
  HttpHandler(const HttpHandler&) = delete;
  HttpHandler& operator=(const HttpHandler&) = delete;

 private:
  void set(const std::wstring& command) {
    // The size counts the terminator, as REG_SZ data carries it.
    RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  }
  HKEY key_ = nullptr;
  bool had_ = false;
  std::wstring saved_;
};

TEST_F(NestiqExe, PageThatCannotOpenIsToldWithItsAddress) {
  struct Handler {
    const char* name;
    std::wstring command;
    bool opens;
  };
  // The missing browser must produce an error naming the address; cmd.exe with rem does nothing
  // and succeeds, so no error is expected.
  const Handler handlers[] = {
      {"missing program", L"C:\\nestiq-missing\\browser.exe \"%1\"", false},
      {"working program", L"C:\\windows\\system32\\cmd.exe /c rem \"%1\"", true},
  };
  for (const Handler& handler : handlers) {
    SCOPED_TRACE(handler.name);
    // Replaced for one pass only; the destructor puts the previous command back before the next
    // handler.
    HttpHandler replaced(handler.command);
    fillValidForm();
    probe::click(main_, IDC_LAUNCH);
    ASSERT_TRUE(peer::answerAsBox("CONFIG_OK"));
    HWND configured = probe::waitDialog(pid(), kConfiguredTitle);
    ASSERT_NE(configured, nullptr);
    probe::click(configured, IDC_OPEN_ADMIN);
    ASSERT_TRUE(probe::waitUntil([&] { return probe::checked(configured, IDC_OPEN_ADMIN); }));
    probe::click(configured, IDOK);
    ASSERT_TRUE(probe::waitNoDialog(pid(), kConfiguredTitle));
    if (handler.opens) {
      // No "Erreur" box within 1.5 s counts as the page having opened.
      EXPECT_EQ(probe::waitDialog(pid(), L"Erreur", 1500), nullptr) << "a failure shown for a page that opened";
    } else {
      const std::wstring text = answerBox(L"Erreur");
      EXPECT_NE(text.find(L"pas pu s'ouvrir"), std::wstring::npos) << probe::utf8(text);
      EXPECT_NE(text.find(L"http://"), std::wstring::npos) << probe::utf8(text);
    }
    EXPECT_TRUE(probe::waitUntil([&] { return IsWindowEnabled(main_) != FALSE; }));
  }
}

// One way to close the main dialog, given to the parameterised test.
struct ClosePath {
  const char* name;
  void (*close)(HWND main);
};

class ClosingNestiqExe : public NestiqExe, public testing::WithParamInterface<ClosePath> {};

TEST_P(ClosingNestiqExe, EndsTheProgram) {
  GetParam().close(main_);
  // waitExit fills code; only the exit itself is checked.
  DWORD code = 1;
  ASSERT_TRUE(program_->waitExit(10000, code)) << "still running";
  // The program has ended, so main_ no longer names a live window.
  main_ = nullptr;
}

void pressEscape(HWND main) {
  // To the focused control, as a keyboard would; the dialog manager turns it into Cancel.
  HWND licence = GetDlgItem(main, IDC_LICENCE);
  // lParam 1 is a repeat count of one; 0xC0000001 adds the previous-state and transition bits that
  // a real key release carries.
  PostMessageW(licence, WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageW(licence, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

TEST_F(NestiqExe, EndsAtOnceWhileAnExchangeRuns) {
  probe::setControlText(main_, IDC_LICENCE, L"L1C3NCE");
  probe::setAddressFields(main_, IDC_IPADDRESS, fieldTexts(validBoxAddress()));
  probe::click(main_, IDC_LAUNCH);
  ASSERT_TRUE(probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH).empty(); }));
  pressEscape(main_);
  DWORD code = 1;
  // A 2 s bound: the worker's 10 s receive wait must not hold up the exit.
  EXPECT_TRUE(program_->waitExit(2000, code)) << "the program waited for its worker";
  // No box with the application's name as caption may appear on the way out.
  EXPECT_EQ(probe::waitDialog(pid(), L"nestiq", 300), nullptr) << "a status was shown";
  main_ = nullptr;
}

// Three paths to the end: Escape turned into Cancel by the dialog manager, WM_CLOSE, and SC_CLOSE
// from the system menu.
INSTANTIATE_TEST_SUITE_P(
    Paths, ClosingNestiqExe,
    testing::Values(ClosePath{"Escape", pressEscape},
                    ClosePath{"CloseMessage", [](HWND main) { PostMessageW(main, WM_CLOSE, 0, 0); }},
                    ClosePath{"SystemMenuClose", [](HWND main) { PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
