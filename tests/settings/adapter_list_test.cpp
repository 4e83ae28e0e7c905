/*
 * Checks adaptersInPreferenceOrder and broadcastSourcesOf against fixed interface lists. Each
 * order case pairs interfaces with default routes keyed by interface name. It expects interfaces
 * that are down, loopback or without IPv4 to be dropped, and the adapter with the preferred route
 * to come last with its gateway filled in from that route. The broadcast test expects the address
 * of each up, broadcast-capable interface that is not point-to-point, in interface index order.
 */
#include "settings/adapter_list.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a mismatched adapter as address|mask|gateway.
void PrintTo(const HostAdapter& a, std::ostream* out) { *out << a.address << '|' << a.mask << '|' << a.gateway; }

namespace {

// Fields: index, name, loopback, up, address, prefix, point-to-point, broadcast, carrier.
const InterfaceInfo kLo{1, "lo", true, true, 0x7F000001, 8, false, false, true};
const InterfaceInfo kEth0{2, "eth0", false, true, 0x0A4D0001, 24, false, true, true};       // 10.77.0.1/24
const InterfaceInfo kWlan{3, "wlan0", false, true, 0xC0A80105, 24, false, true, true};      // 192.168.1.5/24
const InterfaceInfo kDocker{7, "docker0", false, true, 0xAC110001, 16, false, true, true};  // 172.17.0.1/16
const InterfaceInfo kTun{9, "tun0", false, true, 0x0A080002, 32, true, false, true};        // 10.8.0.2 peer
// Up but with no carrier, and still listed by both functions.
const InterfaceInfo kUnplugged{4, "eth1", false, true, 0xAC140005, 16, false, true, false};
// Down, so it is left out even in the case that gives it a default route.
const InterfaceInfo kDown{5, "eth2", false, false, 0x0A090909, 8, false, true, true};
// Has no IPv4 address, so it is dropped.
const InterfaceInfo kNoIpv4{6, "eth3", false, true, std::nullopt, 0, false, true, true};

const HostAdapter kEth0Adapter{"10.77.0.1", "255.255.255.0", "10.77.0.2"};
// The bare forms carry no gateway, as when no route names the interface.
const HostAdapter kEth0Bare{"10.77.0.1", "255.255.255.0", ""};
const HostAdapter kWlanAdapter{"192.168.1.5", "255.255.255.0", "192.168.1.1"};
const HostAdapter kWlanBare{"192.168.1.5", "255.255.255.0", ""};
const HostAdapter kDockerAdapter{"172.17.0.1", "255.255.0.0", ""};
// A /32 prefix gives an all-ones mask.
const HostAdapter kTunAdapter{"10.8.0.2", "255.255.255.255", ""};
const HostAdapter kTunWithRoute{"10.8.0.2", "255.255.255.255", "10.8.0.1"};
const HostAdapter kUnpluggedAdapter{"172.20.0.5", "255.255.0.0", "172.20.0.1"};

struct OrderCase {
  const char* name;
  std::vector<InterfaceInfo> interfaces;
  std::map<std::string, DefaultRoute> routes;
  std::vector<HostAdapter> expected;
};
// Names the case in failure output.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class AdapterOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(AdapterOrder, PreferredDefaultRouteComesLast) {
  EXPECT_EQ(adaptersInPreferenceOrder(GetParam().interfaces, GetParam().routes), GetParam().expected);
}

// Without routes the order follows interface index: eth0 2, wlan0 3, docker0 7. With routes, the
// one with the lowest metric comes last, and equal metrics keep index order. A tunnel with metric
// 0, or a card without carrier with metric 50, still goes before the routed card. The last
// argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Shapes, AdapterOrder,
                         testing::Values(OrderCase{"bridge_made_after_the_card",
                                                   {kDocker, kLo, kEth0},
                                                   {{"eth0", {"10.77.0.2", 100}}},
                                                   {kDockerAdapter, kEth0Adapter}},
                                         OrderCase{"tunnel_even_with_a_default_route",
                                                   {kTun, kEth0},
                                                   {{"eth0", {"10.77.0.2", 100}}, {"tun0", {"10.8.0.1", 0}}},
                                                   {kTunWithRoute, kEth0Adapter}},
                                         OrderCase{"two_default_routes_lowest_metric_last",
                                                   {kEth0, kWlan},
                                                   {{"eth0", {"10.77.0.2", 100}}, {"wlan0", {"192.168.1.1", 600}}},
                                                   {kWlanAdapter, kEth0Adapter}},
                                         OrderCase{"equal_metrics_keep_index_order",
                                                   {kWlan, kEth0},
                                                   {{"eth0", {"10.77.0.2", 100}}, {"wlan0", {"192.168.1.1", 100}}},
                                                   {kEth0Adapter, kWlanAdapter}},
                                         OrderCase{"no_default_route_index_order",
                                                   {kDocker, kWlan, kEth0},
                                                   {},
                                                   {kEth0Bare, kWlanBare, kDockerAdapter}},
                                         OrderCase{"without_carrier_before_the_routed_card",
                                                   {kUnplugged, kEth0},
                                                   {{"eth0", {"10.77.0.2", 600}}, {"eth1", {"172.20.0.1", 50}}},
                                                   {kUnpluggedAdapter, kEth0Adapter}},
                                         OrderCase{"down_loopback_and_no_ipv4_left_out",
                                                   {kDown, kLo, kNoIpv4, kEth0},
                                                   {{"eth2", {"10.0.0.1", 0}}},
                                                   {kEth0Bare}},
                                         OrderCase{"nothing_usable", {kLo, kDown}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BroadcastSources, OnePrimaryAddressPerUpBroadcastCard) {
  // The input is out of order, yet the expected addresses follow interface index 2, 3, 4, 7.
  // Loopback, down and no-IPv4 interfaces are dropped.
  const std::vector<InterfaceInfo> interfaces = {kTun, kDocker, kLo, kWlan, kUnplugged, kDown, kNoIpv4, kEth0};
  // The carrier does not matter: "up" is the same as for the form.
  EXPECT_EQ(broadcastSourcesOf(interfaces),
            (std::vector<std::uint32_t>{0x0A4D0001, 0xC0A80105, 0xAC140005, 0xAC110001}));
  // A point-to-point link never carries it, even if it claimed to.
  InterfaceInfo oddTunnel = kTun;
  // Claims broadcast, but the point-to-point flag still excludes it.
  oddTunnel.broadcast = true;
  EXPECT_TRUE(broadcastSourcesOf({oddTunnel, kLo}).empty());
}

}  // namespace
