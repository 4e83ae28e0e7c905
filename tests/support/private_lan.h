#pragma once
// Base of every test that may broadcast: it runs only inside a network
// namespace made for the test, never on the machine's own network.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/box_process.h"  // lanVariable

class PrivateNetworkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system(NESTIQ_NETNS_DIR "/in-private-netns"), 0)
        << "refusing to broadcast outside a private network namespace; run through ctest (on-private-net)";
  }
};

// For tests on a LAN with a second card on the PC (with-lan --second-link),
// a box behind each.
class SecondLinkTest : public PrivateNetworkTest {
 protected:
  void SetUp() override {
    PrivateNetworkTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(lanVariable("LAN_BOX2").empty()) << "no second card: run through ctest (with-lan --second-link)";
  }
};
