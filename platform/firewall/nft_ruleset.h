#pragma once
// Reads the host's nftables rule set (the one iptables-nft, ufw and
// firewalld all end up in) by running `nft -j list ruleset`.
#include <chrono>
#include <cstddef>
#include <string>

#include "diagnosis/firewall_judge.h"

struct RulesetReadLimits {
  std::string nft;  // the program; "" finds nft in the usual sbin folders, then PATH
  std::chrono::milliseconds timeLimit{1500};
  std::size_t outputLimit = 16u << 20;  // bytes of JSON; more is refused, not cut
};

// Read, NoRuleset (nothing loaded: every packet passes), or Failed with a
// reason a user can act on (nft not installed, not allowed without root,
// timed out, output not understood).
RulesetReading readRuleset(const RulesetReadLimits& limits = {});
