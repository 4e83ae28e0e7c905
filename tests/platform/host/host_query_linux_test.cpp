// The Linux host query for real: files in a temporary folder for the DNS
// server, private network namespaces for the adapters.
#include "platform/host/host_query_linux.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/host_discovery.h"

namespace {

namespace fs = std::filesystem;

// A result code with the first DNS server. The defaulted == lets EXPECT_EQ compare both, and
// operator<< prints both on failure.
struct DnsAnswer {
  std::uint32_t code;
  std::string server;
  bool operator==(const DnsAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DnsAnswer& a) { return out << a.code << " '" << a.server << "'"; }

// Asks the way the probe does, with one first-size buffer. The server is read only on success and
// is empty otherwise.
DnsAnswer askDns(HostQuery& query) {
  std::uint32_t size = NETWORK_PARAMS_FIRST_SIZE;
  HostQueryBuffer buffer = query.obtainBuffer(size);
  const std::uint32_t code = query.networkParams(buffer.get(), size);
  return {code, code == HOST_QUERY_OK ? query.firstDnsServer(buffer.get()) : ""};
}

// nullopt: the file is missing; "/": a folder stands in its place; "|": a
// FIFO that nobody writes to.
using FileText = std::optional<std::string>;

struct DnsCase {
  const char* name;
  FileText resolvConf;
  FileText upstream;
  DnsAnswer answer;
  friend void PrintTo(const DnsCase& c, std::ostream* out) { *out << c.name; }
};

class LinuxDnsServer : public ::testing::TestWithParam<DnsCase> {};

// Creates nothing for nullopt, a directory for "/", a FIFO for "|", and otherwise a regular file
// holding the text.
void place(const fs::path& path, const FileText& text) {
  if (!text) return;
  if (*text == "/") {
    fs::create_directory(path);
    return;
  }
  if (*text == "|") {
    ::mkfifo(path.c_str(), 0644);
    return;
  }
  std::ofstream(path) << *text;
}

TEST_P(LinuxDnsServer, FromResolverConfiguration) {
  const DnsCase& c = GetParam();
  // One folder per case name keeps the cases apart, and removing it first clears whatever an
  // interrupted run left.
  const fs::path dir = fs::path(::testing::TempDir()) / ("nestiq-dns-" + std::string(c.name));
  fs::remove_all(dir);
  fs::create_directories(dir);
  HostConfigPaths paths;
  paths.resolvConf = dir / "resolv.conf";
  paths.resolvedUpstream = dir / "upstream.conf";
  place(paths.resolvConf, c.resolvConf);
  place(paths.resolvedUpstream, c.upstream);
  // The query reads its resolver files from these paths instead of the system's.
  LinuxHostQuery query(paths);
  EXPECT_EQ(askDns(query), c.answer);
  fs::remove_all(dir);
}

const char* STUB = "# systemd-resolved stub\nnameserver 127.0.0.53\noptions edns0 trust-ad\nsearch .\n";

// Plain takes the first nameserver. Behind a stub, the first IPv4 upstream server is used and IPv6
// is skipped. A missing server or file answers 0 with an empty server. A directory fails with
// EISDIR, and a FIFO fails with EINVAL instead of blocking.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxDnsServer,
    ::testing::Values(
        DnsCase{"Plain", "nameserver 10.77.0.53\nnameserver 10.77.0.54\n", "nameserver 9.9.9.9\n", {0, "10.77.0.53"}},
        DnsCase{"StubLeadsToUpstream", STUB, "nameserver 2001:db8::53\nnameserver 192.0.2.53\n", {0, "192.0.2.53"}},
        DnsCase{"StubWithoutUpstreamServer", STUB, "# no servers\n", {0, ""}},
        DnsCase{"StubWithoutUpstreamFile", STUB, std::nullopt, {0, ""}},
        DnsCase{"NoResolverConfiguration", std::nullopt, "nameserver 9.9.9.9\n", {0, ""}},
        DnsCase{"UnreadableConfiguration", "/", std::nullopt, {EISDIR, ""}},
        DnsCase{"UnreadableUpstream", STUB, "/", {EISDIR, ""}},
        // Would wait for a writer for ever, and start-up with it.
        DnsCase{"FifoConfiguration", "|", std::nullopt, {EINVAL, ""}},
        DnsCase{"FifoUpstream", STUB, "|", {EINVAL, ""}}),
    [](const ::testing::TestParamInfo<DnsCase>& info) { return std::string(info.param.name); });

// A route table that cannot be opened makes even the size-asking call return the errno, here
// ENOENT.
TEST(LinuxAdapters, UnreadableRouteTableFailsWithItsErrno) {
  HostConfigPaths paths;
  paths.routeTable = "/nonexistent/nestiq/route";
  LinuxHostQuery query(paths);
  std::uint32_t size = 0;
  const std::uint32_t code = query.adaptersInfo(nullptr, size);
  EXPECT_EQ(code, static_cast<std::uint32_t>(ENOENT));
}

struct ProbeRun {
  int status;
  std::vector<std::string> lines;
};

// Runs a shell command and collects its output lines and exit status. The status stays -1 when
// popen fails or the command did not exit normally.
ProbeRun runProbe(const std::string& command) {
  ProbeRun result{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  std::string text;
  char chunk[1024];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::size_t start = 0;
  // Splits at '\n', so text after the last newline is not kept.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    result.lines.push_back(text.substr(start, end - start));
  return result;
}

// veth-pc comes from with-lan (10.77.0.1/24, default via 10.77.0.2). Links
// are made out of index order to show that the index decides.
constexpr const char* EXTRA_LINKS = R"(set -e
P="$LAN_PC"
ip -n "$P" link add wan index 50 type veth peer name wanpeer
ip -n "$P" addr add 172.20.0.5/16 dev wan
ip -n "$P" link set wan up
ip -n "$P" route add default via 172.20.0.1 dev wan metric 50
ip -n "$P" link add lan3 index 40 type ifb
ip -n "$P" addr add 10.8.0.2/32 peer 10.8.0.1/32 dev lan3
ip -n "$P" link set lan3 up
ip -n "$P" link add lan2 index 20 type ifb
ip -n "$P" addr add 192.168.50.7/26 dev lan2
ip -n "$P" addr add 192.168.60.1/24 dev lan2 label lan2:1
ip -n "$P" addr add 192.168.50.8/26 dev lan2
ip -n "$P" link set lan2 up
ip -n "$P" route add default via 192.168.50.2 dev lan2 metric 300
ip -n "$P" route add default via 192.168.50.1 dev lan2 metric 200
ip -n "$P" link add off index 10 type ifb
ip -n "$P" addr add 10.9.9.9/8 dev off
ip -n "$P" link add noip index 45 type ifb
ip -n "$P" link set noip up
exec ip netns exec "$P" )";

TEST(LinuxAdapters, PrivateLanWithSeveralLinks) {
  // EXTRA_LINKS ends in "exec ip netns exec $P ", which HOST_PROBE completes, so the probe runs in
  // the PC namespace with DNS 10.77.0.53.
  const ProbeRun r = runProbe(std::string(WITH_LAN) + " --dns 10.77.0.53 -- sh -c '" + EXTRA_LINKS + HOST_PROBE + "'");
  if (r.status == 77) GTEST_SKIP() << "needs root for network namespaces";
  // Down "off" and address-less "noip" are left out. Among the cards that give no preference, lan3
  // (index 40) precedes wan (index 50). lan2 shows only its first address and the gateway of its
  // metric-200 route, not the metric-300 one.
  ASSERT_EQ(r.status, 0);
  // wanpeer stays down, so wan is up without carrier: its default route is
  // no preference, and it comes before the cards with one. Of those, the
  // lowest metric (veth-pc's 0) comes last and its values remain.
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "dns-code 0",
                         "dns 10.77.0.53",
                         "adapters-code 0",
                         "adapter 10.8.0.2|255.255.255.255|",
                         "adapter 172.20.0.5|255.255.0.0|172.20.0.1",
                         "adapter 192.168.50.7|255.255.255.192|192.168.50.1",
                         "adapter 10.77.0.1|255.255.255.0|10.77.0.2",
                         "fields 10.77.0.1|255.255.255.0|10.77.0.2|10.77.0.53",
                     }));
}

