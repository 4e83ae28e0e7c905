#include "platform/host/text_file_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int readTextFile(const std::string& path, std::string& text) {
  // Without O_NONBLOCK a FIFO in the file's place would hold start-up for
  // good; only a regular file (or a folder, which fails below) is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    ::close(fd);
    return EINVAL;
  }
  text.clear();
  char chunk[4096];
  int error = 0;
  while (text.size() < MAX_CONFIG_TEXT) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return error;
}
