#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "cli/console.h"

namespace cli {

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

void installInterruptHandler(std::function<void()> onInterrupt) {
  // The signals are taken by one thread with sigwait, so the handler runs
  // as ordinary code; every thread started later inherits the mask.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set, onInterrupt = std::move(onInterrupt)] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) == 0) onInterrupt();
    }
  }).detach();
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace cli
