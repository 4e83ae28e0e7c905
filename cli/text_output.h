#pragma once
// What nestiq-cli writes for a reader. The text is UTF-8; a Windows console
// gets it through its wide API, so accents show right whatever its code
// page (which is never changed), and a pipe or a file gets the UTF-8 bytes.
#include <cstdio>
#include <string_view>

namespace cli {

void writeText(std::FILE* stream, std::string_view text);

// The format is checked as printf's (MinGW's C99 printf on Windows).
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void print(std::FILE* stream, const char* format, ...);

}  // namespace cli
