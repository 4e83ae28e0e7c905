#pragma once
// Other programs on the same PC, as seen from port 9999: one that holds the
// port, and one that plays the box over loopback (no broadcast needed: the
// program listens on every local address, loopback included).
#include <winsock2.h>

#include <functional>
#include <string>

namespace peer {

// TCP 9999 bound and listening, exclusively, until released.
class PortHolder {
 public:
  PortHolder();
  ~PortHolder();
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;

  bool holding() const { return socket_ != INVALID_SOCKET; }
  void release();

 private:
  bool started_ = false;
  SOCKET socket_ = INVALID_SOCKET;
};

// Connects to 127.0.0.1:9999 (retrying until the program listens), runs
// whileConnected (the listener is surely bound then), sends reply, then
// waits for the program to close its end before closing ours, so that the
// program is the one that closes first. False when no connection could be
// made within the limit.
bool answerAsBox(const std::string& reply, const std::function<void()>& whileConnected = {},
                 DWORD milliseconds = 10000);

// Whether a second listener, asking to share the address as SO_REUSEADDR
// does, can bind TCP 9999 now.
bool sharedBindSucceeds();

}  // namespace peer
