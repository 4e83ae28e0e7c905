#pragma once
// The host query of this platform (IP Helper, or netlink and the resolver's
// files on Linux).
#include "settings/host_query.h"

// Alive for the whole process.
HostQuery& systemHostQuery();
