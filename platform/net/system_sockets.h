#pragma once
// The sockets of this platform (POSIX or Winsock) for the exchange.
#include "exchange/socket_api.h"

namespace net {

// Alive for the whole process.
SocketApi& systemSockets();

}  // namespace net
