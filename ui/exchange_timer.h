#pragma once
// The main dialog's timer for the overall time limit, armed at Launch.
#include "exchange/exchange_timeout.h"

inline constexpr unsigned EXCHANGE_TIMER_ID = 1;
