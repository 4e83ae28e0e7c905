#pragma once
// Which of the kernel's interfaces count as adapters, in what order, and
// which of them carry the broadcast.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/host_config_parse.h"
#include "settings/host_records.h"

struct InterfaceInfo {
  unsigned index = 0;
  std::string name;
  bool loopback = false;
  bool up = false;  // administratively (IFF_UP): one meaning for the form and the broadcast
  // The interface's primary IPv4 address (top byte first) and its prefix:
  // no secondary, the widest scope, a link-local one only when alone.
  std::optional<std::uint32_t> firstAddress;
  unsigned prefixLength = 0;
  bool pointToPoint = false;        // IFF_POINTOPOINT: a tunnel, a PPP link
  bool broadcast = false;           // IFF_BROADCAST
  bool carrier = true;              // IFF_RUNNING
  unsigned short hardwareType = 1;  // ARPHRD_* (1: Ethernet)
  std::string linkKind = {};        // IFLA_INFO_KIND: veth, bridge, tun, wireguard ...; "" for a plain card
};

// The adapters for the form, the one the user most likely means last (the
// last adapter's values remain): every interface that is not loopback, is
// up and has an IPv4 address, with that address, its mask and its default
// gateway ("" when it has none). First, in index order, the point-to-point
// links, the cards without a default route and those without carrier (a
// route over a dead link is no preference); then the cards with a default
// route, by decreasing metric, so the preferred default route comes last.
// An interface set down is left out, as a disabled card is; so is one
// without IPv4, which has nothing to offer the form.
std::vector<HostAdapter> adaptersInPreferenceOrder(std::vector<InterfaceInfo> interfaces,
                                                   const std::map<std::string, DefaultRoute>& routeByInterface);

// Whether an interface carries each broadcast (the rule below, per card).
bool carriesBroadcast(const InterfaceInfo& link);

// Where each broadcast goes out, in index order: the first IPv4 address of
// every up interface able to broadcast; never loopback nor a point-to-point
// link, whose far end is no box.
std::vector<std::uint32_t> broadcastSourcesOf(std::vector<InterfaceInfo> interfaces);
