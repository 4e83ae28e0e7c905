#pragma once
// Runs commands as an administrator, after the system's own elevation
// prompt (Windows' UAC). Nothing runs unless the user says yes there.
#include <string>
#include <vector>

enum class ElevatedRun {
  Done,         // every command ran and the last one succeeded
  Failed,       // they ran, and one failed
  Declined,     // the user said no at the prompt
  Unavailable,  // no way to ask for elevation here
};

// Blocks until the commands have ended: call it off the UI thread.
// ownerWindow: the window the prompt belongs to (may be null).
ElevatedRun runElevated(const std::vector<std::string>& commands, const void* ownerWindow);
