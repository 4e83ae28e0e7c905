#pragma once
// Files named by the user, whose paths arrive as UTF-8 (Windows turns them
// into its wide paths, so names in any script work whatever the code page).
#include <cstdio>
#include <optional>
#include <string>

namespace cli {

// std::fopen with a UTF-8 path; nullptr when it cannot be opened.
std::FILE* openFile(const std::string& path, const char* mode);

// The whole content of a file; nullopt when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace cli
