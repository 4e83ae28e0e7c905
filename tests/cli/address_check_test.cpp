// The address check beside the exchange, on probes that answer as the test
// says: the exchange's end never waits for a probe that has not answered.
#include "cli/address_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using cli::AddressCheck;
using cli::AddressHolder;

const AddressHolder HOLDER{"aa:bb:cc:dd:ee:ff", "veth-pc"};

// Nobody answers: it asks for its whole limit (a few seconds here), unless
// told to stop.
std::optional<AddressHolder> silentProbe(std::uint32_t, const std::string&, std::chrono::milliseconds,
                                         std::stop_token stop) {
  for (int i = 0; i < 3000 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(1ms);
  return std::nullopt;
}

TEST(AddressCheck, ExchangeEndDoesNotWaitForAProbeThatNeverAnswers) {
  std::atomic<bool> asked{false};
  {
    AddressCheck check(0x0A4D0032, "veth-pc", [&](auto address, auto& card, auto limit, std::stop_token stop) {
      asked = true;
      return silentProbe(address, card, limit, stop);
    });
    const auto answer = check.resultAfterExchange();
    EXPECT_FALSE(answer.finished);  // unknown, never reported as free
    EXPECT_FALSE(answer.holder);
  }  // the probe was told to stop: the check's end returned
  EXPECT_TRUE(asked);
}

TEST(AddressCheck, AHolderThatAnswersAtOnceIsReported) {
  AddressCheck check(0x0A4D0032, "veth-pc", [](auto, auto&, auto, std::stop_token) { return std::optional(HOLDER); });
  const auto answer = check.result();
  EXPECT_TRUE(answer.finished);
  ASSERT_TRUE(answer.holder);
  EXPECT_EQ(answer.holder->mac, HOLDER.mac);
  // Asked again after the exchange: the same answer, not dropped.
  const auto again = check.resultAfterExchange();
  EXPECT_TRUE(again.finished);
  EXPECT_TRUE(again.holder);
}

TEST(AddressCheck, StrictWaitsForTheWholeAnswerOfASlowProbe) {
  // Free, but only known once the probe has asked for its whole limit.
  AddressCheck freeCheck(0x0A4D0032, "veth-pc", [](auto, auto&, auto, std::stop_token stop) {
    for (int i = 0; i < 50 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(1ms);
    return std::optional<AddressHolder>();
  });
  const auto free = freeCheck.result();
  EXPECT_TRUE(free.finished);
  EXPECT_FALSE(free.holder);

  AddressCheck heldCheck(0x0A4D0032, "veth-pc", [](auto, auto&, auto, std::stop_token) {
    std::this_thread::sleep_for(50ms);
    return std::optional(HOLDER);
  });
  const auto held = heldCheck.result();
  EXPECT_TRUE(held.finished);
  EXPECT_TRUE(held.holder);
}

TEST(AddressCheck, NoCardToAskOnIsNeverAFinishedCheck) {
  bool asked = false;
  AddressCheck check(0x0A4D0032, "", [&](auto, auto&, auto, std::stop_token) {
    asked = true;
    return std::optional(HOLDER);
  });
  EXPECT_FALSE(check.result().finished);
  EXPECT_FALSE(check.resultAfterExchange().finished);
  EXPECT_FALSE(asked);
}

}  // namespace
