/*
 * Turns the typed address texts into the two shapes the launch needs: the input states that the
 * launch rules read, and the byte fields captured into the record. Each of the four addresses is
 * resolved on its own, by absence, blankness or a strict dotted-quad parse, and the first one that
 * fails stops the preparation with a message that names it.
 */
#include "cli/box_form.h"

#include "form/windows1252.h"

namespace cli {

namespace {

// Most significant byte first: 0x0A4D0032 gives {10, 77, 0, 50}.
AddressFields fieldsOf(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

struct Input {
  AddressInputState state;
  AddressFields fields{};
};

std::optional<Input> inputOf(const std::optional<std::string>& text, std::uint32_t prefill) {
  // Absent text takes the pre-fill, empty text is a blank input with value 0 and zero fields, and
  // any other text must parse.
  if (!text) return Input{{false, prefill}, fieldsOf(prefill)};
  if (text->empty()) return Input{{true, 0}, {}};
  const auto fields = parseAddressText(*text);
  if (!fields) return std::nullopt;
  return Input{{false, addressValue(*fields)}, *fields};
}

}  // namespace

std::optional<AddressFields> parseAddressText(const std::string& text) {
  AddressFields fields{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    unsigned value = 0;
    std::size_t digits = 0;
    // Reading stops at a fourth digit, so "0001" is refused below by the digit count and a long
    // run of digits cannot grow value past 9999; three digits with leading zeros, as in "010",
    // pass.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
    fields[i] = static_cast<std::uint8_t>(value);
  }
  if (at != text.size()) return std::nullopt;
  return fields;
}

std::variant<PreparedForm, std::string> prepareForm(const BoxValues& values, const PrefillValues& prefill) {
  struct Named {
    const char* name;
    const std::optional<std::string>& text;
    std::uint32_t prefill;
  };
  const Named named[] = {{"address", values.address, prefill.boxIp},
                         {"mask", values.mask, prefill.mask},
                         {"gateway", values.gateway, prefill.gateway},
                         {"dns", values.dns, prefill.dns}};
  Input inputs[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const auto input = inputOf(named[i].text, named[i].prefill);
    // inputOf fails only for present text, so text always holds a value when this message is
    // built.
    if (!input) return std::string(named[i].name) + " \"" + *named[i].text + "\" is not an IPv4 address (A.B.C.D)";
    inputs[i] = *input;
  }
  PreparedForm prepared;
  prepared.form = {values.licence, inputs[0].state, inputs[1].state, inputs[2].state, inputs[3].state};
  prepared.capture = {inputs[0].fields, inputs[1].fields, inputs[2].fields, inputs[3].fields,
                      utf8ToWindows1252(values.licence)};
  return prepared;
}

}  // namespace cli
