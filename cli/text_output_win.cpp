#include <windows.h>
#include <io.h>

#include <string>

#include "cli/text_output.h"
#include "platform/utf8_win.h"

namespace cli {

void writeText(std::FILE* stream, std::string_view text) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode) || text.size() > INT_MAX) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  // What went through the C library first must come out first.
  std::fflush(stream);
  const std::wstring wide = wideFromUtf8(text, false);
  // The console takes a bounded amount per call.
  for (std::size_t at = 0; at < wide.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data() + at, chunk, &written, nullptr) || written == 0) return;
    at += written;
  }
}

}  // namespace cli
