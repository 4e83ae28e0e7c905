#pragma once
// One exchange of configure or a batch row with what nestiq-cli adds around
// it: the chosen cards only, the box address checked, what went out counted.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/address_check.h"
#include "cli/commands.h"
#include "cli/verdict.h"

namespace cli {

struct CheckedOutcome {
  ExchangeOutcome outcome;
  bool refused = false;  // --strict and the address is taken: nothing was sent
  std::optional<AddressHolder> addressInUse;
  bool addressCheckFinished = false;  // false: no answer within its bound, free or slow
  std::vector<std::pair<std::string, unsigned>> datagramsPerCard;
  unsigned accepted = 0;  // connections to TCP 9999
};

// The usage error of --interface names that are not up broadcast cards, or "".
std::string chosenCardsProblem(const CliArgs& args);

// Runs the exchange with the values already in BoxSettings, the address
// checked beside it by probe.
CheckedOutcome runCheckedExchange(const CliArgs& args, Context& context, const ExchangeOptions& options,
                                  const AddressProbe& probe = probeBoxAddress);

// --strict refused: another device answers at the box address.
Verdict addressInUseVerdict(const AddressHolder& holder);

// Members for --json: "cards_used" and "address_in_use".
std::string checkedJsonMembers(const CheckedOutcome& checked);

// A time-out's account: the datagrams per card, the box's calls, what doctor finds now.
std::string timeOutReport(const CheckedOutcome& checked);

}  // namespace cli
