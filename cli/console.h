#pragma once
// What nestiq-cli needs of the console; _posix and _win files implement it.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace cli {

// True when stream is a terminal (a console on Windows).
bool isTerminal(std::FILE* stream);

// Calls onInterrupt, on a thread of its own, for each Ctrl-C (and SIGTERM on
// POSIX). Call before starting any other thread.
void installInterruptHandler(std::function<void()> onInterrupt);

// The command line's arguments as UTF-8, without the program's name.
std::vector<std::string> utf8Arguments(int argc, char** argv);

}  // namespace cli
