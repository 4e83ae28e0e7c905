/*
 * Describes every card for the diagnosis from the kernel interface list and the default routes in
 * /proc/net/route, the same inputs that rank the form's adapters. A card's kind comes from whether
 * sysfs has wireless, phy80211 and device entries for it. A read failure returns its errno before
 * the cards are touched.
 */
#include "platform/host/card_list_linux.h"

#include <unistd.h>

#include "settings/dotted_quad.h"
#include "settings/adapter_list.h"
#include "settings/host_config_parse.h"
#include "platform/host/interface_list_linux.h"
#include "platform/host/text_file_linux.h"

namespace {

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

int describeCards(std::vector<net::NetworkCard>& cards) {
  std::vector<InterfaceInfo> interfaces;
  if (const int error = listKernelInterfaces(interfaces)) return error;
  std::string routeTable;
  if (const int error = readTextFile("/proc/net/route", routeTable)) return error;
  const auto routes = defaultRoutesByInterface(routeTable);
  // The form keeps the last adapter's values.
  const std::vector<HostAdapter> adapters = adaptersInPreferenceOrder(interfaces, routes);
  // Cleared only after both reads succeed, so on failure the caller keeps its list.
  cards.clear();
  for (const InterfaceInfo& link : interfaces) {
    // sysfs shows the interfaces of the namespace it was mounted in (ip
    // netns exec mounts the namespace's own).
    const std::string sys = "/sys/class/net/" + link.name;
    net::NetworkCard card;
    card.index = link.index;
    card.name = link.name;
    card.address = link.firstAddress;
    card.prefixLength = link.prefixLength;
    card.kind = cardKindOf(link, exists(sys + "/wireless") || exists(sys + "/phy80211"), exists(sys + "/device"));
    card.up = link.up;
    card.carrier = link.carrier;
    card.carriesBroadcast = carriesBroadcast(link);
    // Routes are keyed by interface name.
    card.defaultRoute = routes.count(link.name) != 0;
    // Only an up, non-loopback card with an address whose text and prefix mask both match the last
    // preferred adapter is marked. With no adapters, no card is marked.
    card.prefill = !adapters.empty() && !link.loopback && link.up && link.firstAddress &&
                   adapters.back().address == dottedQuadText(*link.firstAddress) &&
                   adapters.back().mask == prefixMaskText(link.prefixLength);
    cards.push_back(std::move(card));
  }
  return 0;
}
