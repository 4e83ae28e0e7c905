// A PC with no network at all (loopback only): what show and configure say.
#include <gtest/gtest.h>

#include "tests/cli/cli_process.h"
#include "tests/support/private_lan.h"

namespace {

TEST_F(PrivateNetworkTest, ShowSaysNoCardCarriesTheBroadcast) {
  const CliResult r = runCli({"show"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("The broadcast leaves by:\n  no card: it leaves by the default route only"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("lo               127.0.0.1/8        loopback"), std::string::npos) << r.out;
  // The host query's failure is a notice on the standard error, as the dialog's box.
  EXPECT_NE(r.err.find("Arkelune: Call to GetAdaptersInfo failed."), std::string::npos) << r.err;
}

TEST_F(PrivateNetworkTest, ConfigureTimesOutWithoutSpinning) {
  const CliResult r = runCli({"configure", "--licence", "AB12", "--address", "10.77.0.50", "--mask", "255.255.255.0",
                              "--gateway", "10.77.0.1", "--dns", "10.77.0.1", "--timeout", "1", "--json"});
  EXPECT_EQ(r.exit, 35) << r.err;
  EXPECT_EQ(jsonValue(r.out, "d[\"verdict\"] + \" \" + str(d[\"broadcasts\"])"), "timed-out 1") << r.out;
}

}  // namespace
