/*
 * Finds the listener on a TCP port from the kernel's socket tables: portHolder gathers the inodes
 * of listening sockets from the IPv4 and IPv6 tables, then findHolder walks each process's open
 * descriptors for the first link to one of them, taking its pid and command name.
 */
#include "platform/probe/port_holder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/text_file_linux.h"
#include "diagnosis/proc_tables.h"

namespace {

// The first process that has one of inodes open, with its command name.
void findHolder(const std::vector<std::uint64_t>& inodes, PortHolding& holding) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // The whole name must be a positive number: "self" and other entries are skipped.
    if (*end != '\0' || pid <= 0) continue;
    const std::string fdFolder = std::string("/proc/") + entry->d_name + "/fd";
    DIR* fds = ::opendir(fdFolder.c_str());
    if (!fds) continue;  // gone, or not ours to see
    bool holds = false;
    while (const dirent* fd = ::readdir(fds)) {
      char target[64];
      // readlink writes no terminator, so one byte is kept for it; a longer target is cut short
      // and cannot match "socket:[...]".
      const ssize_t n = ::readlink((fdFolder + "/" + fd->d_name).c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      target[n] = '\0';
      unsigned long long inode = 0;
      if (std::sscanf(target, "socket:[%llu]", &inode) == 1 &&
          std::find(inodes.begin(), inodes.end(), inode) != inodes.end()) {
        holds = true;
        break;
      }
    }
    ::closedir(fds);
    // Only the first process found is named, though others may share the socket.
    if (!holds) continue;
    holding.pid = static_cast<int>(pid);
    std::string comm;
    if (readTextFile(std::string("/proc/") + entry->d_name + "/comm", comm) == 0) {
      while (!comm.empty() && comm.back() == '\n') comm.pop_back();
      holding.name = comm;
    }
    break;
  }
  ::closedir(proc);
}

}  // namespace

std::optional<PortHolding> portHolder(std::uint16_t port) {
  std::vector<std::uint64_t> inodes;
  bool read = false;
  // An IPv6 socket listening on any address holds the IPv4 port too.
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::string text;
    if (readTextFile(table, text) != 0) continue;
    read = true;
    const auto found = listeningInodes(text, port);
    inodes.insert(inodes.end(), found.begin(), found.end());
  }
  // Neither table readable: nullopt, unlike a port read as free.
  if (!read) return std::nullopt;
  PortHolding holding;
  holding.free = inodes.empty();
  // If no visible process holds one of the inodes, pid stays unset.
  if (!holding.free) findHolder(inodes, holding);
  return holding;
}
