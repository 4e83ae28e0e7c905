#pragma once
// Real sockets for the set-up, but the box is played by the test: the
// worker's wait ends only when the test hands it an answer, sends are
// recorded instead of sent. Lets a test hold a worker in its wait while the
// user cancels and launches again.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/outliving_sockets.h"

class GatedSockets final : public OutlivingSockets {
 public:
  long sendTo(net::Socket, const char* data, std::size_t size, std::uint32_t, std::uint16_t) override {
    std::lock_guard lock(mutex_);
    sent_.emplace_back(data, size);
    return static_cast<long>(size);
  }
  std::optional<std::vector<std::uint32_t>> broadcastSources() override { return std::vector<std::uint32_t>{}; }

  net::WaitResult waitReadable(net::Socket s, std::chrono::milliseconds limit, net::Waker& waker) override {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (s != net::kInvalidSocket) ++waiting_;
    net::WaitResult result = net::WaitResult::TimedOut;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waker.woken()) {
        result = net::WaitResult::Woken;
        break;
      }
      if (s != net::kInvalidSocket && answerPending_.exchange(false)) {
        result = net::WaitResult::Ready;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (s != net::kInvalidSocket) --waiting_;
    return result;
  }
  net::Socket openUdp() override { return counted(ForwardingSockets::openUdp()); }
  net::Socket openTcp() override { return counted(ForwardingSockets::openTcp()); }
  net::Socket acceptConnection(net::Socket) override { return kConnection; }
  net::ReceiveResult receiveOnce(net::Socket s, char* buffer, std::size_t size, std::chrono::milliseconds limit,
                                 net::Waker& waker, std::size_t& received) override {
    if (s != kConnection) return ForwardingSockets::receiveOnce(s, buffer, size, limit, waker, received);
    std::lock_guard lock(mutex_);
    received = reply_.copy(buffer, size);
    return net::ReceiveResult::Received;
  }
  void closeSocket(net::Socket s) override {
    if (s == kConnection) {
      ++answered_;  // the worker has posted its status by now
    } else if (s != net::kInvalidSocket) {
      ForwardingSockets::closeSocket(s);
      --open_;
    }
  }

  // A worker is inside its wait for the box.
  bool waiting() const { return waiting_ > 0; }
  // The box connects and sends reply to the worker that waits now.
  void answer(std::string reply) {
    {
      std::lock_guard lock(mutex_);
      reply_ = std::move(reply);
    }
    answerPending_ = true;
  }
  int answered() const { return answered_; }
  // Every worker is done with this object: it may be destroyed.
  bool released() const { return open_ == 0 && OutlivingSockets::released(); }
  std::vector<std::string> sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  static constexpr net::Socket kConnection = 1 << 24;  // never a real descriptor
  mutable std::mutex mutex_;
  std::vector<std::string> sent_;
  std::string reply_;
  std::atomic<bool> answerPending_{false};
  std::atomic<int> waiting_{0};
  std::atomic<int> answered_{0};
  std::atomic<int> open_{0};

  net::Socket counted(net::Socket s) {
    if (s != net::kInvalidSocket) ++open_;
    return s;
  }
};
