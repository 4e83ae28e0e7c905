/*
 * Converts text between the framework's UTF-8 and the UTF-16 of the Windows wide API, and between
 * LF and CR LF line ends, through the helpers in utf8_win.h.
 */
#include "platform/wnd/text_win.h"

#include <windows.h>

#include <climits>

#include "platform/utf8_win.h"

namespace wnd {

std::wstring widen(const std::string& utf8) { return wideFromUtf8(utf8, false); }

// A length of zero or less gives an empty string without calling the converter.
std::string narrow(const wchar_t* text, int length) { return length > 0 ? utf8FromWide(text, length) : std::string(); }

std::string narrow(const std::wstring& text) {
  // A string longer than INT_MAX cannot be passed as an int length and comes back empty.
  return text.size() > INT_MAX ? std::string() : narrow(text.data(), static_cast<int>(text.size()));
}

// Every LF gets a CR put before it: "a\nb" becomes "a\r\nb".
std::string withCrLf(const std::string& lf) {
  std::string crlf;
  crlf.reserve(lf.size());
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// Only a CR directly followed by LF is dropped; a lone CR stays: "a\r\nb\r" becomes "a\nb\r".
std::string withLf(const std::string& crlf) {
  std::string lf;
  lf.reserve(crlf.size());
  for (std::size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) lf += crlf[i];
  return lf;
}

}  // namespace wnd
