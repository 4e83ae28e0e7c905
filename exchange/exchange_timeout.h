#pragma once
// The overall time limit of one exchange, whatever front end runs it.
inline constexpr unsigned EXCHANGE_TIMEOUT_MS = 120000;  // two minutes
