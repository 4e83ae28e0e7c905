/*
 * Turns the words after the program's name into a CliArgs, or into an English message when they
 * make no sense. The first word picks the command. Later words starting with "--" are options,
 * written as "--name=value" or "--name value", and each is checked against a table of the commands
 * that accept it and whether it takes a value; every other word is an operand. helpText builds the
 * --help screen and appends the exit-code table.
 */
#include "cli/cli_args.h"

#include <map>

#include "cli/exit_codes.h"

namespace cli {

namespace {

// Whether an option consumes a value, either after '=' or as the next argument.
enum class Takes { Nothing, Value };

struct OptionSpec {
  const char* name;
  Takes takes;
  // The commands the option is accepted with; with any other command parsing fails with "does not
  // go with".
  std::vector<Command> commands;
};

// Built once, on the first call. --licence and --license are both listed, and apply treats them
// alike, so either spelling sets the licence.
const std::vector<OptionSpec>& optionSpecs() {
  static const std::vector<OptionSpec> specs = {
      {"--licence", Takes::Value, {Command::Configure}},
      {"--license", Takes::Value, {Command::Configure}},
      {"--address", Takes::Value, {Command::Configure}},
      {"--mask", Takes::Value, {Command::Configure}},
      {"--gateway", Takes::Value, {Command::Configure}},
      {"--dns", Takes::Value, {Command::Configure}},
      {"--timeout", Takes::Value, {Command::Configure, Command::Batch}},
      {"--shortcut", Takes::Nothing, {Command::Configure}},
      {"--open", Takes::Nothing, {Command::Configure}},
      {"--pause", Takes::Nothing, {Command::Batch}},
      {"--report", Takes::Value, {Command::Batch}},
      {"--interface", Takes::Value, {Command::Configure, Command::Batch}},
      {"--strict", Takes::Nothing, {Command::Configure, Command::Batch}},
      {"--json", Takes::Nothing, {Command::Configure, Command::Batch, Command::Show, Command::Doctor}},
  };
  return specs;
}

bool parseSeconds(const std::string& text, std::chrono::milliseconds& out) {
  // More than six characters is refused before the loop, so the digits cannot overflow long; the
  // range check then narrows to 1..86400. "120" passes, while "0", "+5", "1.5" and "100000" fail.
  if (text.empty() || text.size() > 6) return false;
  long seconds = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds < 1 || seconds > 86400) return false;
  // Stored as milliseconds, so "120" becomes 120000 ms.
  out = std::chrono::seconds(seconds);
  return true;
}

// Stores one option in args and returns a message when its value is refused, else "". A repeated
// option overwrites the earlier value, except --interface, which accumulates.
std::string apply(CliArgs& args, const std::string& name, const std::string& value) {
  if (name == "--licence" || name == "--license")
    args.values.licence = value;
  else if (name == "--address")
    args.values.address = value;
  else if (name == "--mask")
    args.values.mask = value;
  else if (name == "--gateway")
    args.values.gateway = value;
  else if (name == "--dns")
    args.values.dns = value;
  else if (name == "--timeout") {
    if (!parseSeconds(value, args.timeout)) return "--timeout takes whole seconds, 1 to 86400, not \"" + value + "\"";
  } else if (name == "--shortcut")
    args.shortcut = true;
  else if (name == "--open")
    args.open = true;
  else if (name == "--pause")
    args.pause = true;
  else if (name == "--report") {
    if (value.empty()) return "--report needs a file name";
    args.reportFile = value;
  } else if (name == "--interface") {
    // Every --interface adds its name, repeated names included, in the order given.
    if (value.empty()) return "--interface needs a card's name";
    args.interfaces.push_back(value);
  } else if (name == "--strict")
    args.strict = true;
  else if (name == "--json")
    args.json = true;
  return {};
}

}  // namespace

