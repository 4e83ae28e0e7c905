// The judge on what real front ends (ufw, firewalld, iptables scripts, legacy
// iptables) left in the kernel, each beside what really got through: both
// captured by firewalls/capture on a private LAN. No root needed here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "diagnosis/firewall_judge.h"
#include "diagnosis/iptables_save.h"
#include "diagnosis/nft_json.h"

namespace {

const std::filesystem::path kCaptured = FIREWALLS;

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The readings doctor makes of the host: nft's listing with the tables of
// iptables-nft as iptables-nft-save prints them, and legacy iptables.
std::vector<RulesetReading> readingsOf(const std::filesystem::path& dir) {
  std::vector<RulesetReading> readings(1);
  std::string error;
  auto ruleset = nft::parseRulesetJson(slurp(dir / "nft.json"), error);
  EXPECT_TRUE(ruleset) << dir << ": " << error;
  if (!ruleset) return readings;
  if (std::filesystem::exists(dir / "iptables-nft-save")) {
    auto saved = ipt::parseSave(slurp(dir / "iptables-nft-save"), "iptables-nft", error);
    EXPECT_TRUE(saved) << dir << ": " << error;
    if (saved) ruleset = ipt::withSavedTables(*ruleset, *saved);
  }
  readings[0].state = ruleset->chains.empty() ? RulesetReading::State::NoRuleset : RulesetReading::State::Read;
  readings[0].ruleset = *ruleset;
  if (std::filesystem::exists(dir / "iptables-legacy-save")) {
    auto legacy = ipt::parseSave(slurp(dir / "iptables-legacy-save"), "iptables-legacy", error);
    EXPECT_TRUE(legacy) << dir << ": " << error;
    RulesetReading r;
    r.state = RulesetReading::State::Read;
    if (legacy) r.ruleset = *legacy;
    readings.push_back(r);
  }
  return readings;
}

// "inbound blocked\noutbound open\n" -> {inbound: blocked, outbound: open}
std::map<std::string, std::string> truthOf(const std::filesystem::path& dir) {
  std::map<std::string, std::string> truth;
  std::istringstream in(slurp(dir / "truth"));
  for (std::string direction, answer; in >> direction >> answer;) truth[direction] = answer;
  return truth;
}

std::vector<std::string> capturedCases() {
  std::vector<std::string> cases;
  for (const auto& entry : std::filesystem::directory_iterator(kCaptured))
    if (entry.is_directory()) cases.push_back(entry.path().filename().string());
  std::sort(cases.begin(), cases.end());
  return cases;
}

class CapturedFirewall : public testing::TestWithParam<std::string> {};

// Each captured set-up is judged as it really behaved: never unknown, never
// the other answer.
TEST_P(CapturedFirewall, JudgedAsTheTruthProbeFound) {
  const std::filesystem::path dir = kCaptured / GetParam();
  const std::vector<RulesetReading> readings = readingsOf(dir);
  std::string card = slurp(dir / "card");
  card.erase(card.find_last_not_of("\n ") + 1);
  const auto truth = truthOf(dir);
  ASSERT_EQ(truth.size(), 2u) << slurp(dir / "truth");
  const FirewallJudgement in = judgeFirewall(readings, boxAnswerPacket(card));
  const FirewallJudgement out = judgeFirewall(readings, broadcastPacket(card));
  EXPECT_EQ(firewallAnswerName(in.answer), truth.at("inbound")) << "inbound: " << in.why;
  EXPECT_EQ(firewallAnswerName(out.answer), truth.at("outbound")) << "outbound: " << out.why;
}

INSTANTIATE_TEST_SUITE_P(Captured, CapturedFirewall, testing::ValuesIn(capturedCases()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
