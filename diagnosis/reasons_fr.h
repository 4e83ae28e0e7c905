#pragma once
// The firewall's reasons (FirewallJudgement::why) in French, for the
// dialog's diagnosis: plain text in, plain text out.
#include <optional>
#include <string>

namespace diagnosis {

// why in French when every part of it is a reason doctor writes itself; the
// names it quotes (rules, chains, cards, programs) and a tool's own message
// stay as they are. nullopt when some part is not one of doctor's reasons.
std::optional<std::string> reasonInFrench(const std::string& why);

}  // namespace diagnosis
