#pragma once
// Reading the kernel's /proc/net tables from their text. Plain code: the
// callers read the files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Socket inodes listening on TCP port in a /proc/net/tcp or tcp6 text.
std::vector<std::uint64_t> listeningInodes(std::string_view table, std::uint16_t port);

// The hardware address the /proc/net/arp text holds for address (top byte
// first) on device, when the entry is complete; nullopt otherwise.
std::optional<std::string> completedNeighbour(std::string_view arpTable, std::uint32_t address,
                                              const std::string& device);
