// The cards, port 9999 and the firewall's rules (nftables, iptables) as Linux shows them.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "diagnosis/firewall_without_root.h"
#include "platform/firewall/nft_ruleset.h"
#include "platform/host/card_list_linux.h"
#include "platform/probe/doctor_findings.h"
#include "platform/probe/port_holder.h"

namespace {

std::optional<std::string> fileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Any user may read each process's command line, unless /proc hides other
// users' processes (hidepid): then init's is hidden too.
std::optional<bool> firewalldRuns() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (const auto cmdline = fileText(("/proc/" + pid + "/cmdline").c_str());
        cmdline && diagnosis::isFirewalld(*cmdline))
      return true;
  }
  if (::access("/proc/1/cmdline", R_OK) != 0) return std::nullopt;
  return false;
}

// Without root the rules stay unread: what any user sees of ufw and
// firewalld goes with the reason, and the command that reads the rest.
void sayWhatIsSeenWithoutRoot(std::vector<RulesetReading>& readings) {
  if (::geteuid() == 0) return;
  bool needsRoot = false;
  for (const RulesetReading& r : readings)
    needsRoot = needsRoot || (r.state == RulesetReading::State::Failed && r.needsRoot);
  if (!needsRoot) return;
  const diagnosis::FirewallSeenWithoutRoot seen{fileText("/etc/ufw/ufw.conf"), firewalldRuns()};
  for (RulesetReading& r : readings)
    if (r.state == RulesetReading::State::Failed && r.needsRoot)
      r.failure = diagnosis::withoutRootReason(r.failure, seen);
}

}  // namespace

diagnosis::DoctorFindings gatherDoctorFindings() {
  diagnosis::DoctorFindings d;
  d.cardsListed = describeCards(d.cards) == 0;
  if (const auto holding = portHolder(9999)) {
    d.port.known = true;
    d.port.free = holding->free;
    d.port.pid = holding->pid;
    d.port.name = holding->name;
    // The dialog's own exchange, still in its last wait after a time-out,
    // is not in the way of the next one.
    if (holding->pid && *holding->pid == static_cast<int>(::getpid())) {
      d.port = diagnosis::DoctorPort{};
      d.port.known = true;
    }
  }
  std::vector<RulesetReading> readings = readFirewall();
  sayWhatIsSeenWithoutRoot(readings);
  d.firewall = diagnosis::judgeExchangeFirewall(readings, d.cards);
  // Where the packages put them; ufw reads its profiles from /etc only.
  d.firewall.ufwProfile = ::access("/etc/ufw/applications.d/nestiq", R_OK) == 0;
  d.firewall.firewalldService = ::access("/usr/lib/firewalld/services/nestiq.xml", R_OK) == 0 ||
                                ::access("/etc/firewalld/services/nestiq.xml", R_OK) == 0;
  return d;
}
