#pragma once
// Reads the host's firewall: the nftables rule set (the one iptables-nft,
// ufw and firewalld all end up in) by running `nft -j list ruleset`, the
// tables iptables-nft manages from `iptables-nft-save`, and legacy
// iptables, which nft cannot see, from `iptables-legacy-save`.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/firewall_judge.h"

struct RulesetReadLimits {
  // The programs; "" finds each in the usual sbin folders, then PATH.
  std::string nft;
  std::string iptablesNftSave;
  std::string iptablesLegacySave;
  std::string legacyTableNames = "/proc/net/ip_tables_names";
  std::chrono::milliseconds timeLimit{1500};
  std::size_t outputLimit = 16u << 20;  // bytes of JSON; more is refused, not cut
};

// Read, NoRuleset (nothing loaded: every packet passes), or Failed with a
// reason a user can act on (nft not installed, not allowed without root,
// timed out, output not understood).
RulesetReading readRuleset(const RulesetReadLimits& limits = {});

// This namespace's legacy iptables tables, when it has any (nullopt when
// none): Read, or Failed with the reason (never NoRuleset: a table that
// cannot be read is never taken as open).
std::optional<RulesetReading> readLegacyIptables(const RulesetReadLimits& limits = {});

// Every rule set a packet meets here: nftables, then legacy iptables if any.
std::vector<RulesetReading> readFirewall(const RulesetReadLimits& limits = {});
