#pragma once
// What any user can tell of the firewall when only root may read its rules:
// whether ufw is on and whether firewalld runs. Plain logic over what the
// platform read (platform/probe/doctor_findings_linux).
#include <optional>
#include <string>

namespace diagnosis {

struct FirewallSeenWithoutRoot {
  std::optional<std::string> ufwConf;  // /etc/ufw/ufw.conf, readable by anyone; nullopt when there is none
  std::optional<bool> firewalldRuns;   // nullopt: /proc hides other users' processes
};

// Whether a process's command line (/proc/PID/cmdline, its arguments each
// ended by a NUL) is firewalld's: the program itself, or Python running it.
bool isFirewalld(const std::string& cmdline);

// The reason a rule set could not be read, then what was seen of ufw and
// firewalld, and the command that reads the rules themselves.
std::string withoutRootReason(const std::string& failure, const FirewallSeenWithoutRoot& seen);

}  // namespace diagnosis
