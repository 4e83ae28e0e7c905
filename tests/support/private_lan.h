#pragma once
// Bases of every test that may broadcast: it runs only inside network
// namespaces made for the test (ctest starts it through on-private-net),
// never on the machine's own network. Each is a template over the test's
// own base, so that the dialog tests get the same checks as the others.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/box_process.h"  // lanVariable

// In a namespace made for the run: a private LAN's PC side, or one with only loopback.
template <class Base = testing::Test>
class InPrivateNetwork : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(std::system(NESTIQ_NETNS_DIR "/in-private-netns"), 0)
        << "refusing to broadcast outside a private network namespace; run through ctest (on-private-net)";
  }
};

// On the PC side of a private LAN (with-lan), nestiq-box's namespace at the other end.
template <class Base = testing::Test>
class OnPrivateLan : public InPrivateNetwork<Base> {
 protected:
  void SetUp() override {
    InPrivateNetwork<Base>::SetUp();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_FALSE(boxNamespace().empty()) << "no box namespace: run through ctest (with-lan)";
  }
  static std::string boxNamespace() { return lanVariable("LAN_BOX"); }
};

// The same LAN with a second card on the PC (with-lan --second-link), a box behind each.
template <class Base = testing::Test>
class OnTwoCardLan : public OnPrivateLan<Base> {
 protected:
  void SetUp() override {
    OnPrivateLan<Base>::SetUp();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_FALSE(lanVariable("LAN_BOX2").empty()) << "no second card: run through ctest (with-lan --second-link)";
  }
};

using PrivateNetworkTest = InPrivateNetwork<>;
using PrivateLanTest = OnPrivateLan<>;
using SecondLinkTest = OnTwoCardLan<>;
