#include <windows.h>
#include <shellapi.h>
#include <io.h>

#include <memory>

#include "cli/console.h"
#include "platform/utf8_win.h"

namespace cli {

namespace {

std::function<void()>& interruptHandler() {
  static std::function<void()> handler;
  return handler;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (interruptHandler()) interruptHandler()();
  return TRUE;
}

}  // namespace

bool isTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

void installInterruptHandler(std::function<void()> onInterrupt) {
  // Windows runs the console handler on a thread of its own already.
  interruptHandler() = std::move(onInterrupt);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  // The ANSI argv cannot hold every character of a licence: ask for the wide one.
  int count = 0;
  std::unique_ptr<wchar_t*, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  std::vector<std::string> arguments;
  if (!wide) {
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
  }
  for (int i = 1; i < count; ++i) arguments.push_back(utf8FromWide(wide.get()[i]));
  return arguments;
}

}  // namespace cli
