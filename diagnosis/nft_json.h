#pragma once
// Reads the JSON that `nft -j list ruleset` prints into the rule set model.
#include <optional>
#include <string>
#include <string_view>

#include "diagnosis/nft_model.h"

namespace nft {

// The rule set, or nullopt with the reason in error (not JSON, not the
// shape nft prints). Unknown objects and expressions are kept as Other or
// opaque, never refused: a newer nft must not turn a rule set unreadable.
std::optional<Ruleset> parseRulesetJson(std::string_view json, std::string& error);

}  // namespace nft
