// nestiq-cli: the Nestiq exchange from a terminal or a script.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "platform/host/system_host_query.h"
#include "platform/net/system_sockets.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/text_output.h"
#include "settings/host_query.h"
#include "settings/box_settings.h"
#include "settings/host_discovery.h"
#include "settings/notice.h"

namespace {

// Start-up notices (a host query that failed) go to the standard error.
class StderrNotices final : public NoticeSink {
 public:
  void showOwnerlessMessage(const std::string& text, const std::string& caption) override {
    cli::print(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
};

cli::Interruption interruption;

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = cli::parseArguments(cli::utf8Arguments(argc, argv));
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    cli::print(stderr, "nestiq-cli: %s\nTry 'nestiq-cli --help'.\n", problem->c_str());
    return cli::EXIT_USAGE;
  }
  const cli::CliArgs& args = std::get<cli::CliArgs>(parsed);
  if (args.command == cli::Command::Help) {
    cli::writeText(stdout, cli::helpText().c_str());
    return 0;
  }
  if (args.command == cli::Command::Version) {
    cli::print(stdout, "nestiq-cli %s\n", NESTIQ_VERSION);
    return 0;
  }

  // Ctrl-C during an exchange cancels it (the worker closes its sockets
  // first); anywhere else the program just ends.
  cli::installInterruptHandler([] {
    interruption.raise();
    if (interruption.quitAtOnce()) {
      cli::writeText(stderr, "\n");
      std::_Exit(cli::EXIT_INTERRUPTED);
    }
  });

  StderrNotices notices;
  setNoticeSink(&notices);
  discoverHostNetwork(systemHostQuery(), BoxSettings);

  cli::Context context{net::systemSockets(), interruption, cli::isTerminal(stderr)};
  switch (args.command) {
    case cli::Command::Configure:
      return cli::runConfigure(args, context);
    case cli::Command::Batch:
      return cli::runBatch(args, context);
    case cli::Command::Show:
      return cli::runShow(args);
    case cli::Command::Doctor:
      return cli::runDoctor(args);
    default:
      return cli::EXIT_USAGE;
  }
}
