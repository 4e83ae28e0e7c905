/*
 * Runs every command through one elevation prompt by joining them into a single hidden cmd.exe
 * line started with the runas verb, then waits for it and maps its exit code onto ElevatedRun.
 */
#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "platform/shell/elevated_commands.h"
#include "platform/shell/shell32_win.h"
#include "platform/utf8_win.h"

ElevatedRun runElevated(const std::vector<std::string>& commands, const void* ownerWindow) {
  // An empty list needs no prompt.
  if (commands.empty()) return ElevatedRun::Done;
  // One prompt for all of them: cmd runs them in turn, each only after the
  // one before succeeded, as an administrator types them. /S keeps every
  // quote of the line as it is.
  std::string line;
  for (const std::string& c : commands) line += (line.empty() ? "" : " && ") + c;
  const std::wstring parameters = L"/S /C \"" + wideFromUtf8(line) + L"\"";
  wchar_t system[MAX_PATH] = L"";
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  // Zero is failure; MAX_PATH or more means the path did not fit.
  if (length == 0 || length >= MAX_PATH) return ElevatedRun::Unavailable;
  const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";

  SHELLEXECUTEINFOW info;
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  // The process handle is kept to wait on; the shell shows no error box, so failures come back
  // through GetLastError.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.hwnd = static_cast<HWND>(const_cast<void*>(ownerWindow));
  info.lpVerb = L"runas";
  info.lpFile = cmd.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_HIDE;
  using ShellExecuteExWFunction = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
  const auto execute =
      reinterpret_cast<ShellExecuteExWFunction>(reinterpret_cast<void (*)()>(shell32Function("ShellExecuteExW")));
  if (!execute) return ElevatedRun::Unavailable;
  // ERROR_CANCELLED is the user's no; any other failure means elevation could not be asked.
  if (!execute(&info)) return GetLastError() == ERROR_CANCELLED ? ElevatedRun::Declined : ElevatedRun::Unavailable;
  if (!info.hProcess) return ElevatedRun::Failed;
  WaitForSingleObject(info.hProcess, INFINITE);
  // Starts non-zero, so an unread exit code counts as Failed.
  DWORD exitCode = 1;
  GetExitCodeProcess(info.hProcess, &exitCode);
  CloseHandle(info.hProcess);
  return exitCode == 0 ? ElevatedRun::Done : ElevatedRun::Failed;
}
