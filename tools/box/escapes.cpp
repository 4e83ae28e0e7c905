/*
 * Converts between text and raw bytes for the box tool. decodeEscapes turns the backslash escapes
 * of an option value into bytes. printableBytes shows bytes as text for the output lines, using
 * escapes that decodeEscapes reads back, so its output decodes to the same bytes.
 */
#include "tools/box/escapes.h"

#include <cstdio>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> decodeEscapes(const std::string& text, std::string& error) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Any byte other than a backslash, including bytes of 0x80 and above, is copied unchanged.
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (++i == text.size()) {
      error = "a lone backslash at the end";
      return std::nullopt;
    }
    switch (text[i]) {
      case 'n':
        bytes += '\n';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 't':
        bytes += '\t';
        break;
      case '0':
        bytes += '\0';
        break;
      case '\\':
        bytes += '\\';
        break;
      case 'x': {
        // Both digits are bounds-checked, so a text ending in "\x" or "\x4" fails instead of
        // reading past the end.
        const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          error = "\\x needs two hex digits";
          return std::nullopt;
        }
        // Upper- and lower-case digits both work. For example, "\x4a" is 4 * 16 + 10 = 74, the
        // letter 'J'.
        bytes += static_cast<char>(high * 16 + low);
        // This skips the two digits; the loop's ++i then moves past the second one.
        i += 2;
        break;
      }
      default:
        error = std::string("unknown escape \\") + text[i];
        return std::nullopt;
    }
  }
  return bytes;
}

std::string printableBytes(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    // The cast to unsigned keeps bytes of 0x80 and above from comparing as negative, so 0xE9 is
    // printed as "\xE9".
    const auto b = static_cast<unsigned char>(c);
    if (b == '\\') {
      text += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      text += c;
    } else {
      char hex[5];
      // Control bytes such as tab also come out in hex ("\x09"), never as "\t". The buffer holds
      // the four characters plus the terminator.
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      text += hex;
    }
  }
  return text;
}