// PCs as users have them: links added after the LAN card (veth-pc,
// 10.77.0.1/24, default via 10.77.0.2 with metric 0) must not take the form.
struct LanShapeCase {
  const char* name;
  const char* links;  // shell commands in the PC's namespace
  // The expected adapter lines without the "adapter " prefix, in order; the form fields must start
  // from the values of the last one.
  std::vector<std::string> adapters;
  friend void PrintTo(const LanShapeCase& c, std::ostream* out) { *out << c.name; }
};

class LinuxAdapterOrder : public ::testing::TestWithParam<LanShapeCase> {};

TEST_P(LinuxAdapterOrder, CardOfThePreferredDefaultRouteComesLast) {
  // set -e stops the script at the first failing command, so a link that cannot be made ends the
  // run with a nonzero status.
  const std::string script = std::string("set -e\n") + GetParam().links + "\nexec " + HOST_PROBE;
  const ProbeRun r =
      runProbe(std::string(WITH_LAN) + " -- sh -c 'exec ip netns exec \"$LAN_PC\" sh -c \"$0\"' '" + script + "'");
  if (r.status == 77) GTEST_SKIP() << "needs root for network namespaces";
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> adapters;
  for (const std::string& line : r.lines)
    if (line.rfind("adapter ", 0) == 0) adapters.push_back(line.substr(8));
  EXPECT_EQ(adapters, GetParam().adapters);
  ASSERT_FALSE(r.lines.empty());
  // Both vectors must be non-empty because back() is read from each below.
  ASSERT_FALSE(GetParam().adapters.empty());
  // The fields line must begin with the last adapter's address|mask|gateway followed by |, before
  // the DNS.
  EXPECT_EQ(r.lines.back().rfind("fields " + GetParam().adapters.back() + "|", 0), 0u) << r.lines.back();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LinuxAdapterOrder,
    ::testing::Values(
        // A container bridge with a container plugged in.
        LanShapeCase{"bridge_made_after_the_card",
                     "ip link add docker0 type bridge\n"
                     "ip link add vcont type veth peer name vcont1\n"
                     "ip link set vcont master docker0\n"
                     "ip link set vcont up && ip link set vcont1 up\n"
                     "ip addr add 172.17.0.1/16 dev docker0 && ip link set docker0 up",
                     {"172.17.0.1|255.255.0.0|", "10.77.0.1|255.255.255.0|10.77.0.2"}},
        LanShapeCase{"tunnel_made_after_the_card",
                     "ip tuntap add dev tun0 mode tun\n"
                     "ip addr add 10.8.0.2 peer 10.8.0.1 dev tun0 && ip link set tun0 up",
                     {"10.8.0.2|255.255.255.255|", "10.77.0.1|255.255.255.0|10.77.0.2"}},
        LanShapeCase{"second_default_route_with_a_higher_metric",
                     "ip link add wan type veth peer name wanpeer && ip link set wanpeer up\n"
                     "ip addr add 172.20.0.5/16 dev wan && ip link set wan up\n"
                     "ip route add default via 172.20.0.1 dev wan metric 600",
                     {"172.20.0.5|255.255.0.0|172.20.0.1", "10.77.0.1|255.255.255.0|10.77.0.2"}},
        LanShapeCase{"second_default_route_with_a_lower_metric",
                     "ip link add wan index 900 type veth peer name wanpeer && ip link set wanpeer up\n"
                     "ip addr add 172.20.0.5/16 dev wan && ip link set wan up\n"
                     "ip link add lan2 index 1000 type ifb\n"
                     "ip addr add 192.168.50.7/26 dev lan2 && ip link set lan2 up\n"
                     "ip route del default\n"
                     "ip route add default via 10.77.0.2 dev veth-pc metric 100\n"
                     "ip route add default via 192.168.50.1 dev lan2 metric 50\n"
                     "ip route add default via 172.20.0.1 dev wan metric 20",
                     {"10.77.0.1|255.255.255.0|10.77.0.2", "192.168.50.7|255.255.255.192|192.168.50.1",
                      "172.20.0.5|255.255.0.0|172.20.0.1"}},
        // The kernel lists a link-local address before the card's own.
        LanShapeCase{"link_local_address_beside_the_card_s_own",
                     "ip addr add 169.254.10.1/16 scope link dev veth-pc\n"
                     "ip addr add 10.77.0.50/24 dev veth-pc",
                     {"10.77.0.1|255.255.255.0|10.77.0.2"}},
        // Nothing to prefer: index order, and the last adapter wins as ever.
        LanShapeCase{"no_default_route",
                     "ip route del default\n"
                     "ip link add lan2 type ifb\n"
                     "ip addr add 192.168.50.7/26 dev lan2 && ip link set lan2 up",
                     {"10.77.0.1|255.255.255.0|", "192.168.50.7|255.255.255.192|"}}),
    [](const ::testing::TestParamInfo<LanShapeCase>& info) { return std::string(info.param.name); });

// With only loopback up, the adapters call fails with ENODEV, discovery shows a notice, and no
// field is filled.
TEST(LinuxAdapters, OnlyLoopbackIsNoAdapter) {
  const ProbeRun r = runProbe(std::string("unshare -n sh -c 'ip link set lo up && exec ") + HOST_PROBE + "'");
  // A nonzero status is skipped only without root; as root the run must succeed.
  if (r.status != 0 && ::geteuid() != 0) GTEST_SKIP() << "needs root for a network namespace";
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> adapterLines;
  for (const std::string& line : r.lines)
    if (line.rfind("adapter", 0) == 0 || line.find("GetAdaptersInfo") != std::string::npos)
      adapterLines.push_back(line);
  EXPECT_EQ(adapterLines, (std::vector<std::string>{
                              "adapters-code " + std::to_string(ENODEV),
                              "notice Arkelune|Call to GetAdaptersInfo failed.",
                          }));
  ASSERT_FALSE(r.lines.empty());
  // Each of the four fields must be empty, so the line starts with three separators.
  EXPECT_EQ(r.lines.back().rfind("fields |||", 0), 0u) << r.lines.back();
}

}  // namespace
