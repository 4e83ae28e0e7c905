/*
 * Test-side peers that misbehave toward the worker from inside the box's network namespace, plus a
 * count of this process's descriptors. PeerThread joins /run/netns/<name> on its own thread and
 * then runs a body. The body says ready() once its load is in place and checks stopping() or
 * idle(), so that stop(), which the destructor also calls, can join it. connectTo, tryConnect,
 * sendAll and closeWithReset act on one connection, while floodConnections and datagramStorm are
 * bodies that keep up their load until stopped. HookedSockets runs hooks around the first sendTo
 * only, and PortHolder occupies TCP 9999.
 */
#include "tests/support/hostile_peer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

sockaddr_in socketAddress(std::uint32_t address, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  return a;
}

}  // namespace

// Counts the entries of /proc/self/fd, skipping . and .., or gives -1 when the folder cannot be
// opened. With three other descriptors open, the listing shows four entries and the result is 3.
int openDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  int count = 0;
  while (const dirent* e = readdir(dir))
    if (e->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the one opendir itself holds
}

PeerThread::PeerThread(const std::string& netns, std::function<void(PeerThread&)> body) {
  // The namespace is joined inside the new thread because setns changes only the calling thread's
  // network namespace, so sockets the body makes afterwards live there. If the open or the setns
  // fails, the thread returns without running the body and joined_ stays false.
  thread_ = std::thread([this, path = "/run/netns/" + netns, body = std::move(body)] {
    const int ns = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0) return;
    const bool entered = setns(ns, CLONE_NEWNET) == 0;
    close(ns);
    if (!entered) return;
    // Set before the body runs, so joined() already reads true while the body is still working.
    joined_ = true;
    body(*this);
  });
}

PeerThread::~PeerThread() { stop(); }

void PeerThread::stop() {
  // join returns only when the body returns, so a body must check stopping() or idle() to end. A
  // second call only sets the flag again, since the thread is no longer joinable.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

// Polls every 2 ms and returns the flag's value at the last check.
bool PeerThread::waitReady(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!ready_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return ready_;
}

// Checks the flag every 5 ms, so stop() ends the sleep within about that time; floodConnections
// uses a one-hour idle to mean "until stopped".
void PeerThread::idle(std::chrono::milliseconds time) const {
  const auto end = std::chrono::steady_clock::now() + time;
  while (!stopping_ && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Each attempt uses a fresh socket, and a socket whose connect failed is closed rather than
// reused. A zero limit still gives one attempt. The caller owns and closes the returned
// descriptor.
int connectTo(std::uint32_t address, std::uint16_t port, std::chrono::milliseconds limit) {
  const sockaddr_in to = socketAddress(address, port);
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      ADD_FAILURE() << "socket: " << std::strerror(errno);
      return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return fd;
    close(fd);
    if (std::chrono::steady_clock::now() >= end) {
      ADD_FAILURE() << "could not connect to port " << port << ": " << std::strerror(errno);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the listener is not up yet
  }
}

int tryConnect(std::uint32_t address, std::uint16_t port) {
  const sockaddr_in to = socketAddress(address, port);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return fd;
  close(fd);
  return -1;
}

// Loops because send may take fewer bytes than asked, and retries on EINTR. MSG_NOSIGNAL turns a
// closed peer into an error instead of SIGPIPE. An empty string returns true without sending
// anything.
bool sendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the worker has closed: that is its right
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Linger on with a zero timeout makes close drop unsent data and end the connection with RST.
void closeWithReset(int fd) {
  const linger abort{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(fd);
}

// Every descriptor goes into open, whether its connect finished at once, is in progress or failed,
// but only EINPROGRESS ones are polled. Each round polls the pending sockets for up to 20 ms.
// Those with no event stay pending, and those writable or in error are settled through SO_ERROR,
// where only 0 counts as established. If socket() fails, the batch stops early but the outer loop
// keeps trying until 10 s have passed.
long floodConnections(PeerThread& self, std::uint32_t address, std::uint16_t port, int count) {
  const sockaddr_in to = socketAddress(address, port);
  std::vector<int> open, pending;
  long established = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!self.stopping() && std::chrono::steady_clock::now() < end &&
         (static_cast<int>(open.size()) < count || !pending.empty())) {
    // Fifty more at a time, without waiting for the handshakes.
    for (int i = 0; i < 50 && static_cast<int>(open.size()) < count; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd < 0) break;
      open.push_back(fd);
      if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        ++established;
      else if (errno == EINPROGRESS)
        pending.push_back(fd);
    }
    std::vector<pollfd> fds;
    for (int fd : pending) fds.push_back({fd, POLLOUT, 0});
    // With nothing pending this still waits 20 ms, and a poll error also lands here; in both cases
    // the pending list is left as it was.
    if (poll(fds.data(), fds.size(), 20) <= 0) continue;
    pending.clear();
    for (const pollfd& p : fds) {
      if (!(p.revents & (POLLOUT | POLLERR | POLLHUP))) {
        pending.push_back(p.fd);
        continue;
      }
      int error = 0;
      socklen_t size = sizeof error;
      getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size);
      if (error == 0) ++established;
    }
  }
  // Reached after at most 10 s, so ready() comes even when fewer than count connections exist.
  self.ready();
  self.idle(std::chrono::hours(1));
  // Every socket, including ones whose connect failed, stays open and silent until stop() or the
  // hour runs out.
  for (int fd : open) close(fd);
  return established;
}

// A single index i picks both the payload and the port. With six payloads and two ports, the pairs
// repeat every six sends. ports must not be empty, since the index is taken modulo its size. With
// MSG_DONTWAIT a full send buffer makes sendto fail instead of blocking, and only results of 0 or
// more are counted. ready() is given at i = 0 and then every 64 sends.
long datagramStorm(PeerThread& self, std::uint32_t address, const std::vector<std::uint16_t>& ports) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    ADD_FAILURE() << "socket: " << std::strerror(errno);
    return 0;
  }
  // Small and large, empty, and ones that look like an answer.
  const std::string payloads[] = {
      "", "CONFIG_OK", "CONFIG_BAD_DNS\r\n", std::string(512, 'x'), std::string(1472, '\xFF'), std::string(65507, 'A')};
  long sent = 0;
  for (std::size_t i = 0; !self.stopping(); ++i) {
    const std::string& p = payloads[i % std::size(payloads)];
    const sockaddr_in to = socketAddress(address, ports[i % ports.size()]);
    if (sendto(fd, p.data(), p.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0) ++sent;
    if (i % 64 == 0) self.ready();
  }
  close(fd);
  return sent;
}

// exchange returns the previous value, so only the first call across all threads sees false and
// runs the hooks; later calls just forward. The after-hook runs whatever the forwarded sendTo
// returned.
long HookedSockets::sendTo(net::Socket s, const char* data, std::size_t size, std::uint32_t address,
                           std::uint16_t port) {
  const bool first = !sent_.exchange(true);
  if (first && beforeFirstBroadcast) beforeFirstBroadcast();
  const long n = ForwardingSockets::sendTo(s, data, size, address, port);
  if (first && afterFirstBroadcast) afterFirstBroadcast();
  return n;
}

PortHolder::PortHolder() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Past connections may linger on the port; a listener still takes it for good.
  const int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(9999);
  held_ = fd_ >= 0 && bind(fd_, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0 && listen(fd_, 1) == 0;
}

// Can be called more than once, because fd_ becomes -1, so the destructor's call after an explicit
// release closes nothing.
void PortHolder::release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}
