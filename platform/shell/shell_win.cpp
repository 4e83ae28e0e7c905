// The desktop on Windows: the per-user Shell Folders value, the shell's
// "open" verb, and files in text mode (CR LF line ends). Paths travel as
// UTF-8 and meet Windows through the wide API, so a folder named in any
// script works whatever the system's code page.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/shell/desktop_value.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell32_win.h"
#include "platform/utf8_win.h"

namespace {

// Expands %NAME% references; nothing when the result does not fit in the
// desktop folder's buffer.
std::optional<std::string> expandEnvironment(const std::string& text) {
  wchar_t expanded[DESKTOP_FOLDER_BUFFER_SIZE];
  const DWORD n = ExpandEnvironmentStringsW(wideFromUtf8(text).c_str(), expanded, DESKTOP_FOLDER_BUFFER_SIZE);
  if (n == 0 || n > DESKTOP_FOLDER_BUFFER_SIZE) return std::nullopt;
  return utf8FromWide(expanded);
}

RegistryValueKind kindOf(DWORD type) {
  if (type == REG_SZ) return RegistryValueKind::Text;
  if (type == REG_EXPAND_SZ) return RegistryValueKind::ExpandableText;
  return RegistryValueKind::Other;
}

}  // namespace

bool readDesktopFolder(char (&buffer)[DESKTOP_FOLDER_BUFFER_SIZE]) {
  // Read access is all this needs: asking for more fails where policy keeps
  // the user from writing the key, and then no shortcut could be made.
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  wchar_t value[DESKTOP_FOLDER_BUFFER_SIZE];
  DWORD size = sizeof value;
  DWORD type = REG_NONE;
  const LONG r = RegQueryValueExW(key, L"Desktop", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return false;
  // The stored text need not end with its terminator, nor stop at it.
  const std::string text = utf8FromWide(value, static_cast<int>(wcsnlen(value, size / sizeof(wchar_t))));
  // An empty or relative value would put the shortcut wherever the current
  // drive and folder happen to be: no desktop folder then.
  const auto folder = desktopFolderFromValue(kindOf(type), text, expandEnvironment);
  if (!folder || folder->size() + 1 > sizeof buffer) return false;
  std::memcpy(buffer, folder->c_str(), folder->size() + 1);
  return true;
}

namespace {
using ShellExecuteExAFunction = BOOL(WINAPI*)(SHELLEXECUTEINFOA*);
ShellExecuteExAFunction shellExecute() {
  return reinterpret_cast<ShellExecuteExAFunction>(reinterpret_cast<void (*)()>(shell32Function("ShellExecuteExA")));
}
}  // namespace

bool shellOpen(const char* file, const void* ownerWindow, const char* parameters) {
  if (!file || !*file) return true;  // no address: nothing to open
  // The shell may hand the verb to COM components: it asks for COM on the
  // calling thread, apartment-threaded.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOA info;
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  // Done before the call returns (COM may then be ended), and reported here
  // rather than by a box of the shell's own.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.hwnd = static_cast<HWND>(const_cast<void*>(ownerWindow));
  info.lpVerb = "open";
  info.lpFile = file;
  info.lpParameters = parameters;
  // Shown normally: the user asked to see the page, and a browser that
  // starts with the given show command would otherwise stay hidden.
  info.nShow = SW_SHOWNORMAL;
  const ShellExecuteExAFunction execute = shellExecute();
  const bool opened = execute && execute(&info) != FALSE;
  if (SUCCEEDED(com)) CoUninitialize();
  if (!opened) {
    // The user asked for the page: say it did not open, and where it is, so
    // that it can still be reached from a browser.
    const std::wstring text = L"La page de la box n'a pas pu s'ouvrir.\nOuvrez " +
                              std::wstring(file, file + std::strlen(file)) + L" dans votre navigateur.";
    HWND owner = info.hwnd ? info.hwnd : GetActiveWindow();
    MessageBoxW(owner, text.c_str(), L"Erreur", MB_OK);
  }
  return true;
}

char pathSeparator() { return '\\'; }

bool writeTextFile(const std::string& path, const std::string& text) {
  const std::wstring target = wideFromUtf8(path);
  if (target.empty()) return false;
  // Never write through a link or junction at that name.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  // Text mode by hand: each \n becomes CR LF on disk.
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The whole text goes to a new file beside it, which then replaces the
  // old one in one step: a full disk or a crash never leaves half a file.
  const std::wstring temporary = target + L".tmp" + std::to_wstring(GetCurrentProcessId());
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file, crlf.data(), static_cast<DWORD>(crlf.size()), &written, nullptr) &&
                     written == crlf.size() && FlushFileBuffers(file);
  CloseHandle(file);
  if (whole && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(temporary.c_str());
  return false;
}
