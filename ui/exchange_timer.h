#pragma once
// The overall time limit of one exchange, armed at Launch on the main
// dialog (and kept by the command line the same way).
inline constexpr unsigned EXCHANGE_TIMER_ID = 1;
inline constexpr unsigned EXCHANGE_TIMEOUT_MS = 120000;  // two minutes
