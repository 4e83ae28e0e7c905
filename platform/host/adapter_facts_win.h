#pragma once
// What IP Helper says of each adapter that ranks it for the form, by its
// interface index (IP_ADAPTER_INFO::Index, IP_ADAPTER_ADDRESSES::IfIndex).
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "settings/adapter_rank.h"

std::map<unsigned long, AdapterFacts> adapterFactsByIndex();

// IP Helper's IPv4 adapter records (GetAdaptersAddresses with flags), in a
// buffer grown until they fit; an empty buffer when there is no adapter,
// nullopt when the call fails.
std::optional<std::vector<std::byte>> adapterAddresses(unsigned long flags);
