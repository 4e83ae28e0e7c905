/*
 * Maps a box's reply text to a status and a status back to its reply text, both through a single
 * shared token table.
 */
#include "exchange/reply_classifier.h"

#include <cstring>

namespace {
struct Token {
  const char* text;
  ExchangeStatus status;
};
constexpr Token kTokens[] = {
    {"CONFIG_OK", StatusConfigured},
    {"CONFIG_BAD_DNS", StatusBadDns},
    {"CONFIG_BAD_GATEWAY", StatusBadGateway},
    {"CONFIG_BAD_LICENCE", StatusBadLicence},
    {"CONFIG_BAD_FIREWALL", StatusFirewallBlocked},
    {"CONFIG_BAD_USER", StatusAuthFailed},
};
}  // namespace

ExchangeStatus classifyReply(const char* reply) {
  // A null reply is ranked like any unknown reply.
  if (reply == nullptr) return StatusSettingsRejected;
  for (const Token& token : kTokens)
    if (std::strcmp(reply, token.text) == 0) return token.status;
  return StatusSettingsRejected;
}

// The first entry with this status wins; a status missing from the table yields nullptr.
const char* replyToken(ExchangeStatus status) {
  for (const Token& token : kTokens)
    if (token.status == status) return token.text;
  return nullptr;
}
