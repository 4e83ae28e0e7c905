// Which of IP Helper's adapters the form starts from: the card of the
// preferred default route, never a disconnected or a virtual one.
#include "settings/adapter_rank.h"

#include <gtest/gtest.h>

namespace {

// up, address, hardware, default route, metric
constexpr AdapterFacts kWifiRoute{true, true, true, true, 35};
constexpr AdapterFacts kEthernetRoute{true, true, true, true, 25};
constexpr AdapterFacts kEthernetNoRoute{true, true, true, false, 25};
constexpr AdapterFacts kUnplugged{false, true, true, true, 25};
constexpr AdapterFacts kNoAddress{true, false, true, false, 25};
constexpr AdapterFacts kHyperV{true, true, false, false, 15};
constexpr AdapterFacts kVpnRoute{true, true, false, true, 1};

TEST(AdapterRank, TheDefaultRouteOfAPhysicalCardComesLast) {
  const struct {
    const char* name;
    std::vector<AdapterFacts> adapters;
    std::vector<std::size_t> order;
  } cases[] = {
      {"listed last but unplugged", {kWifiRoute, kUnplugged}, {0}},
      {"listed last without an address (0.0.0.0)", {kWifiRoute, kNoAddress}, {0}},
      {"Hyper-V's vEthernet listed last", {kWifiRoute, kHyperV}, {1, 0}},
      {"a VPN holding the default route", {kEthernetRoute, kVpnRoute}, {1, 0}},
      {"a second card without a route", {kEthernetRoute, kEthernetNoRoute}, {1, 0}},
      {"two routes: the lower metric wins", {kEthernetRoute, kWifiRoute}, {1, 0}},
      {"equal adapters keep the system's order", {kEthernetNoRoute, kEthernetNoRoute}, {0, 1}},
      {"nothing up", {kUnplugged, kNoAddress}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(adapterPreferenceOrder(c.adapters), c.order) << c.name;
}

}  // namespace
