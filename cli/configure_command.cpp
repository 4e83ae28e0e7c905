/*
 * Runs the configure command, and each step can end it with an exit status. The chosen cards are
 * checked, the options are merged with the dialog's starting values and validated by the launch
 * rules, and the values are captured into BoxSettings. Then one checked exchange runs. Its verdict
 * picks the exit status and the output: JSON on stdout under --json, the success message on
 * stdout, any other message on stderr, and the time-out report after a time-out.
 */
#include <cstdio>
#include <variant>

#include "cli/checked_exchange.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/verdict.h"
#include "diagnosis/json.h"
#include "cli/text_output.h"
#include "platform/shell/shell.h"
#include "platform/shell/desktop_shortcut.h"
#include "form/outcome_texts.h"
#include "form/status_table.h"

namespace cli {

int runConfigure(const CliArgs& args, Context& context) {
  // The cards are checked before the form, so a bad --interface is the usage error reported even
  // when the box values are also bad.
  if (const std::string problem = chosenCardsProblem(args); !problem.empty()) {
    print(stderr, "nestiq-cli: %s\n", problem.c_str());
    return EXIT_USAGE;
  }
  // Options left out take the values that prefillValues derives from BoxSettings.
  const auto prepared = prepareForm(args.values, prefillValues(BoxSettings));
  if (const auto* problem = std::get_if<std::string>(&prepared)) {
    print(stderr, "nestiq-cli: %s\n", problem->c_str());
    return EXIT_USAGE;
  }
  const PreparedForm& form = std::get<PreparedForm>(prepared);
  // A failed rule is written to stderr with its number and message; under --json its verdict JSON
  // goes to stdout first.
  if (const auto failure = validateLaunchForm(form.form, BoxSettings)) {
    const Verdict verdict = verdictOf(*failure);
    if (args.json) print(stdout, "%s\n", verdictJson(verdict, BoxSettings).c_str());
    print(stderr, "%s (rule %d): %s\n", ERROR_CAPTION, static_cast<int>(failure->check), failure->message);
    return verdict.exitCode;
  }
  // Must come before the exchange, since runCheckedExchange and runExchange read the values from
  // BoxSettings.
  captureForm(form.capture, BoxSettings);

  ExchangeOptions options;
  // A zero timeout means none was given, so the default of ExchangeOptions stays.
  if (args.timeout.count() > 0) options.timeout = args.timeout;
  options.progress = context.progress;
  const CheckedOutcome checked = runCheckedExchange(args, context, options);
  // refused is only set together with addressInUse, so the holder below is present.
  if (checked.refused) {
    const Verdict verdict = addressInUseVerdict(*checked.addressInUse);
    if (args.json) print(stdout, "%s\n", verdictJson(verdict, BoxSettings, checkedJsonMembers(checked)).c_str());
    print(stderr, "nestiq-cli: %s\n", verdict.message.c_str());
    return verdict.exitCode;
  }
  const Verdict verdict = verdictOf(checked.outcome, BoxSettings);

  std::string extra = checkedJsonMembers(checked);
  // The shortcut and the browser are used only after success, and their results join the JSON
  // members.
  if (verdict.status == StatusConfigured) {
    // What the success dialog's two boxes do, in the same order.
    if (args.shortcut) {
      const bool written = writeDesktopShortcut(BoxSettings.boxIp);
      if (!written) print(stderr, "nestiq-cli: the desktop shortcut could not be written\n");
      extra += ",\"shortcut\":" + std::string(written ? "true" : "false");
    }
    if (args.open) {
      shellOpen(adminPageAddress(BoxSettings.boxIp).c_str(), nullptr, nullptr);
      extra += ",\"opened\":" + diagnosis::jsonString(adminPageAddress(BoxSettings.boxIp));
    }
  }
  if (args.json) {
    print(stdout, "%s\n", verdictJson(verdict, BoxSettings, extra).c_str());
  } else if (verdict.status == StatusConfigured) {
    print(stdout, "%s\n", verdict.message.c_str());
  } else {
    print(stderr, "%s\n", verdict.message.c_str());
  }
  if (verdict.status == StatusTimedOut) writeText(stderr, timeOutReport(checked).c_str());
  std::fflush(stdout);
  return verdict.exitCode;
}

}  // namespace cli
