/*
 * Reads a whole file named by a UTF-8 path, opening it through the platform's openFile.
 */
#include "cli/files.h"

namespace cli {

std::optional<std::string> readWholeFile(const std::string& path) {
  std::FILE* file = openFile(path, "rb");
  // An open that fails gives nullopt. An empty file gives an empty string.
  if (!file) return std::nullopt;
  std::string content;
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, n);
  // fread returns 0 both at the end and on an error. The error flag tells them apart, so a read
  // that fails partway gives nullopt, not a shortened content.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return content;
}

}  // namespace cli
