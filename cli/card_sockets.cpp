/*
 * Wraps the real socket API so that the broadcast leaves only through the chosen cards, and counts
 * what went out. broadcastSources refreshes an address-to-name table from the card lister and,
 * when cards were chosen, returns only their addresses. openUdpBoundTo records each bound socket's
 * address, so sendTo can name the card a datagram leaves by, or refuse an unbound send while a
 * choice is in force. One mutex guards the name table, the bound sockets and the counters that
 * datagramsPerCard and accepted read back.
 */
#include "cli/card_sockets.h"

#include <algorithm>

namespace cli {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool inSubnet(std::uint32_t address, const net::NetworkCard& card) {
  // A card without an address, or with a prefix outside 1 to 32, matches nothing.
  if (!card.address || card.prefixLength == 0 || card.prefixLength > 32) return false;
  // The /32 case is separate because shifting a 32-bit value by 32 is undefined; /24 gives
  // ~(0xFFFFFFFF >> 24) = 0xFFFFFF00.
  const std::uint32_t mask = card.prefixLength == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> card.prefixLength);
  return (address & mask) == (*card.address & mask);
}

}  // namespace

std::optional<std::string> checkChosenCards(const std::vector<std::string>& chosen,
                                            const std::optional<std::vector<net::NetworkCard>>& cards) {
  std::vector<std::string> usable, wrong;
  // When the cards cannot be listed, usable stays empty, so every chosen name is wrong.
  if (cards)
    for (const net::NetworkCard& c : *cards)
      if (c.carriesBroadcast) usable.push_back(c.name);
  for (const std::string& name : chosen)
    if (!contains(usable, name)) wrong.push_back(name);
  if (wrong.empty()) return std::nullopt;
  // Only the first wrong name is reported.
  std::string text = "--interface " + wrong.front() + ": not a card that is up and can carry the broadcast";
  if (!cards) return text + " (the cards cannot be listed)";
  if (usable.empty()) return text + "; none is";
  text += "; these are:";
  for (const std::string& name : usable) text += " " + name;
  return text;
}

std::string cardForAddress(std::uint32_t address, const std::optional<std::vector<net::NetworkCard>>& cards,
                           const std::vector<std::string>& chosen) {
  // The result is empty when the cards cannot be listed or no chosen card carries the broadcast.
  if (!cards) return {};
  std::vector<const net::NetworkCard*> leaving;
  for (const net::NetworkCard& c : *cards)
    if (c.carriesBroadcast && (chosen.empty() || contains(chosen, c.name))) leaving.push_back(&c);
  // A card whose subnet holds the address wins; otherwise the first card that carries the
  // broadcast, in list order, is taken.
  for (const net::NetworkCard* c : leaving)
    if (inSubnet(address, *c)) return c->name;
  return leaving.empty() ? std::string() : leaving.front()->name;
}

CardSockets::CardSockets(net::SocketApi& real, std::vector<std::string> chosen, CardLister cards)
    : ForwardingSockets(real), chosen_(std::move(chosen)), cards_(std::move(cards)) {}

std::optional<std::vector<std::uint32_t>> CardSockets::broadcastSources() {
  // The lister runs before the lock is taken, so sends on other threads are not held up while the
  // cards are listed.
  const auto cards = cards_();
  std::lock_guard lock(mutex_);
  if (cards)
    for (const net::NetworkCard& c : *cards)
      if (c.address) names_[*c.address] = c.name;
  if (chosen_.empty()) return ForwardingSockets::broadcastSources();
  // Only the chosen cards, each time afresh: one that went down meanwhile is left out.
  std::vector<std::uint32_t> sources;
  if (cards)
    for (const net::NetworkCard& c : *cards)
      if (c.carriesBroadcast && c.address && contains(chosen_, c.name)) sources.push_back(*c.address);
  return sources;
}

net::Socket CardSockets::openUdpBoundTo(std::uint32_t address) {
  const net::Socket s = ForwardingSockets::openUdpBoundTo(address);
  if (s != net::kInvalidSocket) {
    std::lock_guard lock(mutex_);
    // Keyed by socket so that sendTo can tell which card a datagram leaves by; closeSocket removes
    // the entry.
    bound_[s] = address;
  }
  return s;
}

long CardSockets::sendTo(net::Socket s, const char* data, std::size_t size, std::uint32_t address, std::uint16_t port) {
  std::string card;
  {
    std::lock_guard lock(mutex_);
    const auto found = bound_.find(s);
    if (found != bound_.end()) {
      card = nameOf(found->second);
    } else if (!chosen_.empty()) {
      // The unbound send leaves by the default route, maybe by a card not chosen.
      return -1;
    } else {
      card = "default route";
    }
  }
  // The send runs outside the lock, and only a send that reports bytes sent is counted.
  const long sent = ForwardingSockets::sendTo(s, data, size, address, port);
  if (sent > 0) {
    std::lock_guard lock(mutex_);
    // A vector in order of first use, so datagramsPerCard lists the cards in the order they first
    // sent.
    auto entry = std::find_if(sent_.begin(), sent_.end(), [&](const auto& e) { return e.first == card; });
    if (entry == sent_.end())
      sent_.emplace_back(card, 1);
    else
      ++entry->second;
  }
  return sent;
}

net::Socket CardSockets::acceptConnection(net::Socket listener) {
  const net::Socket s = ForwardingSockets::acceptConnection(listener);
  if (s != net::kInvalidSocket) {
    std::lock_guard lock(mutex_);
    ++accepted_;
  }
  return s;
}

void CardSockets::closeSocket(net::Socket s) {
  {
    std::lock_guard lock(mutex_);
    bound_.erase(s);
  }
  ForwardingSockets::closeSocket(s);
}

std::vector<std::pair<std::string, unsigned>> CardSockets::datagramsPerCard() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

unsigned CardSockets::accepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

std::string CardSockets::nameOf(std::uint32_t address) const {
  const auto found = names_.find(address);
  if (found != names_.end()) return found->second;
  // An address with no known name prints as a dotted quad: 0x0A4D0032 gives 10.77.0.50.
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

}  // namespace cli
