#pragma once
// nestiq-cli's command line, read without touching anything.
#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "cli/box_form.h"

namespace cli {

enum class Command { Help, Version, Configure, Batch, Show, Doctor };

struct CliArgs {
  Command command = Command::Help;
  BoxValues values;                      // configure
  std::chrono::milliseconds timeout{0};  // 0: the dialog's two minutes
  bool json = false;
  bool shortcut = false;  // configure: BOX.url on the desktop once configured
  bool open = false;      // configure: the box's page in the browser once configured
  bool pause = false;     // batch: wait for Enter before each row
  std::string batchFile;
  std::string reportFile;
  std::vector<std::string> interfaces;  // configure, batch: the broadcast leaves only by these cards
  bool strict = false;                  // configure, batch: a box address already taken is a refusal
};

// The arguments after the program's name; an English message when they make no sense.
std::variant<CliArgs, std::string> parseArguments(const std::vector<std::string>& arguments);

// --help, in English, with the exit code table.
std::string helpText();

}  // namespace cli
