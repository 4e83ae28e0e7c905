#pragma once
// UTF-16 from the wide Win32 API to the UTF-8 the rest of the program
// speaks; one converter for every Windows file. Include after windows.h.
#include <climits>
#include <cwchar>
#include <string>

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
