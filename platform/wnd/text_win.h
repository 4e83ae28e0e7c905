#pragma once
// The framework speaks UTF-8; Windows' wide API speaks UTF-16.
#include <string>

namespace wnd {

std::wstring widen(const std::string& utf8);
std::string narrow(const wchar_t* text, int length);
std::string narrow(const std::wstring& text);

// Windows' plain text and multi-line edits end lines with CR LF; ours with LF.
std::string withCrLf(const std::string& lf);
std::string withLf(const std::string& crlf);

}  // namespace wnd
