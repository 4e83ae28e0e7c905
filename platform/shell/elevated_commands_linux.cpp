#include "platform/shell/elevated_commands.h"

// The Linux diagnosis gives its commands to type (sudo ...): the dialog
// never runs them itself.
ElevatedRun runElevated(const std::vector<std::string>&, const void*) { return ElevatedRun::Unavailable; }
