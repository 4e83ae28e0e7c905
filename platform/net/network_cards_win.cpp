// The cards from IP Helper's adapter list. A card carries the broadcast when
// it is up and is Ethernet or Wi-Fi (a TAP-style VPN adapter shows as
// Ethernet too), never a tunnel, PPP link or loopback; from its first IPv4
// address only.
#include <winsock2.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstddef>

#include "platform/host/adapter_facts_win.h"
#include "platform/net/broadcast_sources.h"
#include "platform/utf8_win.h"

namespace net {

namespace {

CardKind kindOf(const IP_ADAPTER_ADDRESSES& a) {
  switch (a.IfType) {
    case IF_TYPE_SOFTWARE_LOOPBACK:
      return CardKind::Loopback;
    case IF_TYPE_ETHERNET_CSMACD:
      return CardKind::Ethernet;
    case IF_TYPE_IEEE80211:
      return CardKind::Wifi;
    case IF_TYPE_PPP:
    case IF_TYPE_TUNNEL:
      return CardKind::Tunnel;
    default:
      return CardKind::Other;
  }
}

}  // namespace

std::optional<std::vector<NetworkCard>> systemNetworkCards() {
  const auto buffer = adapterAddresses(GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER);
  if (!buffer) return std::nullopt;
  std::vector<NetworkCard> cards;
  if (buffer->empty()) return cards;
  for (auto* a = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer->data()); a; a = a->Next) {
    NetworkCard card;
    card.index = a->IfIndex;
    card.name = utf8FromWide(a->FriendlyName);
    if (a->AdapterName) card.adapterId = a->AdapterName;
    card.kind = kindOf(*a);
    card.up = a->OperStatus == IfOperStatusUp;
    card.carrier = card.up;
    for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
      const sockaddr* sa = u->Address.lpSockaddr;
      if (!sa || sa->sa_family != AF_INET) continue;
      // Read byte by byte, not with ntohl: the form's pre-fill lists the
      // cards at start, and ws2_32 is only loaded at the first Launch.
      const auto& in = reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.S_un.S_un_b;
      card.address =
          std::uint32_t{in.s_b1} << 24 | std::uint32_t{in.s_b2} << 16 | std::uint32_t{in.s_b3} << 8 | in.s_b4;
      card.prefixLength = u->OnLinkPrefixLength;
      break;
    }
    card.carriesBroadcast =
        card.up && (card.kind == CardKind::Ethernet || card.kind == CardKind::Wifi) && card.address.has_value();
    cards.push_back(std::move(card));
  }
  // The form's order: the cards it would never start from first, as listed,
  // then the others by preference, so the form's own card is the last.
  const auto byIndex = adapterFactsByIndex();
  std::vector<AdapterFacts> facts;
  for (const NetworkCard& card : cards) {
    const auto found = byIndex.find(card.index);
    AdapterFacts f = found != byIndex.end() ? found->second : AdapterFacts{};
    f.hasAddress = f.hasAddress && card.kind != CardKind::Loopback;
    facts.push_back(f);
  }
  const std::vector<std::size_t> preferred = adapterPreferenceOrder(facts);
  std::vector<bool> ranked(cards.size(), false);
  for (const std::size_t i : preferred) ranked[i] = true;
  std::vector<NetworkCard> ordered;
  for (std::size_t i = 0; i < cards.size(); ++i)
    if (!ranked[i]) ordered.push_back(std::move(cards[i]));
  for (const std::size_t i : preferred) ordered.push_back(std::move(cards[i]));
  if (!preferred.empty()) ordered.back().prefill = true;
  return ordered;
}

std::optional<std::vector<std::uint32_t>> systemBroadcastSources() {
  const auto cards = systemNetworkCards();
  if (!cards) return std::nullopt;
  std::vector<std::uint32_t> sources;
  for (const NetworkCard& card : *cards)
    if (card.carriesBroadcast) sources.push_back(*card.address);
  return sources;
}

}  // namespace net
