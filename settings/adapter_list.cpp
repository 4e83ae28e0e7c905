/*
 * Turns the kernel's interface list into the form's adapters and into broadcast sources. Both
 * entry points first sort their copy by index, so the result does not depend on the order the
 * interfaces were read in. adaptersInPreferenceOrder then filters the interfaces, pairs each with
 * the default route listed under its name, and ranks them. broadcastSourcesOf keeps those that
 * carriesBroadcast accepts.
 */
#include "settings/adapter_list.h"
#include "settings/dotted_quad.h"

#include <algorithm>

namespace {

void sortByIndex(std::vector<InterfaceInfo>& interfaces) {
  std::stable_sort(interfaces.begin(), interfaces.end(),
                   [](const InterfaceInfo& a, const InterfaceInfo& b) { return a.index < b.index; });
}

}  // namespace

std::vector<HostAdapter> adaptersInPreferenceOrder(std::vector<InterfaceInfo> interfaces,
                                                   const std::map<std::string, DefaultRoute>& routeByInterface) {
  sortByIndex(interfaces);
  struct Ranked {
    bool preferred;  // carries a default route the user can be using
    std::uint32_t metric;
    HostAdapter adapter;
  };
  std::vector<Ranked> ranked;
  for (const InterfaceInfo& link : interfaces) {
    if (link.loopback || !link.up || !link.firstAddress) continue;
    const auto route = routeByInterface.find(link.name);
    const bool hasRoute = route != routeByInterface.end();
    // An interface with a route that is not preferred (point-to-point or without carrier) still
    // passes its gateway text to the form.
    ranked.push_back({hasRoute && !link.pointToPoint && link.carrier,
                      hasRoute ? route->second.metric : 0,
                      {dottedQuadText(*link.firstAddress), prefixMaskText(link.prefixLength),
                       hasRoute ? route->second.gateway : std::string()}});
  }
  // Stable: index order within the first group and between equal metrics.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    // Non-preferred entries sort first and compare equal to each other, so they keep index order.
    // Preferred entries are ordered by higher metric first. For example, eth0 at 100 and wlan0 at
    // 600 come out as wlan0, eth0, which leaves eth0 last.
    if (a.preferred != b.preferred) return !a.preferred;
    return a.preferred && a.metric > b.metric;
  });
  std::vector<HostAdapter> adapters;
  for (Ranked& r : ranked) adapters.push_back(std::move(r.adapter));
  return adapters;
}

bool carriesBroadcast(const InterfaceInfo& link) {
  return !link.loopback && !link.pointToPoint && link.broadcast && link.up && link.firstAddress;
}

std::vector<std::uint32_t> broadcastSourcesOf(std::vector<InterfaceInfo> interfaces) {
  sortByIndex(interfaces);
  std::vector<std::uint32_t> sources;
  for (const InterfaceInfo& link : interfaces)
    if (carriesBroadcast(link)) sources.push_back(*link.firstAddress);
  return sources;
}
