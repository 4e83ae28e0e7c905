/*
 * Reads kernel text tables laid out like /proc/net/tcp and /proc/net/arp. eachLine drops the
 * header line and splits each later line on whitespace, and the two lookups filter those fields,
 * reading hexadecimal columns through hex.
 */
#include "diagnosis/proc_tables.h"

#include <charconv>
#include <sstream>

namespace {

std::vector<std::string> fields(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

template <typename F>
void eachLine(std::string_view text, F f) {
  bool header = true;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is still read, and a trailing newline ends the loop without
    // yielding an empty line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (header) {
      header = false;
      continue;
    }
    f(fields(line));
  }
}

// The whole text must be consumed: "0A" gives 10, while "0Ax" fails.
bool hex(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::uint64_t> listeningInodes(std::string_view table, std::uint16_t port) {
  std::vector<std::uint64_t> inodes;
  eachLine(table, [&](const std::vector<std::string>& f) {
    // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
    if (f.size() < 10) return;
    // The local column is address:port in hex, and the part after the last colon is the port:
    // "0100007F:0016" gives 22.
    const auto colon = f[1].rfind(':');
    std::uint64_t localPort = 0, state = 0, inode = 0;
    if (colon == std::string::npos || !hex(std::string_view(f[1]).substr(colon + 1), localPort)) return;
    if (!hex(f[3], state) || state != 0x0A) return;  // TCP_LISTEN
    const auto [end, error] = std::from_chars(f[9].data(), f[9].data() + f[9].size(), inode);
    // A row whose inode is 0 is skipped.
    if (error != std::errc() || localPort != port || inode == 0) return;
    inodes.push_back(inode);
  });
  return inodes;
}

std::optional<std::string> completedNeighbour(std::string_view arpTable, std::uint32_t address,
                                              const std::string& device) {
  const std::string wanted = std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
                             std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
  std::optional<std::string> found;
  eachLine(arpTable, [&](const std::vector<std::string>& f) {
    // IP-address HW-type Flags HW-address Mask Device
    if (found || f.size() < 6 || f[0] != wanted || (!device.empty() && f[5] != device)) return;
    std::uint64_t flags = 0;
    // The hex after the last x is read, or the whole field if there is no x; bit 0x2 must be set.
    if (!hex(std::string_view(f[2]).substr(f[2].rfind('x') + 1), flags) || !(flags & 0x2)) return;  // ATF_COM
    // An all-zero hardware address is skipped even when the row is marked complete.
    if (f[3] == "00:00:00:00:00:00") return;
    found = f[3];
  });
  return found;
}
