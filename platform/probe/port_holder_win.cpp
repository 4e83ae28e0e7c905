// The holder of a TCP port from IP Helper's table of listeners with their
// process ids; the name is the file name of the process's image.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstddef>
#include <vector>

#include "platform/probe/port_holder.h"
#include "platform/utf8_win.h"

namespace {

// The listeners of one address family, or nullopt when the table cannot be read.
std::optional<std::vector<std::byte>> listeners(ULONG family) {
  DWORD size = 0;
  std::vector<std::byte> table;
  DWORD r = ERROR_INSUFFICIENT_BUFFER;
  for (int attempt = 0; attempt < 4 && r == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    table.resize(size ? size : 1);
    r = GetExtendedTcpTable(table.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0);
  }
  if (r != NO_ERROR) return std::nullopt;
  return table;
}

std::string imageName(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return {};  // another user's, or gone
  wchar_t path[MAX_PATH];
  DWORD length = MAX_PATH;
  std::string name;
  if (QueryFullProcessImageNameW(process, 0, path, &length)) {
    const std::string full = utf8FromWide(path, static_cast<int>(length));
    name = full.substr(full.find_last_of("\\/") + 1);
  }
  CloseHandle(process);
  return name;
}

// Whether the system refuses this port to every program: a listen on it is
// tried, and given back at once.
bool keptBySystem(std::uint16_t port) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  bool kept = false;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s != INVALID_SOCKET) {
    BOOL exclusive = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    kept = bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == SOCKET_ERROR && WSAGetLastError() == WSAEACCES;
    closesocket(s);
  }
  WSACleanup();
  return kept;
}

}  // namespace

std::optional<PortHolding> portHolder(std::uint16_t port) {
  const auto v4 = listeners(AF_INET);
  if (!v4) return std::nullopt;
  PortHolding holding;
  std::optional<DWORD> pid;
  const auto* t4 = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(v4->data());
  for (DWORD i = 0; i < t4->dwNumEntries && !pid; ++i)
    if (ntohs(static_cast<u_short>(t4->table[i].dwLocalPort)) == port) pid = t4->table[i].dwOwningPid;
  // A dual-stack socket on the IPv6 wildcard holds the IPv4 port too.
  if (!pid)
    if (const auto v6 = listeners(AF_INET6)) {
      const auto* t6 = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(v6->data());
      for (DWORD i = 0; i < t6->dwNumEntries && !pid; ++i)
        if (ntohs(static_cast<u_short>(t6->table[i].dwLocalPort)) == port) pid = t6->table[i].dwOwningPid;
    }
  if (!pid) {
    holding.reserved = keptBySystem(port);
    return holding;
  }
  holding.free = false;
  // Pid 0 is no process: the table did not say whose the socket is.
  if (*pid != 0) {
    holding.pid = static_cast<int>(*pid);
    holding.name = imageName(*pid);
  }
  return holding;
}
