/*
 * Winsock peers on port 9999 of this PC. PortHolder binds the port exclusively and listens,
 * answerAsBox connects over loopback and replies as a box, and sharedBindSucceeds checks whether a
 * shared bind is allowed. Each one starts Winsock for itself and pairs it with WSACleanup.
 */
#include "tests/support/wine/loopback_peer.h"

namespace peer {

namespace {

constexpr u_short kPort = 9999;

sockaddr_in portOn(u_long address) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(kPort);
  return a;
}

// Each user of the library starts and ends it: the count stays balanced.
struct Library {
  // ok records whether startup succeeded, so the destructor calls WSACleanup only to balance a
  // successful WSAStartup.
  Library() {
    WSADATA data;
    ok = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~Library() {
    if (ok) WSACleanup();
  }
  bool ok = false;
};

}  // namespace

PortHolder::PortHolder() {
  WSADATA data;
  started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  if (!started_) return;
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  const BOOL on = TRUE;
  // SO_EXCLUSIVEADDRUSE keeps other sockets, including ones with SO_REUSEADDR, from binding the
  // port while this one holds it.
  setsockopt(socket_, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
  const sockaddr_in any = portOn(INADDR_ANY);
  // If bind or listen fails, the socket is closed at once, so holding() reports false.
  if (bind(socket_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 || listen(socket_, 1) != 0) release();
}

PortHolder::~PortHolder() {
  release();
  if (started_) WSACleanup();
}

void PortHolder::release() {
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

bool answerAsBox(const std::string& reply, const std::function<void()>& whileConnected, DWORD milliseconds) {
  Library library;
  if (!library.ok) return false;
  const sockaddr_in target = portOn(INADDR_LOOPBACK);
  // waited counts 50 ms sleeps, not clock time, so a 10000 ms limit gives 201 attempts plus the
  // time spent inside connect.
  for (DWORD waited = 0;; waited += 50) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
      if (whileConnected) whileConnected();
      send(s, reply.data(), static_cast<int>(reply.size()), 0);
      // Until the program closes (0) or resets (error), within 10 s.
      const DWORD limit = 10000;
      setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
      char byte;
      // Any bytes the program sends are read one at a time and dropped.
      while (recv(s, &byte, 1, 0) > 0) {
      }
      closesocket(s);
      return true;
    }
    if (s != INVALID_SOCKET) closesocket(s);
    if (waited >= milliseconds) return false;
    Sleep(50);
  }
}

// The socket is closed right after binding and never listens; success means the exclusive holder
// is gone or was never there.
bool sharedBindSucceeds() {
  Library library;
  if (!library.ok) return false;
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  const BOOL on = TRUE;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  const sockaddr_in any = portOn(INADDR_ANY);
  const bool bound = bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
  closesocket(s);
  return bound;
}

}  // namespace peer
