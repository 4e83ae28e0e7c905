// classifyReply on whatever one receive can bring, in the worker's buffer,
// checked by what must hold of any verdict rather than by a second copy of
// the token table: a verdict other than 30 comes from one exact token, and
// any change to that token (a byte more, a byte less, a byte changed) is 30.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "exchange/exchange_status.h"
#include "exchange/reply_classifier.h"
#include "fuzz/fuzz_check.h"

namespace {

bool isVerdict(ExchangeStatus s) {
  switch (s) {
    case StatusConfigured:
    case StatusSettingsRejected:
    case StatusBadDns:
    case StatusBadGateway:
    case StatusBadLicence:
    case StatusFirewallBlocked:
    case StatusAuthFailed:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // As the worker holds it: at most 1023 bytes and a zero byte after them,
  // in a buffer of exactly 1024 bytes.
  const std::size_t received = size < REPLY_BUFFER_SIZE - 1 ? size : REPLY_BUFFER_SIZE - 1;
  auto buffer = std::make_unique<char[]>(REPLY_BUFFER_SIZE);
  std::memcpy(buffer.get(), data, received);
  buffer[received] = '\0';

  const ExchangeStatus status = classifyReply(buffer.get());
  FUZZ_CHECK(isVerdict(status));
  if (status == StatusSettingsRejected) return 0;
  // A verdict of the box: the reply is exactly its token, nothing around it.
  const char* token = replyToken(status);
  FUZZ_CHECK(token != nullptr);
  FUZZ_CHECK(std::strcmp(buffer.get(), token) == 0);
  const std::string exact(token);
  FUZZ_CHECK(classifyReply((exact + "\n").c_str()) == StatusSettingsRejected);
  FUZZ_CHECK(classifyReply((" " + exact).c_str()) == StatusSettingsRejected);
  FUZZ_CHECK(classifyReply(exact.substr(0, exact.size() - 1).c_str()) == StatusSettingsRejected);
  for (std::size_t i = 0; i < exact.size(); ++i) {
    std::string changed = exact;
    changed[i] = static_cast<char>(changed[i] ^ 0x20);  // case, or another character
    FUZZ_CHECK(classifyReply(changed.c_str()) == StatusSettingsRejected);
  }
  return 0;
}
