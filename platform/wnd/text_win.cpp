#include "platform/wnd/text_win.h"

#include <windows.h>

#include <climits>

#include "platform/utf8_win.h"

namespace wnd {

std::wstring widen(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

std::string narrow(const wchar_t* text, int length) { return length > 0 ? utf8FromWide(text, length) : std::string(); }

std::string narrow(const std::wstring& text) {
  return text.size() > INT_MAX ? std::string() : narrow(text.data(), static_cast<int>(text.size()));
}

}  // namespace wnd
