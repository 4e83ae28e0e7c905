#pragma once
// The values of one box as typed on the command line or in a batch row, made
// into the dialog's form: what is left out takes the dialog's pre-fill.
#include <optional>
#include <string>
#include <variant>

#include "form/prefill.h"
#include "form/form_capture.h"
#include "form/launch_validation.h"

namespace cli {

struct BoxValues {
  std::string licence;  // UTF-8
  // Dotted quads; "" is a blank input, nullopt takes the pre-fill.
  std::optional<std::string> address, mask, gateway, dns;
};

struct PreparedForm {
  LaunchForm form;      // for the seven rules
  FormCapture capture;  // what a passing form writes into the record
};

// "A.B.C.D", each a decimal number 0 to 255; nullopt for anything else.
std::optional<AddressFields> parseAddressText(const std::string& text);

// The form, or an English description of the value that is no address.
std::variant<PreparedForm, std::string> prepareForm(const BoxValues& values, const PrefillValues& prefill);

}  // namespace cli
