// The user-dirs reader on any text: the folder it gives is always one
// absolute path, under $HOME unless the text named an absolute one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/shell/user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string home = "/home/ana";
  const std::string folder = desktopFolderFromUserDirs(text, home);
  FUZZ_CHECK(!folder.empty() && folder.front() == '/');
  FUZZ_CHECK(folder.find('\0') == std::string::npos);
  FUZZ_CHECK(folder.find('\n') == std::string::npos);
  FUZZ_CHECK(folder.size() == 1 || folder.back() != '/');
  // Either the default, a folder of $HOME, or an absolute path the text holds.
  FUZZ_CHECK(folder == home + "/Desktop" || folder.rfind(home, 0) == 0 ||
             text.find("XDG_DESKTOP_DIR") != std::string::npos);
  return 0;
}
