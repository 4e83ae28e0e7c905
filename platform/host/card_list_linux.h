#pragma once
// Every network card as the diagnosis shows it, from the same interface
// listing the form starts from and the broadcast goes out by, so the three
// never disagree.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/network_card.h"

// 0 and the cards in index order, or an errno.
int describeCards(std::vector<net::NetworkCard>& cards);
