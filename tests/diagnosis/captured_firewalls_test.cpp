// The judge on what real front ends (ufw, firewalld, iptables scripts, legacy
// iptables) left in the kernel, each beside what really got through: both
// captured by firewalls/capture on a private LAN. No root needed here.
#include <gtest/gtest.h>

#include "tests/diagnosis/captured_firewalls.h"

namespace {

class CapturedFirewall : public testing::TestWithParam<std::string> {};

// Each captured set-up is judged as it really behaved: never unknown, never
// the other answer.
TEST_P(CapturedFirewall, JudgedAsTheTruthProbeFound) {
  const std::string& name = GetParam();
  const std::vector<RulesetReading> readings = captured::readings(name);
  const auto truth = captured::truth(name);
  ASSERT_EQ(truth.size(), 2u) << captured::file(name, "truth");
  const FirewallJudgement in = judgeFirewall(readings, boxAnswerPacket(captured::card(name)));
  const FirewallJudgement out = judgeFirewall(readings, broadcastPacket(captured::card(name)));
  EXPECT_EQ(firewallAnswerName(in.answer), truth.at("inbound")) << "inbound: " << in.why;
  EXPECT_EQ(firewallAnswerName(out.answer), truth.at("outbound")) << "outbound: " << out.why;
}

INSTANTIATE_TEST_SUITE_P(Captured, CapturedFirewall, testing::ValuesIn(captured::names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
