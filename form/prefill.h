#pragma once
// The values the form starts from, taken from the PC's own settings.
#include <cstdint>

#include "settings/box_settings.h"

struct PrefillValues {
  std::uint32_t boxIp;  // host address AND host mask: the host's network
  std::uint32_t mask;
  std::uint32_t gateway;
  std::uint32_t dns;
};
PrefillValues prefillValues(const BoxSettingsRecord& settings);
