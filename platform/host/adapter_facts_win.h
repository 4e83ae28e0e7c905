#pragma once
// What IP Helper says of each adapter that ranks it for the form, by its
// interface index (IP_ADAPTER_INFO::Index, IP_ADAPTER_ADDRESSES::IfIndex).
#include <map>

#include "settings/adapter_rank.h"

std::map<unsigned long, AdapterFacts> adapterFactsByIndex();
