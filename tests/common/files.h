#pragma once
// File helpers the tests share.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_files {

// The whole file, bytes as they are; "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_files
