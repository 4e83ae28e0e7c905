/*
 * On POSIX the UTF-8 path goes to std::fopen unchanged.
 */
#include <cstdio>

#include "cli/files.h"

namespace cli {

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace cli
