#pragma once
// UTF-16 from the wide Win32 API to the UTF-8 the rest of the program
// speaks, and back; one converter for every Windows file. Include after
// windows.h.
#include <climits>
#include <cwchar>
#include <string>
#include <string_view>

// length: the count of UTF-16 units; -1 for a NUL-terminated text.
inline std::string utf8FromWide(const wchar_t* text, int length = -1) {
  if (!text) return {};
  if (length < 0) {
    const std::size_t n = std::wcslen(text);
    if (n > INT_MAX) return {};
    length = static_cast<int>(n);
  }
  if (length == 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

// Text to show: a byte that is not UTF-8 becomes U+FFFD. For a path, pass
// strict, which gives "" instead, so that a path is never turned into
// another one.
inline std::wstring wideFromUtf8(std::string_view utf8, bool strict = true) {
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int size = static_cast<int>(utf8.size());
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int n = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, out.data(), n);
  return out;
}
