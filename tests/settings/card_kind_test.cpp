/*
 * Checks cardKindOf against a table of Linux interfaces. Each interface is described by its name,
 * hardware type number and link kind text, plus the wireless and device flags passed beside the
 * link. Each case fills an InterfaceInfo and marks it loopback only when its hardware type is 772.
 * It then compares kind names rather than enum values.
 */
#include "settings/card_kind.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
  const char* name;
  unsigned short hardwareType;
  const char* linkKind;
  bool wireless, hasDevice;
  CardKind kind;
};

class CardKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(CardKindTest, FromWhatTheKernelSays) {
  const KindCase& c = GetParam();
  InterfaceInfo link;
  link.name = c.name;
  link.hardwareType = c.hardwareType;
  link.linkKind = c.linkKind;
  // The loopback flag is derived here, not listed in the table, so "lo" is the only case that sets
  // it.
  link.loopback = c.hardwareType == 772;
  // Comparing through cardKindName lets EXPECT_STREQ print both kinds by name when they differ.
  EXPECT_STREQ(cardKindName(cardKindOf(link, c.wireless, c.hasDevice)), cardKindName(c.kind));
}

// The same link kind "tun" gives Virtual with hardware type 1 ("tap0") but Tunnel with 65534
// ("tun0"), so the hardware type still counts. "vmnet8" differs from "eth0" only in having no
// device and comes out Virtual. "eth0.10" with kind "vlan" is still Ethernet.
INSTANTIATE_TEST_SUITE_P(Kinds, CardKindTest,
                         testing::Values(KindCase{"lo", 772, "", false, false, CardKind::Loopback},
                                         KindCase{"eth0", 1, "", false, true, CardKind::Ethernet},
                                         KindCase{"wlan0", 1, "", true, true, CardKind::Wifi},
                                         KindCase{"docker0", 1, "bridge", false, false, CardKind::Bridge},
                                         KindCase{"veth1", 1, "veth", false, false, CardKind::Virtual},
                                         KindCase{"dummy0", 1, "dummy", false, false, CardKind::Virtual},
                                         KindCase{"vmnet8", 1, "", false, false, CardKind::Virtual},
                                         KindCase{"tap0", 1, "tun", false, false, CardKind::Virtual},
                                         KindCase{"tun0", 65534, "tun", false, false, CardKind::Tunnel},
                                         KindCase{"wg0", 65534, "wireguard", false, false, CardKind::Tunnel},
                                         KindCase{"vxlan0", 1, "vxlan", false, false, CardKind::Tunnel},
                                         KindCase{"ppp0", 512, "", false, false, CardKind::Tunnel},
                                         KindCase{"eth0.10", 1, "vlan", false, false, CardKind::Ethernet},
                                         KindCase{"can0", 280, "", false, true, CardKind::Other}),
                         [](const auto& info) {
                           // Parameterized test names may hold only letters, digits and
                           // underscores, so "eth0.10" becomes "eth0_10".
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
