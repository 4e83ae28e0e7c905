// A PC with two cards, as lan-check --second-link makes it: the LAN with the
// default route, and a second card without one (a box on a laptop's
// Ethernet port while the Wi-Fi holds the route). Skipped elsewhere.
#include <cstdlib>

#include "tests/support/wine/nestiq_exe_fixture.h"

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class TwoCards : public NestiqExe {
 protected:
  void SetUp() override {
    if (environment("LAN_PC_IP2").empty())
      GTEST_SKIP() << "needs a second card (tests/support/wine/lan-check --second-link)";
    NestiqExe::SetUp();
  }
};

TEST_F(TwoCards, FormStartsFromTheCardOfTheDefaultRoute) {
  // Whichever of the two IP Helper lists last, the form is the default route's.
  const std::uint32_t pc = addressValue(environment("LAN_PC_IP"));
  EXPECT_EQ(probe::addressFields(main_, IDC_IPADDRESS), fieldTexts(pc & 0xFFFFFF00u));
  EXPECT_EQ(probe::addressFields(main_, IDC_MASK), fieldTexts(0xFFFFFF00u));
  EXPECT_EQ(probe::addressFields(main_, IDC_GATEWAY), fieldTexts(addressValue(environment("LAN_BOX_IP"))));
}

}  // namespace
