#pragma once
// shell32 is large and only needed once the box is configured or a fix is
// asked for: it is loaded then, from the system folder, rather than at every
// start.
#include <windows.h>

inline FARPROC shell32Function(const char* name) {
  static const HMODULE shell32 = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return shell32 ? GetProcAddress(shell32, name) : nullptr;
}
