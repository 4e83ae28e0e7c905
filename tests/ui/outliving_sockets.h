#pragma once
// A closed dialog cuts its worker off without waiting for it, so sockets
// that a test hands the dialog must outlive the worker's last call, which
// is the library's stop. Destroying this waits for that, bounded.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/system_sockets.h"
#include "exchange/forwarding_sockets.h"

class OutlivingSockets : public ForwardingSockets {
 public:
  OutlivingSockets() : ForwardingSockets(net::systemSockets()) {}
  ~OutlivingSockets() override {
    for (int i = 0; i < 2500 && libraryUsers_ > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  bool startLibrary() override {
    ++libraryUsers_;
    return ForwardingSockets::startLibrary();
  }
  void stopLibrary() override {
    ForwardingSockets::stopLibrary();
    --libraryUsers_;  // last: the worker touches this object no more
  }
  // Every worker has let go of the library.
  bool released() const { return libraryUsers_ == 0; }

 private:
  std::atomic<int> libraryUsers_{0};
};
