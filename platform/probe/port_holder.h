#pragma once
// Which process holds a TCP port on this host, where the system tells.
#include <cstdint>
#include <optional>
#include <string>

struct PortHolding {
  bool free = true;
  // When held: the holder, if its process could be seen (another user's
  // process is hidden from a user who is not root).
  std::optional<int> pid;
  std::string name;  // its command name, "" when not seen
  // Free of listeners, yet the system keeps it (Windows: a port range that
  // Hyper-V, WSL2 or Docker excluded): no program may listen on it.
  bool reserved = false;
};

// nullopt when the socket tables cannot be read.
std::optional<PortHolding> portHolder(std::uint16_t port);
