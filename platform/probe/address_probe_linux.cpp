#include "platform/probe/address_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/host/text_file_linux.h"
#include "diagnosis/proc_tables.h"

namespace {

constexpr std::uint16_t DISCARD_PORT = 9;

void sendProbe(std::uint32_t address, const std::string& card) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Out by that card; where the kernel refuses (an old one, without
  // privilege) the route decides.
  if (!card.empty())
    (void)::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, card.c_str(), static_cast<socklen_t>(card.size()));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(DISCARD_PORT);
  to.sin_addr.s_addr = htonl(address);
  (void)::sendto(fd, "", 0, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  ::close(fd);
}

}  // namespace

std::optional<AddressInUse> probeAddressInUse(std::uint32_t address, const std::string& card,
                                              std::chrono::milliseconds limit, std::stop_token stop) {
  sendProbe(address, card);
  const auto start = std::chrono::steady_clock::now();
  while (!stop.stop_requested()) {
    std::string table;
    if (readTextFile("/proc/net/arp", table) == 0)
      if (auto mac = completedNeighbour(table, address, card)) return AddressInUse{*mac, card};
    const auto now = std::chrono::steady_clock::now();
    if (now - start >= limit) break;
    // A neighbour on the LAN answers within a millisecond or two: look
    // often at first, then at a calmer pace for a slow one.
    std::this_thread::sleep_for(now - start < std::chrono::milliseconds(50) ? std::chrono::milliseconds(1)
                                                                            : std::chrono::milliseconds(10));
  }
  return std::nullopt;
}
