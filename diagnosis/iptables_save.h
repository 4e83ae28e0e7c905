#pragma once
// Reads the text of iptables-save (iptables-nft-save, iptables-legacy-save)
// into the rule set model, so that the judge runs iptables rules as it runs
// nftables ones. nft's JSON shows an iptables-nft match only by its name; the
// save text gives every match and target.
#include <optional>
#include <string>
#include <string_view>

#include "diagnosis/nft_model.h"

namespace ipt {

// The tables of text as chains of family ip, marked as written by tool.
// Built-in chains get the hooks and priorities iptables gives them. What is
// not understood is kept as an unjudged match or an opaque statement.
// nullopt with the reason when the text is not iptables-save's.
std::optional<nft::Ruleset> parseSave(std::string_view text, const std::string& tool, std::string& error);

// Whether nft lists a table that iptables-nft manages (family ip, one of
// filter, nat, mangle, raw, security): its rules are best read from the text.
bool listsIptablesTables(const nft::Ruleset& ruleset);

// ruleset with each of its iptables-nft tables replaced by the same table as
// iptables-nft-save printed it. The hooks and priorities of nft's listing
// are kept; a table the text does not hold is left as nft listed it.
nft::Ruleset withSavedTables(const nft::Ruleset& ruleset, const nft::Ruleset& saved);

}  // namespace ipt