std::variant<CliArgs, std::string> parseArguments(const std::vector<std::string>& arguments) {
  CliArgs args;
  // No arguments at all is an error, not the help screen.
  if (arguments.empty()) return std::string("no command given (configure, batch, show or doctor)");
  const std::string& first = arguments[0];
  // These help forms count only as the first word and return args with its default command, Help.
  if (first == "--help" || first == "-h" || first == "help") return args;
  if (first == "--version") {
    args.command = Command::Version;
    return args;
  }
  static const std::map<std::string, Command> commands = {{"configure", Command::Configure},
                                                          {"batch", Command::Batch},
                                                          {"show", Command::Show},
                                                          {"doctor", Command::Doctor}};
  const auto found = commands.find(first);
  if (found == commands.end()) return "unknown command \"" + first + "\" (configure, batch, show or doctor)";
  args.command = found->second;

  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // A word is an option only when it starts with "--" and no "--" came before it. So "-x" and
    // "-" are operands, and after "--" even "--json" is one.
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --help after a command ends parsing at once, even when later words would be rejected.
    if (arg == "--help") {
      args.command = Command::Help;
      return args;
    }
    const auto equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* option = nullptr;
    for (const OptionSpec& s : optionSpecs())
      if (name == s.name) option = &s;
    if (!option) return "unknown option " + name;
    bool allowed = false;
    // Allowed when any of the option's commands equals the one parsed.
    for (Command c : option->commands) allowed = allowed || c == args.command;
    if (!allowed) return name + " does not go with " + first;
    std::string value;
    // A value option takes the next word even when it starts with "--", so "--address --json" sets
    // the address to "--json".
    if (option->takes == Takes::Value) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return name + " needs a value";
      }
    } else if (equals != std::string::npos) {
      return name + " takes no value";
    }
    if (std::string problem = apply(args, name, value); !problem.empty()) return problem;
  }

  // batch needs exactly one operand, the CSV file; every other command accepts none.
  if (args.command == Command::Batch) {
    if (operands.size() != 1) return std::string("batch takes one CSV file");
    args.batchFile = operands[0];
  } else if (!operands.empty()) {
    return "unexpected argument \"" + operands[0] + "\"";
  }
  return args;
}

// The exit codes are not written here but appended from exitCodeTable().
std::string helpText() {
  return std::string(
             "Usage:\n"
             "  nestiq-cli configure --licence L --address A [--mask M] [--gateway G] [--dns D]\n"
             "                       [--timeout SECONDS] [--json] [--shortcut] [--open]\n"
             "                       [--interface NAME]... [--strict]\n"
             "  nestiq-cli batch FILE.csv [--pause] [--report OUT.csv] [--timeout SECONDS] [--json]\n"
             "                       [--interface NAME]... [--strict]\n"
             "  nestiq-cli show [--json]\n"
             "  nestiq-cli doctor [--json]\n"
             "  nestiq-cli --help | --version\n"
             "\n"
             "Hands a Nestiq box its licence and IP settings, as the Nestiq dialog does: the\n"
             "request goes out as a UDP broadcast to port 9999 from every network card that\n"
             "can carry one, every 10 seconds, and the box answers over TCP port 9999.\n"
             "\n"
             "configure  one exchange with one box. Mask, gateway and DNS server default to\n"
             "           the values the dialog starts from (see show); an empty value counts\n"
             "           as a blank input. The dialog's seven rules apply, with its messages.\n"
             "  --timeout SECONDS  how long to wait for a box (default 120)\n"
             "  --json      one JSON object on standard output, everything else on standard error\n"
             "  --shortcut  once configured, put BOX.url (the box's page) on the desktop\n"
             "  --open      once configured, open the box's page in the browser\n"
             "  --interface NAME  the broadcast leaves only by this card (repeatable; also batch)\n"
             "  --strict    wait for the check of the box address (up to 1 s) before sending,\n"
             "              and refuse when another device already answers at it (also batch)\n"
             "batch      one box per row of FILE.csv: licence, address, and optionally mask,\n"
             "           gateway and DNS server (empty: the default). A header row (licence,\n"
             "           address, ...), quoted fields and ';' as separator are understood; a\n"
             "           bad row is reported and skipped. A summary table follows the last row.\n"
             "  --pause     wait for Enter before each row, to plug in the next box\n"
             "  --report OUT.csv  one result row per input row\n"
             "show       the values the dialog would start from, and the network cards the\n"
             "           broadcast leaves by\n"
             "doctor     what on this PC keeps a box from answering: the cards, TCP port 9999,\n"
             "           the firewall for the exchange, and each problem with its fix. Exit 0\n"
             "           when both directions are open and nothing is wrong, 1 when a problem\n"
             "           is found, 2 when none is but the firewall could not be judged (the\n"
             "           reason is printed). Nothing is sent.\n"
             "\n"
             "On a terminal, the time elapsed and left and the broadcasts sent are shown\n"
             "while waiting. Ctrl-C cancels the exchange and releases port 9999.\n"
             "\n"
             "Exit status:\n") +
         exitCodeTable() +
         "\n"
         "Example: nestiq-cli configure --licence AB12-CD34 --address 192.168.1.50\n";
}

}  // namespace cli
