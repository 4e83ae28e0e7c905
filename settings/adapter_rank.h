#pragma once
// Which adapter the form starts from on Windows, where IP Helper lists every
// adapter, connected or not, real or made by Hyper-V, WSL, a VPN client or a
// virtual machine's host-only network. Plain code: the caller asks Windows.
#include <cstddef>
#include <cstdint>
#include <vector>

struct AdapterFacts {
  bool up = false;            // operationally up
  bool hasAddress = false;    // an IPv4 address other than 0.0.0.0
  bool hardware = true;       // a physical card, not one made in software
  bool defaultRoute = false;  // it has an IPv4 default gateway
  std::uint32_t metric = 0;   // its IPv4 interface metric: lower is preferred
};

// The positions of the adapters the form may start from, the one the user
// most likely means last (the last adapter's values remain): up adapters
// with an address only; adapters made in software first, then physical
// ones without a default route, then physical ones with a default route by
// decreasing metric, so that the preferred default route comes last. Equal
// adapters keep the system's order. Empty when none qualifies.
std::vector<std::size_t> adapterPreferenceOrder(const std::vector<AdapterFacts>& adapters);
