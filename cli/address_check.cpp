/*
 * Runs one address probe on a jthread started in the constructor. The thread warns on the standard
 * error as soon as a holder is found, then stores its answer under mutex_, sets done_ and wakes
 * ended_. result and resultAfterExchange both go through resultBy, which waits on that flag up to
 * a deadline. An answer still unfinished at that point is marked abandoned, so a holder found
 * later is no longer warned about.
 */
#include "cli/address_check.h"
#include "cli/text_output.h"

#include <cstdio>

#include "settings/dotted_quad.h"

namespace cli {

std::string addressInUseText(const std::string& address, const AddressHolder& holder) {
  return address + " is already answered by another device (hardware address " + holder.mac + ", on " + holder.card +
         ")";
}

AddressCheck::AddressCheck(std::uint32_t address, std::string card, AddressProbe probe)
    : began_(std::chrono::steady_clock::now()) {
  if (card.empty()) return;  // no card to ask on: it never finishes
  // The lambda captures its own copies of address, card and probe, so the only state the thread
  // shares with the object is what sits behind mutex_.
  thread_ = std::jthread([this, address, card = std::move(card), probe = std::move(probe)](std::stop_token stop) {
    auto holder = probe(address, card, ADDRESS_PROBE_LIMIT, stop);
    std::lock_guard lock(mutex_);
    if (holder && !abandoned_) {
      char text[20];
      formatDottedQuad(address, text);
      print(stderr, "nestiq-cli: warning: %s\n", addressInUseText(text, *holder).c_str());
      std::fflush(stderr);
    }
    // A probe stopped early has not looked long enough to call the address free.
    finished_ = holder.has_value() || !stop.stop_requested();
    holder_ = std::move(holder);
    done_ = true;
    ended_.notify_all();
  });
}

AddressCheck::~AddressCheck() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

AddressCheckResult AddressCheck::result() { return resultBy(std::chrono::steady_clock::time_point::max()); }

AddressCheckResult AddressCheck::resultAfterExchange() { return resultBy(began_ + ADDRESS_ANSWER_GRACE); }

AddressCheckResult AddressCheck::resultBy(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // With no thread (empty card), done_ never turns true and nothing waits; finished_ stays false,
  // so the answer is unfinished at once and abandoned_ is set.
  if (thread_.joinable()) {
    const auto over = [this] { return done_; };
    if (deadline == std::chrono::steady_clock::time_point::max())
      ended_.wait(lock, over);
    else
      ended_.wait_until(lock, deadline, over);
  }
  if (!finished_) {
    abandoned_ = true;
    thread_.request_stop();
  }
  return {finished_, finished_ ? holder_ : std::nullopt};
}

}  // namespace cli
