#pragma once
// What a front end sees of an exchange. The dialog turns these into its busy
// look, its message boxes and its window timer; the command into its exit
// status and its terminal lines.
#include <chrono>
#include <functional>
#include <string>

#include "exchange/exchange_status.h"

class ExchangeEvents {
 public:
  virtual ~ExchangeEvents() = default;

  // On the front end's thread, in order; each has happened when it returns.
  virtual void busy() = 0;  // the exchange is under way
  virtual void idle() = 0;  // it is over: its sockets are closed
  // A notice of the worker (a set-up failure, a reset connection). It must
  // not block the front end's thread; closed() once the user has read it.
  virtual void notice(const std::string& text, const char* caption, std::function<void()> closed) = 0;

  // Any thread, never waits: hands a status to the front end's status
  // handler, which asks the session what it is (ExchangeSession::decide).
  virtual void status(unsigned exchange, ExchangeStatus status) = 0;

  // The overall time-out, for a front end that keeps its own timer (the
  // dialog's window timer); front end's thread. Others read the session's
  // deadline instead.
  virtual void armTimeout(std::chrono::milliseconds) {}
  virtual void endTimeout() {}
};
