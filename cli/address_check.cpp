#include "cli/address_check.h"

#include <cstdio>

#include "settings/dotted_quad.h"

namespace cli {

std::string addressInUseText(const std::string& address, const AddressHolder& holder) {
  return address + " is already answered by another device (hardware address " + holder.mac + ", on " + holder.card +
         ")";
}

AddressCheck::AddressCheck(std::uint32_t address, std::string card) {
  if (card.empty()) {
    result_.emplace(std::nullopt);
    return;
  }
  answer_ = std::async(std::launch::async, [address, card = std::move(card)] {
    auto holder = probeBoxAddress(address, card, std::chrono::seconds(1));
    if (holder) {
      char text[20];
      formatDottedQuad(address, text);
      std::fprintf(stderr, "nestiq-cli: warning: %s\n", addressInUseText(text, *holder).c_str());
      std::fflush(stderr);
    }
    return holder;
  });
}

AddressCheck::~AddressCheck() {
  if (answer_.valid()) answer_.wait();
}

std::optional<AddressHolder> AddressCheck::result() {
  if (!result_) result_.emplace(answer_.get());
  return *result_;
}

}  // namespace cli
