#pragma once
// The commands; each returns the exit status.
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_exchange.h"

namespace cli {

struct Context {
  net::SocketApi& sockets;
  Interruption& interruption;
  bool progress;  // the standard error is a terminal
};

int runConfigure(const CliArgs& args, Context& context);
int runBatch(const CliArgs& args, Context& context);
int runShow(const CliArgs& args);
int runDoctor(const CliArgs& args);

}  // namespace cli
