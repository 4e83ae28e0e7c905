#include "platform/wnd/window_host_win.h"

#include <vector>

#include "platform/wnd/text_win.h"
#include "res/dialog_template.h"
#include "res/resources.h"

namespace wnd {

namespace {

HICON resourceIcon(int id) { return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }

// The DPI the window is drawn at: its monitor's, with the per-monitor
// manifest. Looked up by name: user32 has it from Windows 10 1607 on, and
// a static import would keep the program from starting on anything older.
int dpiOf(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow) {
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  }
  HDC dc = GetDC(window);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(window, dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

HWND enabledOwner(HWND preferred) {
  if (!preferred || IsWindowEnabled(preferred)) return preferred;
  const DWORD thread = GetCurrentThreadId();
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindowThreadProcessId(w, nullptr) == thread && IsWindowVisible(w) && IsWindowEnabled(w)) return w;
  return preferred;
}

WinWindowHost::WinWindowHost(HWND window, Dialog& dialog)
    : window_(window),
      dialog_(dialog),
      dialogManagerProc_(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC))) {
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WinWindowHost::subclassProc));
}

WinWindowHost::~WinWindowHost() {
  unsubclass();
  for (HBITMAP picture : pictures_) DeleteObject(picture);
}

void WinWindowHost::fitPicturesToDpi() {
  const DialogTemplate* t = findDialogTemplate(dialog_.templateId());
  if (!t) return;
  const int dpi = dpiOf(window_);
  // The dialog manager made the children in template order.
  HWND child = GetWindow(window_, GW_CHILD);
  for (const ControlTemplate& row : t->controls) {
    if (!child) break;
    if (row.textResource && (row.style & SS_TYPEMASK) == SS_BITMAP) {
      const int want = pictureForDpi(row.textResource, dpi);
      const auto shown = pictureShown_.find(child);
      const int now = shown == pictureShown_.end() ? row.textResource : shown->second;
      if (want != now) {
        auto* picture = static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(want), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
        if (picture) {
          // The static takes the drawing's size; the one it had stays ours.
          SendMessageW(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<::LPARAM>(picture));
          pictures_.push_back(picture);
          pictureShown_[child] = want;
        }
      }
    }
    child = GetWindow(child, GW_HWNDNEXT);
  }
  for (auto& [id, clip] : clips_)
    if (HWND c = control(id)) showClip(c, clip);
}

void WinWindowHost::unsubclass() {
  if (GetWindowLongPtrW(window_, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(this)) return;
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialogManagerProc_));
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

LRESULT CALLBACK WinWindowHost::subclassProc(HWND window, UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  auto* self = reinterpret_cast<WinWindowHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_DPICHANGED) {
    // Moved to a monitor of another scale: the dialog manager sizes the
    // window, its font and its controls again (per-monitor v2); the
    // pictures follow.
    const LRESULT result = self->dialog_.WindowProc(message, wParam, lParam);
    self->fitPicturesToDpi();
    return result;
  }
  return self->dialog_.WindowProc(message, wParam, lParam);
}

LRESULT WinWindowHost::defaultProcessing(unsigned message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(dialogManagerProc_, window_, message, wParam, lParam);
}

bool WinWindowHost::hasControl(int id) const { return control(id) != nullptr; }

void WinWindowHost::setControlText(int id, const std::string& utf8) {
  HWND c = control(id);
  if (!c) return;
  // A static given its text at run time shows data (the summary's licence),
  // not a label: an "&" in it is shown, not taken as a mnemonic.
  wchar_t type[16] = L"";
  GetClassNameW(c, type, 16);
  if (lstrcmpiW(type, L"Static") == 0) {
    const LONG style = GetWindowLongW(c, GWL_STYLE);
    if (!(style & SS_NOPREFIX)) SetWindowLongW(c, GWL_STYLE, style | SS_NOPREFIX);
  }
  // A multi-line edit breaks lines at CR LF only.
  if (lstrcmpiW(type, L"Edit") == 0 && (GetWindowLongW(c, GWL_STYLE) & ES_MULTILINE)) {
    SetWindowTextW(c, widen(withCrLf(utf8)).c_str());
    return;
  }
  SetWindowTextW(c, widen(utf8).c_str());
}

std::string WinWindowHost::controlText(int id) const {
  HWND c = control(id);
  if (!c) return {};
  const int length = GetWindowTextLengthW(c);
  if (length <= 0) return {};
  std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
  const int n = GetWindowTextW(c, text.data(), length + 1);
  // Lines come back as they were given, ending in LF.
  return withLf(narrow(text.data(), n));
}

void WinWindowHost::showControl(int id, int showCommand) {
  if (HWND c = control(id)) ShowWindow(c, showCommand);
}

bool WinWindowHost::isControlVisible(int id) const {
  HWND c = control(id);
  return c && (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE);
}

void WinWindowHost::focusControl(int id) {
  // The dialog manager's way, so that the default button follows.
  if (HWND c = control(id)) SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<::WPARAM>(c), TRUE);
}

