#pragma once
// The rule sets firewalls/capture saved from real front ends, read as doctor
// reads a host, with what really got through beside them.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "diagnosis/firewall_judge.h"

namespace captured {

// The folder of each captured set-up, by name.
std::filesystem::path folder(const std::string& name);
std::vector<std::string> names();

// nft's listing with the tables of iptables-nft as iptables-nft-save printed
// them, then legacy iptables when it had tables: as doctor reads a host.
std::vector<RulesetReading> readings(const std::string& name);

std::string card(const std::string& name);

// "inbound" and "outbound" -> "open" or "blocked", as the truth probe found.
std::map<std::string, std::string> truth(const std::string& name);

// A file of the set-up ("" when it has none).
std::string file(const std::string& name, const std::string& file);

}  // namespace captured
