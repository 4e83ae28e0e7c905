#include "settings/adapter_rank.h"

#include <algorithm>
#include <tuple>

std::vector<std::size_t> adapterPreferenceOrder(const std::vector<AdapterFacts>& adapters) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < adapters.size(); ++i)
    if (adapters[i].up && adapters[i].hasAddress) order.push_back(i);
  // Sorted so the best comes last: software before hardware, no default
  // route before one, then the higher metric first.
  const auto key = [&](std::size_t i) {
    const AdapterFacts& a = adapters[i];
    return std::make_tuple(a.hardware, a.defaultRoute, a.defaultRoute ? ~a.metric : 0u);
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  return order;
}
