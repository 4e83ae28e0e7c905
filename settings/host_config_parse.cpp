/*
 * Parses resolv.conf and /proc/net/route text, validates dotted quads and writes prefix masks.
 * Text is split into lines on '\n' and into fields on runs of blanks. Each number must be consumed
 * whole by from_chars. Route addresses are eight hex digits, turned into the top-byte-first layout
 * that dotted_quad uses.
 */
#include "settings/host_config_parse.h"
#include "settings/dotted_quad.h"

#include <charconv>
#include <optional>
#include <vector>

namespace {

constexpr unsigned ROUTE_UP = 0x1;       // RTF_UP
constexpr unsigned ROUTE_GATEWAY = 0x2;  // RTF_GATEWAY

// Newline is left out because lines are split before fields.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // A final '\n' adds no empty last line.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    // Runs of blanks never yield empty fields.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

template <typename T>
std::optional<T> parseWhole(std::string_view text, int base) {
  T value{};
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Trailing characters or an out-of-range value reject the text, so "12x" gives nullopt.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The kernel's %08X of a network-order word, back to a.b.c.d.
std::optional<std::uint32_t> routeAddress(std::string_view field, std::endian hostOrder) {
  // The kernel word is network order read as a host number. On a little-endian host "0101A8C0"
  // gives raw 0x0101A8C0, and the byte swap below makes 0xC0A80101, which is 192.168.1.1.
  if (field.size() != 8) return std::nullopt;
  const auto raw = parseWhole<std::uint32_t>(field, 16);
  if (!raw) return std::nullopt;
  if (hostOrder == std::endian::big) return *raw;
  const std::uint32_t v = *raw;
  return (v & 0xffu) << 24 | (v >> 8 & 0xffu) << 16 | (v >> 16 & 0xffu) << 8 | v >> 24;
}

}  // namespace

bool isDottedQuad(std::string_view text) {
  int parts = 0;
  while (true) {
    std::size_t digits = 0;
    unsigned value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      value = value * 10 + static_cast<unsigned>(text[digits] - '0');
      // Stops at a fourth digit, which also keeps value from overflowing.
      if (++digits > 3) return false;
    }
    // "0" passes, but "01" and "256" fail.
    if (digits == 0 || value > 255 || (digits > 1 && text[0] == '0')) return false;
    ++parts;
    text.remove_prefix(digits);
    // After the fourth number nothing may follow, so "1.2.3.4." fails.
    if (parts == 4) return text.empty();
    if (text.empty() || text[0] != '.') return false;
    text.remove_prefix(1);
  }
}

std::string prefixMaskText(unsigned prefixLength) {
  // Shifting a 32-bit value by 32 is undefined, hence the separate cases for 32 and 0. Prefix 24
  // gives ~0u << 8 = 0xFFFFFF00, which is 255.255.255.0.
  if (prefixLength >= 32) return dottedQuadText(0xffffffffu);
  return dottedQuadText(prefixLength == 0 ? 0u : ~0u << (32 - prefixLength));
}

std::string firstIpv4Nameserver(std::string_view resolvConf) {
  constexpr std::string_view keyword = "nameserver";
  for (std::string_view line : splitLines(resolvConf)) {
    // The keyword must open the line and be followed by a blank. "nameservers" and a bare
    // "nameserver" are passed over.
    if (line.size() <= keyword.size() || line.substr(0, keyword.size()) != keyword) continue;
    if (!isBlank(line[keyword.size()])) continue;
    line.remove_prefix(keyword.size());
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end]) && line[end] != ';' && line[end] != '#') ++end;
    const std::string_view address = line.substr(start, end - start);
    // An IPv6 or malformed address does not end the search; the next line is tried.
    if (isDottedQuad(address)) return std::string(address);
  }
  return {};
}

std::map<std::string, DefaultRoute> defaultRoutesByInterface(std::string_view routeTable, std::endian hostOrder) {
  struct Best {
    std::uint32_t metric;
    std::uint32_t gateway;
  };
  std::map<std::string, Best> best;
  for (std::string_view line : splitLines(routeTable)) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    const auto f = splitFields(line);
    // The header line has enough fields, but "Destination" is not eight hex digits, so
    // routeAddress rejects it.
    if (f.size() < 8) continue;
    const auto destination = routeAddress(f[1], hostOrder);
    const auto gateway = routeAddress(f[2], hostOrder);
    const auto flags = parseWhole<unsigned>(f[3], 16);
    const auto metric = parseWhole<std::uint32_t>(f[6], 10);
    const auto mask = routeAddress(f[7], hostOrder);
    if (!destination || !gateway || !flags || !metric || !mask) continue;
    if (*destination != 0 || *mask != 0 || *gateway == 0) continue;
    if ((*flags & ROUTE_UP) == 0 || (*flags & ROUTE_GATEWAY) == 0) continue;
    const std::string name(f[0]);
    const auto found = best.find(name);
    // Only a strictly lower metric replaces the stored route, so the first listed route wins a
    // tie.
    if (found == best.end() || *metric < found->second.metric) best[name] = {*metric, *gateway};
  }
  std::map<std::string, DefaultRoute> routes;
  for (const auto& [name, route] : best) routes[name] = {dottedQuadText(route.gateway), route.metric};
  return routes;
}
