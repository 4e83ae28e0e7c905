#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/text_file_linux.h"
#include "platform/shell/shell.h"
#include "platform/shell/user_dirs.h"

namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A hidden name in the same folder, so that the rename stays on one file system.
std::string temporaryNameFor(const std::string& path, int attempt) {
  const auto slash = path.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, nameAt) + "." + path.substr(nameAt) + "." + std::to_string(::getpid()) + "-" +
         std::to_string(attempt);
}

}  // namespace

bool readDesktopFolder(char (&buffer)[DESKTOP_FOLDER_BUFFER_SIZE]) {
  const std::string home = envOr("HOME", "");
  if (home.empty()) return false;
  // Read like the host's own files: bounded, and a FIFO or device in its
  // place counts as no file instead of holding the dialog.
  std::string userDirs;
  if (readTextFile(userDirsPath(std::getenv("XDG_CONFIG_HOME"), home), userDirs) != 0) userDirs.clear();
  const std::string folder = desktopFolderFromUserDirs(userDirs, home);
  if (folder.size() + 1 > sizeof buffer || !isDirectory(folder)) return false;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return true;
}

bool shellOpen(const char* file, const void*, const char* parameters) {
  // The address goes as one argument and never through a shell; a text that
  // xdg-open would take for an option is not handed over at all.
  if (!file || !*file || file[0] == '-') return true;
  std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(file)};
  if (parameters && *parameters) argv.push_back(const_cast<char*>(parameters));
  argv.push_back(nullptr);

  // posix_spawn rather than fork: this process has threads. The opener gets
  // a session of its own and a clear signal mask, as a desktop launch would.
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return true;
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "xdg-open", nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return true;
  // A browser's launcher may run as long as the browser: it is reaped off
  // the user-interface thread so that it leaves no zombie and holds nothing.
  std::thread([child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

char pathSeparator() { return '/'; }

bool writeTextFile(const std::string& path, const std::string& text) {
  // Only a regular file the user may write is replaced; a link, folder or
  // FIFO of that name is left as it is.
  struct stat earlier {};
  const bool replacing = ::lstat(path.c_str(), &earlier) == 0;
  if (replacing && (!S_ISREG(earlier.st_mode) || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0))
    return false;
  if (!replacing && errno != ENOENT) return false;

  // The new text goes to a file of its own beside it, which then takes the
  // name in one step: a full disk or an I/O error leaves the earlier file
  // whole, and a hard link to it is not written through.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = temporaryNameFor(path, attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = !replacing || ::fchmod(fd, earlier.st_mode & 0777) == 0;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}
