#pragma once
#include "platform/net/forwarding_sockets.h"
