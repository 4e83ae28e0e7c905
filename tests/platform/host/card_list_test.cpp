// The cards of the PC side of a private LAN (on-private-net lan), with a
// bridge, a tun and a second veth pair added here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "platform/host/card_list_linux.h"
#include "tests/support/private_lan.h"

namespace {

// Adds to the private LAN a bridge and a tun, each up with its own /24 address, and a veth pair
// that is left down. Deleting nqveth0 in TearDown also removes its peer.
class CardListTest : public PrivateLanTest {
 protected:
  void SetUp() override {
    PrivateLanTest::SetUp();
    // If the base setup failed, the extra links are not added.
    if (HasFatalFailure()) return;
    ASSERT_EQ(std::system("ip link add nqbr0 type bridge && ip addr add 10.90.0.1/24 dev nqbr0 && ip link set nqbr0 up"
                          " && ip tuntap add dev nqtun0 mode tun && ip addr add 10.91.0.1/24 dev nqtun0"
                          " && ip link set nqtun0 up && ip link add nqveth0 type veth peer name nqveth1"),
              0);
  }
  void TearDown() override {
    // Cleans up only where the setup could have run: as root with the LAN's PC card named.
    if (::geteuid() == 0 && std::getenv("LAN_DEV_PC"))
      (void)std::system("ip link del nqbr0; ip link del nqtun0; ip link del nqveth0");
  }
};

TEST_F(CardListTest, KindsRoutesAndBroadcast) {
  std::vector<net::NetworkCard> cards;
  ASSERT_EQ(describeCards(cards), 0);
  std::map<std::string, net::NetworkCard> byName;
  for (const net::NetworkCard& c : cards) byName[c.name] = c;
  const std::string veth = lanVariable("LAN_DEV_PC");
  // Six cards: lo, the LAN card, nqbr0, nqtun0, nqveth0 and nqveth1.
  ASSERT_EQ(byName.size(), 6u);

  EXPECT_STREQ(cardKindName(byName["lo"].kind), "loopback");
  EXPECT_FALSE(byName["lo"].carriesBroadcast);

  const net::NetworkCard& pc = byName[veth];
  EXPECT_STREQ(cardKindName(pc.kind), "virtual");
  EXPECT_TRUE(pc.up && pc.carrier && pc.carriesBroadcast && pc.defaultRoute && pc.prefill);
  EXPECT_EQ(pc.address, 0x0A4D0001u);  // 10.77.0.1
  EXPECT_EQ(pc.prefixLength, 24u);

  const net::NetworkCard& bridge = byName["nqbr0"];
  EXPECT_STREQ(cardKindName(bridge.kind), "bridge");
  EXPECT_TRUE(bridge.carriesBroadcast);
  // The bridge carries broadcast, but it has no default route and is not marked for prefill.
  EXPECT_FALSE(bridge.defaultRoute || bridge.prefill);

  const net::NetworkCard& tun = byName["nqtun0"];
  EXPECT_STREQ(cardKindName(tun.kind), "tunnel");
  EXPECT_FALSE(tun.carriesBroadcast);  // a tunnel never carries the broadcast
  EXPECT_EQ(tun.address, 0x0A5B0001u);

  EXPECT_STREQ(cardKindName(byName["nqveth0"].kind), "virtual");
  // nqveth0 was never set up, so it is neither up nor carrying broadcast.
  EXPECT_FALSE(byName["nqveth0"].up || byName["nqveth0"].carriesBroadcast);
}

}  // namespace
