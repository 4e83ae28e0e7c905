// The worker's socket operations on POSIX sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/net/system_sockets.h"
#include "platform/net/broadcast_sources.h"
#include "exchange/socket_api.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// No socket of ours may leak into a program started meanwhile.
void setCloseOnExec(int fd) {
  // Reads the flags first so adding FD_CLOEXEC keeps the others; if the read fails the descriptor
  // is left unchanged.
  const int flags = fcntl(fd, F_GETFD);
  if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// Where SOCK_CLOEXEC exists the flag is set by socket() itself, otherwise right after it; -1 with
// errno set on failure either way.
int newSocket(int type) {
#ifdef SOCK_CLOEXEC
  return socket(AF_INET, type | SOCK_CLOEXEC, 0);
#else
  const int fd = socket(AF_INET, type, 0);
  if (fd >= 0) setCloseOnExec(fd);
  return fd;
#endif
}

// False on any setsockopt failure, leaving errno for lastError.
bool setFlagOption(int fd, int option) {
  const int one = 1;  // 4 bytes, as both options expect
  return setsockopt(fd, SOL_SOCKET, option, &one, sizeof one) == 0;
}

sockaddr_in inetAddress(std::uint32_t address, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  return a;
}

// Both GNU and XSI strerror_r, without caring which one the headers chose.
[[maybe_unused]] const char* errorTextOf(int result, const char* buffer) { return result == 0 ? buffer : nullptr; }
// GNU strerror_r returns the text pointer, which need not be buffer; XSI returns 0 on success and
// fills buffer. Overload resolution on the return type picks the right reading.
[[maybe_unused]] const char* errorTextOf(const char* result, const char*) { return result; }

// A pipe that turns readable for good on wake(), so a poll that includes it
// ends at once however late it starts.
class PipeWaker final : public Waker {
 public:
  // Owns both pipe ends from createWaker and closes both when destroyed.
  PipeWaker(int readEnd, int writeEnd) : read_(readEnd), write_(writeEnd) {}
  ~PipeWaker() override {
    close(read_);
    close(write_);
  }
  PipeWaker(const PipeWaker&) = delete;
  PipeWaker& operator=(const PipeWaker&) = delete;

  void wake() override {
    woken_ = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(write_, &byte, 1);  // a full pipe is readable already
  }
  bool woken() const override { return woken_; }
  int fd() const { return read_; }

 private:
  int read_;
  int write_;
  // Atomic because wake() and the polling thread's woken() may run on different threads.
  std::atomic<bool> woken_{false};
};

enum class Polled { Readable, Trouble, TimedOut, Failed, Woken };

// Waits until fd (or nothing, with -1) has input or trouble, the waker
// fires or the deadline passes. A foreign waker is looked at every 50 ms.
Polled pollWithWaker(int fd, Clock::time_point deadline, Waker& waker) {
  using namespace std::chrono;
  // Only a PipeWaker has a descriptor to poll; any other Waker is only seen through woken(),
  // checked between slices of at most 50 ms.
  auto* pipe = dynamic_cast<PipeWaker*>(&waker);
  for (;;) {
    if (waker.woken()) return Polled::Woken;
    // Rounded up, so 0.3 ms left becomes 1 ms instead of 0, and the loop never spins on
    // zero-timeout polls just before the deadline.
    const auto left = ceil<milliseconds>(deadline - Clock::now());
    if (left <= milliseconds::zero()) return Polled::TimedOut;
    pollfd fds[2];
    nfds_t count = 0;
    // With fd -1 and a foreign waker, count is 0 and poll just sleeps for the slice.
    if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
    const nfds_t wakeIndex = count;
    if (pipe) fds[count++] = {pipe->fd(), POLLIN, 0};
    const auto slice = pipe ? left : std::min(left, milliseconds(50));
    // poll's timeout is an int, so a very long limit is cut to INT_MAX ms per round.
    const int timeout = static_cast<int>(std::min<long long>(slice.count(), INT_MAX));
    const int r = poll(fds, count, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      return Polled::Failed;
    }
    // A quiet slice loops back so the waker and deadline checks at the top decide.
    if (r == 0) continue;
    // The waker is tested before the socket, so a wake wins even when data arrived too.
    if (pipe && fds[wakeIndex].revents != 0) return Polled::Woken;
    if (fd >= 0 && (fds[0].revents & POLLIN)) return Polled::Readable;
    // Any event without POLLIN, such as POLLERR, POLLHUP or POLLNVAL, is Trouble. POLLIN together
    // with POLLHUP still counts as readable.
    if (fd >= 0 && fds[0].revents != 0) return Polled::Trouble;
  }
}

class PosixSockets final : public SocketApi {
 public:
  // POSIX sockets need no library start, so starting always succeeds and stopping does nothing.
  bool startLibrary() override { return true; }
  void stopLibrary() override {}
  int lastError() override { return errno; }

  std::string errorText(int error) override {
    char buffer[256] = "";
    // An unknown code gives "Unknown error N" only when the XSI form fails; the GNU form returns
    // its own text.
    const char* text = errorTextOf(strerror_r(error, buffer, sizeof buffer), buffer);
    return text ? text : "Unknown error " + std::to_string(error);
  }

  Socket openUdp() override { return newSocket(SOCK_DGRAM); }
  Socket openTcp() override { return newSocket(SOCK_STREAM); }
  bool setBroadcast(Socket s) override { return setFlagOption(fd(s), SO_BROADCAST); }
  bool setReuseAddress(Socket s) override { return setFlagOption(fd(s), SO_REUSEADDR); }

  bool bindAny(Socket s, std::uint16_t port) override {
    const sockaddr_in a = inetAddress(INADDR_ANY, port);
    return bind(fd(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  }

  bool listenMax(Socket s) override {
    // The descriptor is made non-blocking only after listen succeeds; a failure of either step
    // returns false.
    if (listen(fd(s), SOMAXCONN) != 0) return false;
    // accept only follows a poll that saw a connection; should that
    // connection be gone by then, accept fails instead of blocking.
    const int flags = fcntl(fd(s), F_GETFL);
    return flags >= 0 && fcntl(fd(s), F_SETFL, flags | O_NONBLOCK) == 0;
  }

  std::optional<std::vector<std::uint32_t>> broadcastSources() override { return systemBroadcastSources(); }

  // Port 0 lets the kernel choose a port, while the bound address fixes which card the broadcast
  // leaves from.
  Socket openUdpBoundTo(std::uint32_t address) override {
    const int s = newSocket(SOCK_DGRAM);
    if (s < 0) return kInvalidSocket;
    const sockaddr_in a = inetAddress(address, 0);
    if (!setFlagOption(s, SO_BROADCAST) || bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
      // Saved across close so lastError reports the setsockopt or bind failure, not anything close
      // does.
      const int error = errno;
      close(s);
      errno = error;
      return kInvalidSocket;
    }
    return s;
  }

  // Retries only on EINTR. It returns the bytes sent, or -1 with errno for any other failure.
  long sendTo(Socket s, const char* data, std::size_t size, std::uint32_t address, std::uint16_t port) override {
    const sockaddr_in a = inetAddress(address, port);
    for (;;) {
      const ssize_t n = sendto(fd(s), data, size, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
      if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
  }

  WaitResult waitReadable(Socket s, std::chrono::milliseconds limit, Waker& waker) override {
    // With kInvalidSocket only the waker and the deadline can end the wait.
    switch (pollWithWaker(s == kInvalidSocket ? -1 : fd(s), Clock::now() + limit, waker)) {
      case Polled::Readable:
        return WaitResult::Ready;
      case Polled::TimedOut:
        return WaitResult::TimedOut;
      case Polled::Woken:
        return WaitResult::Woken;
      case Polled::Trouble:
      case Polled::Failed:
        break;
    }
    return WaitResult::Failed;
  }

  // Retries only on EINTR; because the listener is non-blocking, a connection gone since the poll
  // ends in kInvalidSocket.
  Socket acceptConnection(Socket listener) override {
    for (;;) {
#ifdef SOCK_CLOEXEC
      const int c = accept4(fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
#else
      const int c = accept(fd(listener), nullptr, nullptr);
      if (c >= 0) setCloseOnExec(c);
#endif
      if (c >= 0) return c;
      if (errno != EINTR) return kInvalidSocket;
    }
  }

  ReceiveResult receiveOnce(Socket s, char* buffer, std::size_t size, std::chrono::milliseconds limit, Waker& waker,
                            std::size_t& received) override {
    received = 0;
    // One deadline for all rounds, so retries after EAGAIN share the same limit instead of
    // restarting it.
    const auto deadline = Clock::now() + limit;
    for (;;) {
      switch (pollWithWaker(fd(s), deadline, waker)) {
        case Polled::TimedOut:
          return ReceiveResult::TimedOut;
        case Polled::Woken:
          return ReceiveResult::Woken;
        case Polled::Failed:
          return ReceiveResult::Failed;
        case Polled::Readable:
        case Polled::Trouble:  // recv tells what the trouble is
          break;
      }
      // MSG_DONTWAIT makes a readiness with nothing behind it return EAGAIN, so the loop waits
      // again instead of blocking.
      const ssize_t n = recv(fd(s), buffer, size, MSG_DONTWAIT);
      if (n >= 0) {
        received = static_cast<std::size_t>(n);
        // For a TCP socket, 0 bytes received means the peer has closed.
        return ReceiveResult::Received;
      }
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return ReceiveResult::Failed;
    }
  }

  void closeSocket(Socket s) override {
    // kInvalidSocket is skipped, so a socket that never opened can be passed here.
    if (s != kInvalidSocket) close(fd(s));
  }

  std::unique_ptr<Waker> createWaker() override {
    int ends[2];
    if (pipe(ends) != 0) return nullptr;
    // Both ends are marked close-on-exec; a failure to mark them is ignored.
    for (int end : ends) setCloseOnExec(end);
    const int flags = fcntl(ends[1], F_GETFL);
    // Only the write end is non-blocking, so wake() never blocks on a full pipe; the read end is
    // only polled, never read.
    if (flags >= 0) fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
    return std::make_unique<PipeWaker>(ends[0], ends[1]);
  }

 private:
  // Sockets here hold the int descriptors from newSocket and accept.
  static int fd(Socket s) { return static_cast<int>(s); }
};

}  // namespace

SocketApi& systemSockets() {
  // Never destroyed: the process ends without waiting for a worker, which
  // may still be closing its sockets while static objects are torn down.
  static PosixSockets* const sockets = new PosixSockets;
  // The first call constructs the instance, and every later call returns that same object.
  return *sockets;
}

}  // namespace net
