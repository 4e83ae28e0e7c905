// --interface on a PC with two cards, a box behind the second: the
// broadcast leaves only by the chosen cards.
#include <gtest/gtest.h>

#include "tests/cli/cli_process.h"
#include "tests/support/box_process.h"
#include "tests/support/private_lan.h"

namespace {

using ChosenCard = SecondLinkTest;

// veth-pc leads to no box, so the first run must end in exit 35 (the status the LAN verdict tests
// give a timed-out run), name only veth-pc in cards_used, and report one datagram on that card
// while box2 records nothing; the second run over veth-pc2 must succeed with exactly one request,
// coming from the PC's second address LAN_PC_IP2.
TEST_F(ChosenCard, OnlyTheChosenCardReachesTheBox) {
  BoxProcess box2(lanVariable("LAN_BOX2"), {"--reply", "CONFIG_OK"});
  ASSERT_TRUE(box2.listening()) << box2.problem();
  const std::vector<std::string> configure = {"configure", "--licence",     "AB12",      "--address", "10.78.0.50",
                                              "--mask",    "255.255.255.0", "--gateway", "10.78.0.1", "--timeout",
                                              "2",         "--json"};
  // Each call copies the shared configure arguments and appends only the chosen card, so the two
  // runs differ in nothing else.
  auto with = [&](const char* card) {
    auto args = configure;
    args.insert(args.end(), {"--interface", card});
    return runCli(args);
  };
  const CliResult first = with("veth-pc");
  EXPECT_EQ(first.exit, 35) << first.err;
  EXPECT_EQ(jsonValue(first.out, "str(d[\"cards_used\"])"), "['veth-pc']") << first.out;
  // Checked before the second run starts, so any request box2 holds here could only have come
  // through veth-pc.
  EXPECT_TRUE(box2.requests().empty()) << box2.output();
  EXPECT_NE(first.err.find("Datagrams sent: veth-pc 1\n"), std::string::npos) << first.err;

  const CliResult second = with("veth-pc2");
  EXPECT_EQ(second.exit, 0) << second.err;
  EXPECT_EQ(jsonValue(second.out, "str(d[\"cards_used\"])"), "['veth-pc2']") << second.out;
  ASSERT_EQ(box2.requests().size(), 1u) << box2.output();
  EXPECT_EQ(box2.requests()[0].from, lanVariable("LAN_PC_IP2"));
}

// "eth9" names no card and "lo" names one that is refused; both must give exit 64 and a message
// naming the bad value and listing the fit cards, veth-pc then veth-pc2.
TEST_F(ChosenCard, UnknownOrUnfitCardIsAUsageErrorListingTheFitOnes) {
  for (const char* card : {"eth9", "lo"}) {
    const CliResult r = runCli({"configure", "--licence", "AB12", "--address", "10.78.0.50", "--interface", card});
    EXPECT_EQ(r.exit, 64) << card;
    EXPECT_NE(r.err.find(std::string("--interface ") + card +
                         ": not a card that is up and can carry the broadcast; "
                         "these are: veth-pc veth-pc2"),
              std::string::npos)
        << r.err;
  }
  // The batch command refuses the same unknown card with the same status.
  const CliResult batch = runCli({"batch", "/dev/null", "--interface", "eth9"});
  EXPECT_EQ(batch.exit, 64) << batch.err;
}

}  // namespace
