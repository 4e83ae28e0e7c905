/*
 * Formats printf-style arguments into a string of exact length and hands it to writeText, the
 * platform's own output.
 */
#include <cstdarg>
#include <string>

#include "cli/text_output.h"

namespace cli {

void print(std::FILE* stream, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  // A null buffer makes vsnprintf only measure. args is used up by that call, so the copy formats
  // the text. A result of 0 or less, meaning empty output or a format error, writes nothing.
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    // The extra byte held vsnprintf's terminating zero. It is removed so writeText gets only the
    // text.
    text.pop_back();
    writeText(stream, text);
  }
  va_end(again);
}

}  // namespace cli
