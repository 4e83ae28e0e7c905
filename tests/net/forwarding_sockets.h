#pragma once
#include "exchange/forwarding_sockets.h"