void WinWindowHost::setCheck(int id, bool checked) {
  CheckDlgButton(window_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool WinWindowHost::isChecked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }

void WinWindowHost::setAddress(int id, std::uint32_t value) {
  if (HWND c = control(id)) SendMessageW(c, IPM_SETADDRESS, 0, static_cast<::LPARAM>(value));
}

std::uint32_t WinWindowHost::address(int id) const {
  DWORD value = 0;
  if (HWND c = control(id)) SendMessageW(c, IPM_GETADDRESS, 0, reinterpret_cast<::LPARAM>(&value));
  return value;
}

bool WinWindowHost::isAddressBlank(int id) const {
  HWND c = control(id);
  return !c || SendMessageW(c, IPM_ISBLANK, 0, 0) != 0;
}

std::array<std::uint8_t, 4> WinWindowHost::addressFields(int id) const {
  const std::uint32_t value = address(id);
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

bool WinWindowHost::showClip(HWND control, Clip& clip) {
  const int want = pictureForDpi(clip.resource, dpiOf(window_));
  if (want == clip.shown) return true;
  // No module: the control reads the clip from the program's own resources.
  // Opening stops it, so a clip that played plays on in its new drawing.
  if (!SendMessageW(control, ACM_OPENW, 0, reinterpret_cast<::LPARAM>(MAKEINTRESOURCEW(want)))) return false;
  clip.shown = want;
  if (clip.playing) {
    const auto frames = MAKELONG(static_cast<WORD>(clip.from), static_cast<WORD>(clip.to));
    SendMessageW(control, ACM_PLAY, static_cast<::WPARAM>(clip.repeat), frames);
  }
  return true;
}

bool WinWindowHost::openClip(int id, int clipResource) {
  HWND c = control(id);
  if (!c) return false;
  Clip clip{clipResource};
  if (!showClip(c, clip)) return false;
  clips_[id] = clip;
  return true;
}

bool WinWindowHost::playClip(int id, int from, int to, int repeat) {
  HWND c = control(id);
  if (!c) return false;
  const auto frames = MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to));
  if (!SendMessageW(c, ACM_PLAY, static_cast<::WPARAM>(repeat), frames)) return false;
  // Not every comctl32 answers ACM_ISPLAYING; the dialogs only play without end.
  playing_.insert(id);
  if (auto clip = clips_.find(id); clip != clips_.end()) {
    clip->second.playing = true;
    clip->second.from = from;
    clip->second.to = to;
    clip->second.repeat = repeat;
  }
  return true;
}

void WinWindowHost::stopClip(int id) {
  if (HWND c = control(id)) SendMessageW(c, ACM_STOP, 0, 0);
  playing_.erase(id);
  if (auto clip = clips_.find(id); clip != clips_.end()) clip->second.playing = false;
}

bool WinWindowHost::isClipPlaying(int id) const { return playing_.count(id) != 0; }

void WinWindowHost::setWindowText(const std::string& utf8) { SetWindowTextW(window_, widen(utf8).c_str()); }

void WinWindowHost::setIcon(int iconResource, unsigned which) {
  SendMessageW(window_, WM_SETICON, which, reinterpret_cast<::LPARAM>(resourceIcon(iconResource)));
}

bool WinWindowHost::hasSystemMenu() const { return GetSystemMenu(window_, FALSE) != nullptr; }

void WinWindowHost::appendSystemMenuSeparator() {
  if (HMENU menu = GetSystemMenu(window_, FALSE)) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

void WinWindowHost::appendSystemMenuItem(unsigned command, const std::string& utf8) {
  if (HMENU menu = GetSystemMenu(window_, FALSE)) AppendMenuW(menu, MF_STRING, command, widen(utf8).c_str());
}

bool WinWindowHost::isIconic() const { return IsIconic(window_) != 0; }

void WinWindowHost::paintMinimisedIcon(int iconResource, IconPlacement place) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<::WPARAM>(dc), 0);
  RECT client;
  GetClientRect(window_, &client);
  const Point at = place(client.right - client.left, client.bottom - client.top, GetSystemMetrics(SM_CXICON),
                         GetSystemMetrics(SM_CYICON));
  DrawIcon(dc, at.x, at.y, resourceIcon(iconResource));
  EndPaint(window_, &paint);
}

LRESULT WinWindowHost::iconHandle(int iconResource) { return reinterpret_cast<LRESULT>(resourceIcon(iconResource)); }

unsigned WinWindowHost::setTimer(unsigned id, unsigned milliseconds) {
  return static_cast<unsigned>(SetTimer(window_, id, milliseconds, nullptr));
}

bool WinWindowHost::killTimer(unsigned id) { return KillTimer(window_, id) != 0; }

bool WinWindowHost::postMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(window_, message, wParam, lParam) != 0;
}

void WinWindowHost::endModal(int result) {
  // The first end is the result; a close queued behind an OK changes nothing.
  if (modalEnded_) return;
  modalEnded_ = true;
  modalResult_ = result;
  // As EndDialog: hidden and its owner given back now, even while a box
  // opened above it keeps the modal loop from returning.
  const bool wasActive = GetActiveWindow() == window_;
  SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (disabledOwner) {
    EnableWindow(disabledOwner, TRUE);
    if (wasActive) SetActiveWindow(disabledOwner);
    disabledOwner = nullptr;
  }
  PostMessageW(window_, WM_NULL, 0, 0);  // wakes the modal loop
}

}  // namespace wnd
