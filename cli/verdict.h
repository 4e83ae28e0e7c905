#pragma once
// How one box's attempt ended, in the words of the dialog's tables, with its
// exit status and its JSON form.
#include <optional>
#include <string>

#include "cli/cli_exchange.h"
#include "settings/box_settings.h"
#include "form/launch_validation.h"

namespace cli {

struct Verdict {
  const char* name;  // "configured", "bad-dns", "rule-failed", "interrupted", ...
  int exitCode;
  std::optional<ExchangeStatus> status;
  std::optional<int> rule;
  std::string message;  // UTF-8, the dialog's own text
  bool sent = false;    // the values went out (an exchange ran)
  double seconds = 0;
  unsigned broadcasts = 0;
};

Verdict verdictOf(const ExchangeOutcome& outcome, const BoxSettingsRecord& settings);
Verdict verdictOf(const ValidationFailure& failure);

// The JSON object of a verdict, with the values sent (from settings) when
// values went out; extra members (already "name":value) are added last.
std::string verdictJson(const Verdict& verdict, const BoxSettingsRecord& settings, const std::string& extra = {});

}  // namespace cli
