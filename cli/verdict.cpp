/*
 * Turns an exchange outcome, or a form rule that failed, into a Verdict. Turns a Verdict into its
 * JSON object. The outcome form of verdictOf starts from an interrupted verdict and overwrites it
 * once the outcome carries a status. verdictJson reads the settings only when values were sent.
 */
#include "cli/verdict.h"

#include "cli/exit_codes.h"
#include "diagnosis/json.h"
#include "exchange/reply_classifier.h"
#include "form/outcome_texts.h"
#include "form/status_table.h"
#include "form/windows1252.h"

namespace cli {

Verdict verdictOf(const ExchangeOutcome& outcome, const BoxSettingsRecord& settings) {
  // These defaults describe a cancelled exchange and stay when the outcome has no status. Seconds
  // and broadcasts always come from the outcome.
  Verdict v{"interrupted",
            EXIT_INTERRUPTED,
            std::nullopt,
            std::nullopt,
            "interrupted: exchange cancelled",
            true,
            std::chrono::duration<double>(outcome.elapsed).count(),
            outcome.broadcasts};
  // sent follows the broadcast count, so an exchange interrupted after one broadcast still reports
  // its values as sent.
  v.sent = outcome.broadcasts > 0;
  if (!outcome.status) return v;
  const ExchangeStatus status = *outcome.status;
  v.name = verdictName(status);
  v.exitCode = exitCodeOf(status);
  v.status = status;
  // The message is the first of these that applies: the configured summary, the set-up notice,
  // then the status table's text.
  if (status == StatusConfigured) {
    v.message = configuredSummary(settings);
  } else if (!outcome.setUpNotice.empty()) {
    v.message = outcome.setUpNotice;
  } else if (const auto message = statusMessage(status)) {
    v.message = message->text;
  }
  return v;
}

Verdict verdictOf(const ValidationFailure& failure) {
  // A rule failure sent nothing and took no time. The rule number is the failure's check,
  // converted to int.
  return {"rule-failed", EXIT_RULE, std::nullopt, static_cast<int>(failure.check), failure.message, false, 0, 0};
}

std::string verdictJson(const Verdict& v, const BoxSettingsRecord& settings, const std::string& extra) {
  diagnosis::JsonObject o;
  o.add("verdict", v.name).add("exit", static_cast<long long>(v.exitCode));
  // Status and token are both present or both null, so every object has the same keys.
  if (v.status) {
    o.add("status", static_cast<long long>(*v.status)).add("token", replyToken(*v.status));
  } else {
    o.addNull("status").addNull("token");
  }
  if (v.rule)
    o.add("rule", static_cast<long long>(*v.rule));
  else
    o.addNull("rule");
  o.add("message", v.message);
  if (v.sent) {
    diagnosis::JsonObject sent;
    // The licence is converted from Windows-1252 to UTF-8 for JSON. The address fields go in as
    // the settings hold them.
    sent.add("licence", windows1252ToUtf8(settings.licence))
        .add("address", settings.boxIp)
        .add("mask", settings.mask)
        .add("gateway", settings.gateway)
        .add("dns", settings.dns);
    o.addRaw("sent", sent.text());
  } else {
    o.addNull("sent");
  }
  o.addSeconds("elapsed", v.seconds).add("broadcasts", static_cast<long long>(v.broadcasts));
  std::string text = o.text();
  // extra goes in just before the object's last character, which must be its closing brace.
  // "\"row\":3" turns ...,"broadcasts":1} into ...,"broadcasts":1,"row":3}.
  if (!extra.empty()) text.insert(text.size() - 1, "," + extra);
  return text;
}

}  // namespace cli
