// `show` on a PC with two cards: both carry the broadcast, as the worker
// sends it, and the loopback does not.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "platform/net/broadcast_sources.h"
#include "tests/cli/cli_process.h"
#include "tests/support/box_process.h"
#include "tests/support/private_lan.h"

namespace {

std::string dotted(std::uint32_t hostOrder) {
  in_addr a{htonl(hostOrder)};
  char text[INET_ADDRSTRLEN];
  return inet_ntop(AF_INET, &a, text, sizeof text);
}

using TwoCardShow = SecondLinkTest;

TEST_F(TwoCardShow, ListsBothCardsAsTheWorkerSendsBy) {
  const CliResult r = runCli({"show", "--json"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string carrying =
      jsonValue(r.out, "\" \".join(c[\"name\"]+\"=\"+c[\"address\"] for c in d[\"cards\"] if c[\"broadcast\"])");
  EXPECT_EQ(carrying, "veth-pc=" + lanVariable("LAN_PC_IP") + " veth-pc2=" + lanVariable("LAN_PC_IP2")) << r.out;
  EXPECT_EQ(jsonValue(r.out, "[c[\"kind\"] for c in d[\"cards\"] if c[\"name\"]==\"lo\"][0]"), "loopback");
  // The same listing the worker sends by.
  const auto sources = net::systemBroadcastSources();
  ASSERT_TRUE(sources.has_value());
  std::string fromWorker;
  for (std::uint32_t s : *sources) fromWorker += (fromWorker.empty() ? "" : " ") + dotted(s);
  EXPECT_EQ(jsonValue(r.out, "\" \".join(c[\"address\"] for c in d[\"cards\"] if c[\"broadcast\"])"), fromWorker);
  // The form starts from the last adapter: the card with the default route.
  EXPECT_EQ(jsonValue(r.out, "d[\"form\"][\"address\"] + \" \" + d[\"form\"][\"gateway\"]"),
            "10.77.0.0 " + lanVariable("LAN_BOX_IP"));
}

TEST_F(TwoCardShow, TextNamesEachCardWithItsAddress) {
  const CliResult r = runCli({"show"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto leaves = r.out.find("The broadcast leaves by:");
  const auto others = r.out.find("Other cards");
  ASSERT_NE(leaves, std::string::npos) << r.out;
  const std::string section = r.out.substr(leaves, others - leaves);
  EXPECT_NE(section.find("veth-pc          " + lanVariable("LAN_PC_IP") + "/24"), std::string::npos) << r.out;
  EXPECT_NE(section.find("veth-pc2         " + lanVariable("LAN_PC_IP2") + "/24"), std::string::npos) << r.out;
  EXPECT_EQ(section.find("lo "), std::string::npos) << r.out;
}

}  // namespace
