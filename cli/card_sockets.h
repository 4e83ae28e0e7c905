#pragma once
// The worker's sockets as nestiq-cli sees them: the broadcast restricted to
// the cards the user chose (and never by another card, not even by the
// default route), the datagrams counted per card, the box's calls counted.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/network_card.h"
#include "exchange/forwarding_sockets.h"

namespace cli {

using CardLister = std::function<std::optional<std::vector<net::NetworkCard>>()>;

// The names of cards that are not up broadcast-capable cards, with the
// message of the usage error that lists the ones that are; nullopt when all are.
std::optional<std::string> checkChosenCards(const std::vector<std::string>& chosen,
                                            const std::optional<std::vector<net::NetworkCard>>& cards);

// The card the box address lies behind: among the cards the broadcast leaves
// by (the chosen ones, if any), the first whose subnet holds it, else the
// first; "" when there is none.
std::string cardForAddress(std::uint32_t address, const std::optional<std::vector<net::NetworkCard>>& cards,
                           const std::vector<std::string>& chosen);

class CardSockets final : public ForwardingSockets {
 public:
  // chosen empty: every card the real sockets list, and the default route
  // when none works, as without this wrapper.
  CardSockets(net::SocketApi& real, std::vector<std::string> chosen, CardLister cards);

  std::optional<std::vector<std::uint32_t>> broadcastSources() override;
  net::Socket openUdpBoundTo(std::uint32_t address) override;
  long sendTo(net::Socket s, const char* data, std::size_t size, std::uint32_t address, std::uint16_t port) override;
  net::Socket acceptConnection(net::Socket listener) override;
  void closeSocket(net::Socket s) override;

  // Datagrams sent per card name ("default route" for the unbound send), in send order.
  std::vector<std::pair<std::string, unsigned>> datagramsPerCard() const;
  unsigned accepted() const;

 private:
  std::string nameOf(std::uint32_t address) const;

  std::vector<std::string> chosen_;
  CardLister cards_;
  mutable std::mutex mutex_;
  std::map<net::Socket, std::uint32_t> bound_;
  std::map<std::uint32_t, std::string> names_;
  std::vector<std::pair<std::string, unsigned>> sent_;
  unsigned accepted_ = 0;
};

}  // namespace cli
