/*
 * Finds and drives another process's windows from outside. Program starts the process and kills it
 * if it is still running at destruction. Dialogs are found by enumerating top-level windows for a
 * visible dialog-class window with an exact title. Text and state are read and written through
 * SendMessageTimeout, so a hung program cannot block the test. Address inputs are handled as their
 * child Edit windows ordered left to right.
 */
#include "tests/support/wine/window_probe.h"

#include <algorithm>
#include <vector>

namespace probe {

namespace {

// Carries the search into the EnumWindows callback through its LPARAM; found stays null when
// nothing matches.
struct Search {
  DWORD processId;
  const std::wstring* title;
  HWND found;
};

std::wstring className(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

BOOL CALLBACK matchDialog(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Returning TRUE moves on to the next window. #32770 is the standard dialog class, which message
  // boxes share, so only the title tells them apart.
  if (owner != search.processId || !IsWindowVisible(window) || className(window) != L"#32770") return TRUE;
  if (text(window) != *search.title) return TRUE;
  search.found = window;
  // Returning FALSE stops the enumeration, so when two windows share a title the first one
  // enumerated is returned.
  return FALSE;
}

HWND findDialog(DWORD processId, const std::wstring& title) {
  Search search{processId, &title, nullptr};
  EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> children(HWND parent, const wchar_t* ofClass) {
  std::vector<HWND> found;
  // Walks only direct children, in z-order.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (className(c) == ofClass) found.push_back(c);
  return found;
}

std::vector<HWND> addressEdits(HWND dialog, int id) {
  std::vector<HWND> edits = children(GetDlgItem(dialog, id), L"Edit");
  // Z-order need not follow the layout, so the fields are sorted by left edge to give them in
  // order from first to fourth.
  std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  return edits;
}

}  // namespace

Program::Program(const std::wstring& path) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The path is quoted so that one containing spaces stays a single first argument. The command
  // line is a mutable copy because CreateProcessW may write into that buffer.
  std::wstring commandLine = L"\"" + path + L"\"";
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process_))
    process_ = {};
}

Program::~Program() {
  if (!process_.hProcess) return;
  // A process still running is ended with exit code 99 and given up to 5 s before its handles are
  // closed.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

bool Program::waitExit(DWORD milliseconds, DWORD& exitCode) {
  // Returns false on a timeout, when there is no process, or when the exit code cannot be read.
  if (!process_.hProcess || WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return false;
  return GetExitCodeProcess(process_.hProcess, &exitCode) != 0;
}

HWND waitDialog(DWORD processId, const std::wstring& title, DWORD milliseconds) {
  HWND found = nullptr;
  // The assignment inside the predicate keeps the last search result, so found is null when the
  // limit passes.
  waitUntil([&] { return (found = findDialog(processId, title)) != nullptr; }, milliseconds);
  return found;
}

bool waitNoDialog(DWORD processId, const std::wstring& title, DWORD milliseconds) {
  return waitUntil([&] { return findDialog(processId, title) == nullptr; }, milliseconds);
}

std::wstring text(HWND window) {
  // WM_GETTEXT, marshalled across processes; a hung program gives up after 5 s.
  // The text may change between asking its length and reading it (a report
  // replacing "in progress"): read again until the two agree.
  std::wstring text;
  // Up to ten rounds; after that, the last read is returned even if its length disagreed.
  for (int attempt = 0; attempt < 10; ++attempt) {
    DWORD_PTR length = 0;
    if (!window || !SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"";
    // Two spare characters beyond the reported length leave room for the null and for one more
    // character, so text that grew shows up as a length mismatch.
    std::vector<wchar_t> buffer(length + 2, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
      return L"";
    // copied is capped so that the terminating null never becomes part of the text.
    text.assign(buffer.data(), std::min<std::size_t>(copied, buffer.size() - 1));
    // A buffer one longer than the text it was sized for: the text read whole.
    if (text.size() == length) return text;
  }
  return text;
}

std::wstring controlText(HWND dialog, int id) { return text(GetDlgItem(dialog, id)); }

void setControlText(HWND dialog, int id, const std::wstring& value) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()), SMTO_ABORTIFHUNG,
                      5000, &result);
}

bool controlVisible(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  // Reads the control's own WS_VISIBLE bit, so a control marked visible inside a hidden dialog
  // still counts as visible.
  return c && (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE);
}

bool checked(HWND dialog, int id) {
  DWORD_PTR state = 0;
  // state stays 0 when the call fails or times out, which reads as unchecked.
  SendMessageTimeoutW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
  return state == BST_CHECKED;
}

// Posted rather than sent, so the call returns before the click is handled and a modal box that
// the click opens cannot block the test.
void click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

int focusedControl(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Asks for the focus of the dialog's thread. The focused window may be an inner part of a
  // control, such as an address field's Edit, so one step up to the parent is taken before
  // requiring the dialog as parent. Returns 0 when the focus lies elsewhere.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || !info.hwndFocus) return 0;
  HWND focus = info.hwndFocus;
  if (GetParent(focus) != dialog && GetParent(focus)) focus = GetParent(focus);
  return GetParent(focus) == dialog ? GetDlgCtrlID(focus) : 0;
}

std::vector<HWND> addressFieldWindows(HWND dialog, int id) { return addressEdits(dialog, id); }

std::array<std::wstring, 4> addressFields(HWND dialog, int id) {
  std::array<std::wstring, 4> fields;
  const std::vector<HWND> edits = addressEdits(dialog, id);
  // Fields beyond the Edit windows found stay empty, so a missing control gives four empty texts.
  for (std::size_t i = 0; i < fields.size() && i < edits.size(); ++i) fields[i] = text(edits[i]);
  return fields;
}

void setAddressFields(HWND dialog, int id, const std::array<std::wstring, 4>& fields) {
  const std::vector<HWND> edits = addressEdits(dialog, id);
  for (std::size_t i = 0; i < fields.size() && i < edits.size(); ++i) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(edits[i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fields[i].c_str()), SMTO_ABORTIFHUNG, 5000,
                        &result);
  }
}

std::wstring messageText(HWND box) {
  std::wstring longest;
  for (HWND c : children(box, L"Static")) {
    std::wstring t = text(c);
    // The longest Static child is taken as the message, so shorter statics such as an icon's empty
    // one lose.
    if (t.size() > longest.size()) longest = std::move(t);
  }
  return longest;
}

std::string utf8(const std::wstring& value) {
  if (value.empty()) return {};
  // The first call only asks for the byte count; a failed conversion gives 0 and an empty result.
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace probe
