#pragma once
// Start-up: the host's DNS server, address, mask and gateway into the
// settings record, with a notice for each query that fails.
#include <cstdint>

#include "settings/host_query.h"
#include "settings/box_settings.h"

// One FIXED_INFO record: the first network-parameters buffer.
inline constexpr std::uint32_t NETWORK_PARAMS_FIRST_SIZE = 584;

// The platform's query (systemHostQuery) is handed in by the application's
// start-up, so that this stays plain logic.
void discoverHostNetwork(HostQuery& query, BoxSettingsRecord& record);
