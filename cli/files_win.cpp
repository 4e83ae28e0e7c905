/*
 * On Windows the UTF-8 path and mode are turned into wide strings and opened with _wfopen.
 */
#include <windows.h>

#include <cstdio>

#include "cli/files.h"
#include "platform/utf8_win.h"

namespace cli {

std::FILE* openFile(const std::string& path, const char* mode) {
  const std::wstring widePath = wideFromUtf8(path), wideMode = wideFromUtf8(mode);
  // An empty wide path or mode ends here with nullptr, so _wfopen is never called with an empty
  // name.
  if (widePath.empty() || wideMode.empty()) return nullptr;
  return _wfopen(widePath.c_str(), wideMode.c_str());
}

}  // namespace cli
