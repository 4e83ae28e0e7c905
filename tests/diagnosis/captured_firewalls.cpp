/*
 * Loads the captured firewall set-ups from the subfolders of FIREWALLS, each read as plain files.
 * `readings` parses nft.json, and when iptables-nft-save has text it overlays those tables on the
 * nft rule set. When iptables-legacy-save has text, that is appended as a second reading. `card`
 * and `truth` read the interface name and the probed outcomes. Parse failures become gtest
 * failures instead of exceptions, so one bad set-up does not stop the others.
 */
#include "tests/diagnosis/captured_firewalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "diagnosis/iptables_save.h"
#include "diagnosis/nft_json.h"

namespace captured {

std::filesystem::path folder(const std::string& name) { return std::filesystem::path(FIREWALLS) / name; }

// Subfolders are sorted so the set-ups always come in the same order, whatever order the directory
// lists them in.
std::vector<std::string> names() {
  std::vector<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(FIREWALLS))
    if (entry.is_directory()) all.push_back(entry.path().filename().string());
  std::sort(all.begin(), all.end());
  return all;
}

std::string file(const std::string& name, const std::string& file) {
  std::ifstream in(folder(name) / file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first reading always exists and stays default-constructed if nft.json fails to parse. It is
// marked NoRuleset when the merged rule set has no chains.
std::vector<RulesetReading> readings(const std::string& name) {
  std::vector<RulesetReading> out(1);
  std::string error;
  auto ruleset = nft::parseRulesetJson(file(name, "nft.json"), error);
  EXPECT_TRUE(ruleset) << name << ": " << error;
  if (!ruleset) return out;
  if (const std::string text = file(name, "iptables-nft-save"); !text.empty()) {
    auto saved = ipt::parseSave(text, "iptables-nft", error);
    EXPECT_TRUE(saved) << name << ": " << error;
    if (saved) ruleset = ipt::withSavedTables(*ruleset, *saved);
  }
  out[0].state = ruleset->chains.empty() ? RulesetReading::State::NoRuleset : RulesetReading::State::Read;
  out[0].ruleset = *ruleset;
  if (const std::string text = file(name, "iptables-legacy-save"); !text.empty()) {
    auto legacy = ipt::parseSave(text, "iptables-legacy", error);
    EXPECT_TRUE(legacy) << name << ": " << error;
    RulesetReading r;
    r.state = RulesetReading::State::Read;
    if (legacy) r.ruleset = *legacy;
    out.push_back(r);
  }
  return out;
}

std::string card(const std::string& name) {
  std::string c = file(name, "card");
  // Trailing newlines and spaces are cut. For a file that is all whitespace, find_last_not_of
  // gives npos, and npos + 1 is 0, so everything is erased.
  c.erase(c.find_last_not_of("\n ") + 1);
  return c;
}

std::map<std::string, std::string> truth(const std::string& name) {
  std::map<std::string, std::string> t;
  std::istringstream in(file(name, "truth"));
  // Reads whitespace-separated pairs until one is incomplete. A later pair for the same direction
  // overwrites an earlier one.
  for (std::string direction, answer; in >> direction >> answer;) t[direction] = answer;
  return t;
}

}  // namespace captured
