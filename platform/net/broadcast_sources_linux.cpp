// The broadcast sources from the same interface listing the form starts
// from, so "up" means the same for both.
#include "platform/net/broadcast_sources.h"

#include "platform/host/adapter_list.h"
#include "platform/host/interface_list_linux.h"

namespace net {

std::optional<std::vector<std::uint32_t>> systemBroadcastSources() {
  std::vector<InterfaceInfo> interfaces;
  if (listKernelInterfaces(interfaces) != 0) return std::nullopt;
  return broadcastSourcesOf(std::move(interfaces));
}

}  // namespace net
