// The values the form starts from: the host's network, mask, gateway and DNS.
#include "form/prefill.h"

#include <gtest/gtest.h>

#include "settings/dotted_quad.h"

namespace {

TEST(Prefill, ShowsTheHostNetworkAndItsValues) {
  BoxSettingsRecord s{};
  copyToField(s.hostIp, "192.168.1.20");
  copyToField(s.mask, "255.255.255.0");
  copyToField(s.gateway, "192.168.1.1");
  copyToField(s.dns, "192.168.1.1");
  const auto v = prefillValues(s);
  EXPECT_EQ(v.boxIp, parseDottedQuad("192.168.1.0"));
  EXPECT_EQ(v.mask, parseDottedQuad("255.255.255.0"));
  EXPECT_EQ(v.gateway, parseDottedQuad("192.168.1.1"));
  EXPECT_EQ(v.dns, parseDottedQuad("192.168.1.1"));

  copyToField(s.hostIp, "10.1.2.3");
  copyToField(s.mask, "255.0.0.0");
  EXPECT_EQ(prefillValues(s).boxIp, parseDottedQuad("10.0.0.0"));

  const auto none = prefillValues(BoxSettingsRecord{});
  // A default record gives 0 for each of the four values, and OR-ing them checks all four at once.
  EXPECT_EQ(none.boxIp | none.mask | none.gateway | none.dns, 0u);
}

}  // namespace
