#pragma once
// File helpers the tests share.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace testing_files {

// The whole file, bytes as they are; "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A new folder of this test's own under /tmp, named after what it is for.
inline std::filesystem::path makeTempDir(const std::string& name) {
  std::string pattern = "/tmp/nestiq-" + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder under /tmp");
  return pattern;
}

}  // namespace testing_files
