#pragma once
// One network card of the PC, as the exchange, the form and the diagnosis
// all see it: the platform lists them, the plain code reads this record, and
// no other copy of it exists.
#include <cstdint>
#include <optional>
#include <string>

#include "settings/card_kind.h"

namespace net {

struct NetworkCard {
  unsigned index = 0;
  std::string name;
  CardKind kind = CardKind::Other;
  std::optional<std::uint32_t> address;  // primary IPv4, top byte first
  unsigned prefixLength = 0;
  bool up = false;                // administratively (Linux), operationally (Windows)
  bool carrier = false;           // a link is present
  bool carriesBroadcast = false;  // each broadcast leaves by this card
  std::string adapterId;          // Windows: the adapter's "{GUID}", as its network list names it; "" elsewhere
  bool prefill = false;           // the form starts from this card's values
  bool defaultRoute = false;      // it carries an IPv4 default route (Linux tells)
};

}  // namespace net
