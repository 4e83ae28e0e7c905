// Which cards the broadcast leaves by, on a private LAN: one datagram per
// card that can carry it, and none into a tunnel, whose far end is no box.
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/net/system_sockets.h"
#include "exchange/socket_api.h"
#include "tests/exchange/exchange_run.h"
#include "tests/support/box_process.h"
#include "tests/support/private_lan.h"

namespace {

using namespace std::chrono_literals;

class BroadcastOnLan : public PrivateLanTest {
 protected:
  static void shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  // Runs an exchange that nobody answers for about four periods; the
  // requests the box heard, and its log for failure messages.
  static std::vector<BoxRequest> unansweredExchange(std::string& boxLog) {
    BoxProcess box(boxNamespace(), {"--no-connect"});
    EXPECT_TRUE(box.listening()) << box.problem();
    ExchangeRun run(shortTiming(250ms, 300ms), net::systemSockets());
    run.start();
    std::this_thread::sleep_for(900ms);
    run.clearBusy();
    EXPECT_TRUE(run.finish());
    std::this_thread::sleep_for(100ms);
    boxLog = box.output();
    return box.requests();
  }
};

// A point-to-point tunnel in the PC, as a VPN client makes it; this test
// holds its other end and reads what the PC sends into it.
class Tunnel {
 public:
  Tunnel() {
    fd_ = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::snprintf(request.ifr_name, IFNAMSIZ, "nqtun%%d");
    if (::ioctl(fd_, TUNSETIFF, &request) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    name_ = request.ifr_name;
  }
  ~Tunnel() {
    if (fd_ >= 0) ::close(fd_);
  }
  Tunnel(const Tunnel&) = delete;
  Tunnel& operator=(const Tunnel&) = delete;

  const std::string& name() const { return name_; }

  // IPv4 UDP packets to port 9999 that came out of the tunnel so far.
  int configDatagrams() const {
    int count = 0;
    unsigned char packet[2048];
    for (ssize_t n; (n = ::read(fd_, packet, sizeof packet)) > 0;) {
      if (n < 24 || packet[0] >> 4 != 4 || packet[9] != 17) continue;
      const std::size_t header = (packet[0] & 0x0Fu) * 4u;
      if (static_cast<std::size_t>(n) < header + 4) continue;
      if ((packet[header + 2] << 8 | packet[header + 3]) == 9999) ++count;
    }
    return count;
  }

 private:
  int fd_ = -1;
  std::string name_;
};

TEST_F(BroadcastOnLan, NothingGoesIntoAPointToPointTunnel) {
  Tunnel tunnel;
  ASSERT_FALSE(tunnel.name().empty()) << "cannot make a tun device";
  shell("ip addr add 10.99.0.1 peer 10.99.0.2 dev " + tunnel.name() + " && ip link set " + tunnel.name() + " up");

  std::string log;
  const auto requests = unansweredExchange(log);

  const int intoTunnel = tunnel.configDatagrams();
  RecordProperty("datagrams_into_tunnel", intoTunnel);
  RecordProperty("datagrams_to_box", static_cast<int>(requests.size()));
  EXPECT_EQ(intoTunnel, 0);
  ASSERT_GE(requests.size(), 2u) << "the box must still hear the broadcasts\n" << log;
  for (const BoxRequest& r : requests) EXPECT_EQ(r.from, lanVariable("LAN_PC_IP")) << log;
}

// A secondary address and a link-local one on the same card: still one
// datagram per period, from the card's primary address.
TEST_F(BroadcastOnLan, CardWithSeveralAddressesSendsOncePerPeriod) {
  const std::string card = lanVariable("LAN_DEV_PC");
  shell("ip addr add 10.77.0.50/24 dev " + card + " && ip addr add 169.254.10.1/16 scope link dev " + card);

  std::string log;
  const auto requests = unansweredExchange(log);

  RecordProperty("datagrams_to_box", static_cast<int>(requests.size()));
  // Sent at 0, 250, 500 and 750 ms; the bounds leave room for a busy machine.
  // Copies from other addresses would come within a millisecond of each other.
  ASSERT_GE(requests.size(), 2u) << log;
  EXPECT_LE(requests.size(), 5u) << log;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].from, lanVariable("LAN_PC_IP")) << "datagram " << i << "\n" << log;
    if (i > 0) {
      EXPECT_GT(requests[i].at - requests[i - 1].at, 0.1) << "datagram " << i << "\n" << log;
    }
  }
}

}  // namespace
