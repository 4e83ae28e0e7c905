#pragma once
// What kind of network card an interface is, from what the kernel says of
// it. Plain code: the caller reads the kernel.
#include "settings/adapter_list.h"

enum class CardKind { Ethernet, Wifi, Bridge, Virtual, Tunnel, Loopback, Other };

const char* cardKindName(CardKind kind);  // ethernet, wifi, bridge, virtual, tunnel, loopback, other

// wireless: the kernel lists it as an 802.11 card; hasDevice: it sits on a
// bus device (a real card), not made in software.
CardKind cardKindOf(const InterfaceInfo& link, bool wireless, bool hasDevice);
