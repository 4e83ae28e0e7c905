/*
 * Starts nestiq.exe under Wine for each test and reaches its main dialog. SetUp asks IP Helper
 * itself, starts the program, answers the GetNetworkParams and GetAdaptersInfo notices that this
 * answer predicts, and only then looks for the main dialog. TearDown closes that dialog if the
 * program is still running and waits up to 10 s for it to exit. Helpers map Linux paths to drive
 * Z:, set the desktop folder in the registry, and fill a form whose address fits the host.
 */
#include "tests/support/wine/nestiq_exe_fixture.h"

#include <cwchar>

std::wstring windowsPath(const std::wstring& path) {
  // Relative and empty paths pass unchanged, while /tmp/a becomes Z:\tmp\a.
  if (path.empty() || path[0] != L'/') return path;
  std::wstring dos = L"Z:" + path;
  for (wchar_t& c : dos)
    if (c == L'/') c = L'\\';
  return dos;
}

void useDesktopFolder(const wchar_t* folder) {
  CreateDirectoryW(folder, nullptr);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                            0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size is in bytes and includes the terminating null, as REG_SZ expects.
  const DWORD size = static_cast<DWORD>((wcslen(folder) + 1) * sizeof(wchar_t));
  RegSetValueExW(key, L"Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), size);
  RegCloseKey(key);
}

// NESTIQ_EXE names the program under test.
std::wstring nestiqExePath() {
  const wchar_t* named = _wgetenv(L"NESTIQ_EXE");
  return windowsPath(named ? named : L"nestiq.exe");
}

HWND openMainDialog(const probe::Program& program, const HostAnswer& host) {
  // A failed query gives its notice before the dialog, parameters first.
  if (!host.networkParamsOk) {
    wchar_t code[16];
    // The code is written as eight lowercase hex digits and a space, so 87 gives "00000057 ".
    // rfind at position 0 only checks that the text starts with the prefix and that code.
    std::swprintf(code, 16, L"%08lx ", host.networkParamsError);
    const std::wstring text = answerBox(program.id(), L"Arkelune");
    EXPECT_EQ(text.rfind(L"Call to GetNetworkParams failed. Return Value: " + std::wstring(code), 0), 0u)
        << probe::utf8(text);
  }
  if (!host.adaptersOk) {
    EXPECT_EQ(answerBox(program.id(), L"Arkelune"), L"Call to GetAdaptersInfo failed.");
  }
  return probe::waitDialog(program.id(), kMainTitle);
}

std::wstring answerBox(DWORD processId, const std::wstring& caption, DWORD milliseconds) {
  HWND box = probe::waitDialog(processId, caption, milliseconds);
  if (!box) {
    ADD_FAILURE() << "no message box \"" << probe::utf8(caption) << "\"";
    return L"";
  }
  const std::wstring text = probe::messageText(box);
  // The click is posted, so the wait that follows checks that the box has really gone away or been
  // hidden.
  probe::click(box, IDOK);
  EXPECT_TRUE(probe::waitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); })) << "box stays open";
  return text;
}

void NestiqExe::SetUp() {
  host_ = askIpHelper();
  program_ = std::make_unique<probe::Program>(nestiqExePath());
  ASSERT_TRUE(program_->started()) << "cannot start " << probe::utf8(nestiqExePath());
  main_ = openMainDialog(*program_, host_);
  ASSERT_NE(main_, nullptr) << "no main dialog";
}

void NestiqExe::TearDown() {
  if (!program_ || !program_->started()) return;
  DWORD code = 0;
  // A zero wait only checks whether the program has already ended; if it has not, WM_CLOSE is
  // posted to the main dialog.
  if (!program_->waitExit(0, code) && main_) PostMessageW(main_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(program_->waitExit(10000, code)) << "the program did not end with its dialog";
}

std::uint32_t NestiqExe::validBoxAddress() const {
  const std::uint32_t network = hostValue() & maskValue();
  for (std::uint32_t candidate : {network | 1u, network | 2u, 0x0A000005u})
    if (candidate != hostValue() && (candidate & maskValue()) != candidate) return candidate;
  return 0x0A000006u;
}

void NestiqExe::fillValidForm(const std::wstring& licence) {
  probe::setControlText(main_, IDC_LICENCE, licence);
  probe::setAddressFields(main_, IDC_IPADDRESS, fieldTexts(validBoxAddress()));
}

HWND NestiqExe::launchIntoSetUpNotice() {
  // The launch click is posted, and the wait then looks for a dialog titled Tamrel from this
  // program; holding the port is up to the caller.
  fillValidForm();
  probe::click(main_, IDC_LAUNCH);
  return probe::waitDialog(pid(), L"Tamrel");
}
