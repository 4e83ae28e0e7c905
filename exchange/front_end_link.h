#pragma once
// Carries a worker's calls over to the front end's thread (the dialog's UI
// thread), one at a time and in order, waiting for each. Cutting the link (a
// newer exchange, a closed dialog) makes every later call, and any call
// still waiting, return at once without touching the front end.
#include <functional>
#include <memory>
#include <string>

#include "exchange/exchange_dialog.h"

struct FrontEndOperations {
  std::function<void()> showBusyLook;
  std::function<void()> showIdleLook;
  std::function<void()> endExchangeTimer;
  // Thread-safe hand-over to the status handler; called from the worker.
  std::function<void(ExchangeStatus)> postStatus;
  // Shows a notice without blocking the front end's thread; closed() runs
  // there once the user has read it.
  std::function<void(const std::string& text, const char* caption, std::function<void()> closed)> showNotice;
};

// The thread that owns the front end: how to hand it a task, and whether
// the caller is on it. A front end without a thread of its own (the command)
// takes every call where it comes from.
struct FrontEndThread {
  std::function<void(std::function<void()>)> post;  // never blocks
  std::function<bool()> isCurrent;

  static FrontEndThread anyThread() {
    return {[](std::function<void()> task) { task(); }, [] { return true; }};
  }
};

class FrontEndLink final : public ExchangeDialog {
 public:
  FrontEndLink(FrontEndThread thread, FrontEndOperations ops);
  ~FrontEndLink() override;

  // Any thread: from now on nothing reaches the front end.
  void cut();
  bool isCut() const;

  void showBusyLook() override;
  void showIdleLook() override;
  void endExchangeTimer() override;
  void postStatus(ExchangeStatus status) override;
  void showWorkerNotice(const std::string& text, const char* caption) override;

 private:
  struct State;
  // Runs task on the front end's thread; task gets a function to call when done.
  void runAndWait(std::function<void(std::function<void()>)> task);

  FrontEndThread thread_;
  std::shared_ptr<State> state_;
};
