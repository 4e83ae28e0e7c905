#include "platform/wnd/text_win.h"

#include <windows.h>

#include <climits>

#include "platform/utf8_win.h"

namespace wnd {

std::wstring widen(const std::string& utf8) { return wideFromUtf8(utf8, false); }

std::string narrow(const wchar_t* text, int length) { return length > 0 ? utf8FromWide(text, length) : std::string(); }

std::string narrow(const std::wstring& text) {
  return text.size() > INT_MAX ? std::string() : narrow(text.data(), static_cast<int>(text.size()));
}

}  // namespace wnd
