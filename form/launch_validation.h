#pragma once
// The seven checks of a Launch, in their order.
#include <cstdint>
#include <optional>
#include <string>

#include "settings/box_settings.h"

struct AddressInputState {
  bool blank = true;        // all four fields empty
  std::uint32_t value = 0;  // empty fields as 0
};

struct LaunchForm {
  std::string licence;  // as saved from the edit box
  AddressInputState boxIp, mask, gateway, dns;
};

// The seven checks, in the order they run; each number is the one nestiq-cli
// reports as "rule".
enum class LaunchCheck {
  LicenceGiven = 1,
  AddressGiven = 2,
  MaskGiven = 3,
  GatewayGiven = 4,
  DnsGiven = 5,
  AddressIsNotThePcs = 6,
  AddressHasAHostPart = 7,
};

struct ValidationFailure {
  LaunchCheck check;
  const char* message;  // UTF-8, shown under "Erreur"
  int focusControl;     // control id that gets the focus
};

std::optional<ValidationFailure> validateLaunchForm(const LaunchForm& form, const BoxSettingsRecord& settings);
