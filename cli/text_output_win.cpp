#include <windows.h>
#include <io.h>

#include <string>

#include "cli/text_output.h"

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
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  // The console takes a bounded amount per call.
  for (std::size_t at = 0; at < wide.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data() + at, chunk, &written, nullptr) || written == 0) return;
    at += written;
  }
}

}  // namespace cli
