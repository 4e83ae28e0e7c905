#pragma once
// Every network card as the diagnosis shows it, from the same interface
// listing the form starts from and the broadcast goes out by, so the three
// never disagree.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/card_kind.h"

struct CardDescription {
  unsigned index = 0;
  std::string name;
  std::optional<std::uint32_t> address;  // primary IPv4 address, top byte first
  unsigned prefix = 0;
  CardKind kind = CardKind::Other;
  bool up = false;
  bool carrier = false;
  bool broadcast = false;     // each broadcast goes out by it
  bool defaultRoute = false;  // it carries an IPv4 default route
  bool prefill = false;       // the dialog's form starts from its values
};

// 0 and the cards in index order, or an errno.
int describeCards(std::vector<CardDescription>& cards);
