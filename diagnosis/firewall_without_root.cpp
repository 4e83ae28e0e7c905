/*
 * Turns what an ordinary user can read about ufw and firewalld into one line of reasons, and
 * recognises firewalld among process command lines. isFirewalld splits a NUL-separated command
 * line and accepts firewalld run directly or through a python interpreter. withoutRootReason joins
 * the read failure with the ufw and firewalld findings, separated by semicolons.
 */
#include "diagnosis/firewall_without_root.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace diagnosis {

namespace {

std::string baseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// ufw's own reading of its file: the last ENABLED line, quotes allowed.
bool ufwOn(const std::string& conf) {
  std::istringstream in(conf);
  bool on = false;
  for (std::string line; std::getline(in, line);) {
    line = trimmed(line);
    // Each later ENABLED line overrides the earlier ones, so a last value other than yes turns ufw
    // off.
    if (line.rfind("ENABLED=", 0) != 0) continue;
    std::string value = line.substr(8);
    // Quotes are stripped only when both ends match, so "yes" in double quotes counts, but a value
    // opened and closed by different quotes does not.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    on = value == "yes";
  }
  return on;
}

}  // namespace

bool isFirewalld(const std::string& cmdline) {
  std::vector<std::string> args;
  for (std::size_t start = 0; start < cmdline.size();) {
    // A trailing NUL ends the last argument without adding an empty one.
    const std::size_t end = std::min(cmdline.find('\0', start), cmdline.size());
    args.push_back(cmdline.substr(start, end - start));
    start = end + 1;
  }
  if (args.empty()) return false;
  if (baseName(args[0]) == "firewalld") return true;
  // A script's interpreter gets the options of its #! line first ("python3 -sP").
  if (baseName(args[0]).rfind("python", 0) != 0) return false;
  // The first argument that does not start with - is the script, and its base name decides, so
  // "python3 -sP /usr/sbin/firewalld" is firewalld.
  for (std::size_t i = 1; i < args.size(); ++i)
    if (args[i].empty() || args[i][0] != '-') return baseName(args[i]) == "firewalld";
  return false;
}

std::string withoutRootReason(const std::string& failure, const FirewallSeenWithoutRoot& seen) {
  std::string why = failure + "; ";
  if (!seen.ufwConf)
    why += "ufw is not installed";
  else if (ufwOn(*seen.ufwConf))
    why += "ufw is on (ENABLED=yes in /etc/ufw/ufw.conf)";
  else
    why += "ufw is off (/etc/ufw/ufw.conf)";
  if (!seen.firewalldRuns)
    why += "; whether firewalld is running cannot be seen (other users' processes are hidden)";
  else
    why += *seen.firewalldRuns ? "; firewalld is running" : "; firewalld is not running";
  return why + "; sudo nestiq-cli doctor reads the rules themselves";
}

}  // namespace diagnosis
