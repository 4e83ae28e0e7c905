#include "settings/card_kind.h"

#include <string_view>

namespace {

// ARPHRD_* values of <linux/if_arp.h>, kept here so this file stays plain.
constexpr unsigned short HW_ETHER = 1, HW_PPP = 512, HW_TUNNEL = 768, HW_TUNNEL6 = 769, HW_SIT = 776, HW_IPGRE = 778,
                         HW_LOOPBACK = 772, HW_IEEE80211 = 801, HW_IEEE80211_RADIOTAP = 803, HW_IP6GRE = 823,
                         HW_NONE = 65534;

bool oneOf(std::string_view kind, std::initializer_list<std::string_view> kinds) {
  for (std::string_view k : kinds)
    if (kind == k) return true;
  return false;
}

}  // namespace

const char* cardKindName(CardKind kind) {
  switch (kind) {
    case CardKind::Ethernet:
      return "ethernet";
    case CardKind::Wifi:
      return "wifi";
    case CardKind::Bridge:
      return "bridge";
    case CardKind::Virtual:
      return "virtual";
    case CardKind::Tunnel:
      return "tunnel";
    case CardKind::Loopback:
      return "loopback";
    case CardKind::Other:
      break;
  }
  return "other";
}

CardKind cardKindOf(const InterfaceInfo& link, bool wireless, bool hasDevice) {
  if (link.loopback || link.hardwareType == HW_LOOPBACK) return CardKind::Loopback;
  const std::string_view kind = link.linkKind;
  if (kind == "bridge") return CardKind::Bridge;
  // A tap carries Ethernet frames to a virtual machine; a tun carries
  // IP packets to a program, as a VPN does.
  if (kind == "tun") return link.hardwareType == HW_ETHER ? CardKind::Virtual : CardKind::Tunnel;
  if (oneOf(kind, {"wireguard", "ipip", "gre", "gretap", "ip6gre", "ip6gretap", "sit", "vti", "vti6", "ip6tnl", "vxlan",
                   "geneve", "xfrm", "ppp", "l2tp", "openvpn"}))
    return CardKind::Tunnel;
  if (oneOf(kind, {"veth", "dummy", "macvlan", "macvtap", "ipvlan", "ipvtap", "vrf", "ifb", "nlmon", "netkit", "vcan",
                   "vxcan"}))
    return CardKind::Virtual;
  // Frames of a real card under another name.
  if (oneOf(kind, {"vlan", "bond", "team"})) return CardKind::Ethernet;
  switch (link.hardwareType) {
    case HW_PPP:
    case HW_TUNNEL:
    case HW_TUNNEL6:
    case HW_SIT:
    case HW_IPGRE:
    case HW_IP6GRE:
    case HW_NONE:
      return CardKind::Tunnel;
    case HW_IEEE80211:
    case HW_IEEE80211_RADIOTAP:
      return CardKind::Wifi;
    case HW_ETHER:
      if (wireless) return CardKind::Wifi;
      if (!kind.empty()) return CardKind::Other;
      // No kind and no device: made by a program (VMware's vmnet, ...).
      return hasDevice ? CardKind::Ethernet : CardKind::Virtual;
    default:
      break;
  }
  return CardKind::Other;
}
