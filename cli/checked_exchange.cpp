/*
 * Wraps one exchange with three things: the broadcast restricted to the chosen cards, a check of
 * whether another device already answers at the box address, and counts of datagrams per card and
 * of accepted connections. It then turns that record into JSON members, a refusal verdict or a
 * time-out report. runCheckedExchange reads the address from BoxSettings, so the values must be
 * captured there before it is called. Under --strict the address check is waited on before
 * anything is sent; otherwise it runs beside the exchange and is read afterwards.
 */
#include "platform/net/broadcast_sources.h"
#include "cli/checked_exchange.h"

#include "cli/card_sockets.h"
#include "diagnosis/doctor_report.h"
#include "platform/probe/doctor_findings.h"
#include "cli/exit_codes.h"
#include "diagnosis/json.h"
#include "settings/dotted_quad.h"

namespace cli {

// With no --interface there is nothing to check, so the card list is not fetched. Otherwise this
// is checkChosenCards' message, or "" when every name is an up broadcast card.
std::string chosenCardsProblem(const CliArgs& args) {
  if (args.interfaces.empty()) return {};
  return checkChosenCards(args.interfaces, net::systemNetworkCards()).value_or(std::string());
}

CheckedOutcome runCheckedExchange(const CliArgs& args, Context& context, const ExchangeOptions& options,
                                  const AddressProbe& probe) {
  CheckedOutcome checked;
  const std::uint32_t address = parseDottedQuad(BoxSettings.boxIp);
  CardSockets sockets(context.sockets, args.interfaces, [] { return net::systemNetworkCards(); });
  // The check is given the card that cardForAddress picks for the address, among the chosen cards
  // or among all of them when none are chosen.
  AddressCheck check(address, cardForAddress(address, net::systemNetworkCards(), args.interfaces), probe);
  // Under --strict the answer is taken before the exchange starts. When there is a holder, the
  // result is a refusal with the outcome left default and nothing sent.
  if (args.strict) {
    const AddressCheckResult answer = check.result();
    checked.addressInUse = answer.holder;
    checked.addressCheckFinished = answer.finished;
    if (checked.addressInUse) {
      checked.refused = true;
      return checked;
    }
  }
  checked.outcome = runExchange(BoxSettings, sockets, options, context.interruption);
  // Without --strict the check's answer is gathered only after the exchange ends, so it never
  // delays the first broadcast.
  if (!args.strict) {
    const AddressCheckResult answer = check.resultAfterExchange();
    checked.addressInUse = answer.holder;
    checked.addressCheckFinished = answer.finished;
  }
  checked.datagramsPerCard = sockets.datagramsPerCard();
  checked.accepted = sockets.accepted();
  return checked;
}

Verdict addressInUseVerdict(const AddressHolder& holder) {
  return {"address-in-use",
          EXIT_ADDRESS_IN_USE,
          std::nullopt,
          std::nullopt,
          addressInUseText(BoxSettings.boxIp, holder) + ": nothing was sent (--strict)",
          false,
          0,
          0};
}

std::string checkedJsonMembers(const CheckedOutcome& checked) {
  std::string used = "[";
  // Only cards that carried at least one datagram are listed, and a comma goes in only once the
  // text holds more than "[". For example, eth0 3, wlan0 0, eth1 1 gives ["eth0","eth1"].
  for (const auto& [card, count] : checked.datagramsPerCard)
    if (count > 0) used += (used.size() > 1 ? "," : "") + diagnosis::jsonString(card);
  std::string text = "\"cards_used\":" + used +
                     "],\"address_check_finished\":" + (checked.addressCheckFinished ? "true" : "false") +
                     ",\"address_in_use\":";
  // JSON null when no device holds the address; otherwise an object with the holder's mac and
  // card.
  if (!checked.addressInUse) return text + "null";
  diagnosis::JsonObject holder;
  holder.add("mac", checked.addressInUse->mac).add("card", checked.addressInUse->card);
  return text + holder.text();
}

std::string timeOutReport(const CheckedOutcome& checked) {
  std::string text = "What nestiq-cli saw:\nDatagrams sent:";
  if (checked.datagramsPerCard.empty()) text += " none";
  for (const auto& [card, count] : checked.datagramsPerCard) text += " " + card + " " + std::to_string(count) + ",";
  // Drops the comma after the last pair, so " eth0 3, default route 1," becomes " eth0 3, default
  // route 1". After " none" there is no comma to drop.
  if (text.back() == ',') text.pop_back();
  text += "\nConnections to TCP 9999: " + std::to_string(checked.accepted) +
          (checked.accepted == 0 ? " (nothing reached this PC's port 9999)\n" : "\n");
  // Findings are gathered now, so they describe the PC as it is after the time-out.
  const diagnosis::DoctorFindings findings = ::gatherDoctorFindings();
  text += diagnosis::doctorSummary(findings);
  for (const std::string& problem : diagnosis::doctorProblems(findings)) text += "Problem: " + problem + "\n";
  return text;
}

}  // namespace cli
