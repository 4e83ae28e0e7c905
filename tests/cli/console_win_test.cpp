// nestiq-cli.exe in a console, under Wine: its text reaches the console
// whole (accents and all, whatever the console's code page), and the code
// page the console had before is the one it has after.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring windowsPath(const std::string& path) {
  std::wstring dos = L"Z:" + std::wstring(path.begin(), path.end());
  for (wchar_t& c : dos)
    if (c == L'/') c = L'\\';
  return dos;
}

// Runs nestiq-cli.exe with arguments, its output into this process's console.
DWORD runInConsole(const std::wstring& arguments) {
  std::wstring command = L"\"" + windowsPath(NESTIQ_CLI_EXE) + L"\" " + arguments;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
    return 1000 + GetLastError();
  WaitForSingleObject(process.hThread, 0);
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

// Everything the console's screen holds, as one text.
std::wstring consoleText() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out, &info)) return L"(no console)";
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwCursorPosition.Y + 1);
  std::wstring text(cells, L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(out, text.data(), cells, COORD{0, 0}, &read);
  text.resize(read);
  return text;
}

class Console : public testing::Test {
 protected:
  void SetUp() override {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    ASSERT_TRUE(SetConsoleOutputCP(850));  // a Western European OEM code page
  }
  void TearDown() override { FreeConsole(); }
};

TEST_F(Console, AccentsBeyondTheCodePageReachItAndItsCodePageStays) {
  // A file that is not there: its name comes back in the message.
  const DWORD code = runInConsole(L"batch \"C:\\Users\\J\u00e9r\u00f4me\\\u03a9\u6771\\bo\u00eetes.csv\"");
  EXPECT_EQ(code, 66u);
  const std::wstring shown = consoleText();
  EXPECT_NE(shown.find(L"J\u00e9r\u00f4me\\\u03a9\u6771\\bo\u00eetes.csv: cannot be read"), std::wstring::npos)
      << "console: " << testing::PrintToString(shown);
  EXPECT_EQ(GetConsoleOutputCP(), 850u);
  EXPECT_EQ(runInConsole(L"--version"), 0u);
  EXPECT_EQ(GetConsoleOutputCP(), 850u);
}

}  // namespace
