#pragma once
// What nestiq-cli's exit status means. A verdict of the box keeps the
// number of its status (31 = the DNS server was refused); a success is 0.
#include <optional>

#include "exchange/exchange_status.h"

namespace cli {

inline constexpr int EXIT_CONFIGURED = 0;
inline constexpr int EXIT_SOCKETS = StatusSocketsUnavailable;  // 20: also port 9999 taken
inline constexpr int EXIT_RULE = 40;                           // one of the form's seven rules failed
inline constexpr int EXIT_BATCH_FAILED = 41;                   // a batch with a row not configured
inline constexpr int EXIT_ADDRESS_IN_USE = 42;                 // --strict: another device answers at the box address
inline constexpr int EXIT_USAGE = 64;
inline constexpr int EXIT_NOT_CSV = 65;
inline constexpr int EXIT_NO_INPUT = 66;
inline constexpr int EXIT_CANNOT_WRITE = 73;
inline constexpr int EXIT_INTERRUPTED = 130;

// The exit status of an exchange that ended with status.
int exitCodeOf(ExchangeStatus status);

// A short English name of the outcome ("configured", "bad-dns", "timed-out"...).
const char* verdictName(ExchangeStatus status);

// The table as --help and the man page show it, one "CODE  meaning" per line.
const char* exitCodeTable();

}  // namespace cli
