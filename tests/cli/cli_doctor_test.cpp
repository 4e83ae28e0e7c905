// nestiq-cli doctor and what configure adds around the exchange, on a
// private LAN: the firewall read from the PC namespace's own nftables, the
// holder of port 9999, a tunnel, a box address another namespace holds.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/cli/cli_process.h"
#include "tests/support/box_process.h"
#include "tests/support/private_lan.h"

namespace {

using namespace std::chrono_literals;

// Runs the line through the shell and returns everything it printed, with trailing newlines and
// spaces removed, so "aa:bb:cc:dd:ee:ff\n" comes back as the 17 characters that holdAddress's
// callers check. If popen fails, the result is an empty string.
std::string command(const std::string& line) {
  std::string out;
  if (FILE* p = popen(line.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The folder of nft rule files that load() takes by bare file name, such as "drop_port.nft".
const std::string kRulesets = std::string(NESTIQ_SOURCE_DIR) + "/tests/diagnosis/rulesets/";

// Legacy iptables back to empty tables that accept (its tables stay once made).
const char* const kLegacyReset =
    "if [ -s /proc/net/ip_tables_names ]; then iptables-legacy -F && iptables-legacy -X && "
    "iptables-legacy -P INPUT ACCEPT && iptables-legacy -P OUTPUT ACCEPT; fi";

// The PC namespace's own rule set, emptied after each test.
class DoctorLan : public PrivateLanTest {
 protected:
  // The base fixture builds the private LAN first; on a fatal failure there, nothing is flushed.
  // Otherwise every test starts from an empty nftables rule set in the PC namespace.
  void SetUp() override {
    PrivateLanTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(std::system("nft flush ruleset"), 0);
  }
  // Results are ignored so cleanup cannot fail a test. The legacy reset is separate because
  // flushing nft leaves iptables-legacy tables in place.
  void TearDown() override {
    (void)std::system("nft flush ruleset");
    (void)std::system(kLegacyReset);
  }
  // An assertion here ends only this helper, not the test that called it; the failure message
  // carries the rule file's name.
  void load(const std::string& name) { ASSERT_EQ(std::system(("nft -f " + kRulesets + name).c_str()), 0) << name; }
};

// One rule set and what doctor --json must report for it, from the firewall verdicts to the exit
// code.
struct FirewallCase {
  const char* name;
  const char* ruleset;  // "" for none at all
  const char* inbound;
  const char* outbound;
  // The instances expect 0 when inbound is open, 1 when it is blocked, and 2 when it is unknown.
  int exit;
  const char* why;  // in firewall.why
};
// Lets gtest print a failing instance by its case name instead of its raw bytes.
void PrintTo(const FirewallCase& c, std::ostream* os) { *os << c.name; }

class DoctorFirewall : public DoctorLan, public testing::WithParamInterface<FirewallCase> {};

// Doctor must judge a loaded rule set within two seconds. When inbound is blocked, its problems
// must suggest the accept rule; in every other case, problems must be empty.
TEST_P(DoctorFirewall, JudgesTheExchangesPackets) {
  const FirewallCase& c = GetParam();
  if (*c.ruleset) load(c.ruleset);
  const auto start = std::chrono::steady_clock::now();
  const CliResult r = runCli({"doctor", "--json"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(r.exit, c.exit) << r.out << r.err;
  EXPECT_EQ(jsonValue(r.out, "d[\"firewall\"][\"inbound_tcp_9999\"]"), c.inbound) << r.out;
  EXPECT_EQ(jsonValue(r.out, "d[\"firewall\"][\"outbound_udp_9999\"]"), c.outbound) << r.out;
  // This is a substring check: "why" only has to contain the expected rule text or reason.
  EXPECT_NE(jsonValue(r.out, "d[\"firewall\"][\"why\"]").find(c.why), std::string::npos) << r.out;
  // As in every jsonValue call, the second argument is an expression in Python syntax over the
  // parsed report d. Here it joins all problems into one line, so no problems gives "".
  const std::string problems = jsonValue(r.out, "\" | \".join(d[\"problems\"])");
  if (std::string(c.inbound) == "blocked")
    EXPECT_NE(problems.find("tcp dport 9999 accept"), std::string::npos) << problems;
  else
    EXPECT_EQ(problems, "") << problems;
}

// Each instance is named after its case, so a failure reads, for example,
// DoctorFirewall.JudgesTheExchangesPackets/policy_drop.
INSTANTIATE_TEST_SUITE_P(Rulesets, DoctorFirewall,
                         testing::Values(FirewallCase{"none", "", "open", "open", 0, "no rule set"},
                                         FirewallCase{"drop_port", "drop_port.nft", "blocked", "open", 1,
                                                      "tcp dport 9999 drop"},
                                         FirewallCase{"policy_drop_with_accept", "policy_drop_port_open.nft", "open",
                                                      "open", 0, "tcp dport 9999 accept"},
                                         FirewallCase{"policy_drop", "policy_drop.nft", "blocked", "open", 1,
                                                      "policy drop of chain inet filter input"},
                                         FirewallCase{"unjudged", "unjudged.nft", "unknown", "unknown", 2, "@allowed"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The truth: whether a TCP connection from the box's side reaches port 9999 here.
std::string truthProbe() {
  // Binds 9999 on every local address, because a zeroed sockaddr_in means any address.
  // SO_REUSEADDR lets repeated probes rebind while earlier connections linger. No accept is
  // needed: the kernel completes the connection into the backlog of 4.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(9999);
  // The message matches neither "open" nor "blocked", so any comparison with it fails and shows
  // the message.
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 4) != 0) {
    close(s);
    return "cannot listen on 9999";
  }
  // From the box's namespace, a Python snippet tries a TCP connection to the PC's address with a
  // two-second limit. It prints "open" on success and "blocked" on any OSError. The \n inside the
  // C++ literal makes it a multi-line script.
  const std::string answer =
      command("ip netns exec " + lanVariable("LAN_BOX") +
              " python3 -c 'import socket,sys\ntry: socket.create_connection((sys.argv[1], 9999), timeout=2).close(); "
              "print(\"open\")\nexcept OSError: print(\"blocked\")' " +
              lanVariable("LAN_PC_IP"));
  // The listener stays open until the answer has been printed, so a connection that passes the
  // firewall finds someone listening.
  close(s);
  return answer;
}

// The command after "Fix: ", as root runs it (without sudo).
std::string printedFix(const std::string& problem) {
  // Takes the text after "Fix: ", or nothing if there is none; the caller asserts on the empty
  // case.
  const auto at = problem.find("Fix: ");
  if (at == std::string::npos) return {};
  std::string fix = problem.substr(at + 5);
  // Erases every "sudo " because the tests run as root. For example, "Fix: sudo nft add rule ..."
  // becomes "nft add rule ...".
  for (std::size_t p; (p = fix.find("sudo ")) != std::string::npos;) fix.erase(p, 5);
  return fix;
}

// Shell commands that build rules with iptables itself, and the inbound verdict doctor must give
// for them.
struct IptablesCase {
  const char* name;
  const char* rules;  // shell commands run in the PC's namespace
  const char* inbound;
};
void PrintTo(const IptablesCase& c, std::ostream* os) { *os << c.name; }

class DoctorIptables : public DoctorLan, public testing::WithParamInterface<IptablesCase> {};

// Rules made by iptables itself, nft-backed and legacy: doctor's answer is
// the truth probe's, and a printed fix lets a box's answer in.
TEST_P(DoctorIptables, AnswersAsTheTruthProbeAndTheFixWorks) {
  // Doctor's verdict must match both the expected value and a real connection attempt. When it is
  // blocked, the printed command must open the port, and a real configure must then succeed.
  const IptablesCase& c = GetParam();
  ASSERT_EQ(std::system(c.rules), 0) << c.rules;
  const CliResult r = runCli({"doctor", "--json"});
  const std::string inbound = jsonValue(r.out, "d[\"firewall\"][\"inbound_tcp_9999\"]");
  EXPECT_EQ(inbound, c.inbound) << r.out;
  EXPECT_EQ(inbound, truthProbe()) << r.out;
  EXPECT_EQ(r.exit, inbound == "blocked" ? 1 : 0) << r.out;
  // Only blocked cases print a command to try.
  if (inbound != "blocked") return;
  const std::string fix = printedFix(jsonValue(r.out, "d[\"problems\"][0]"));
  ASSERT_NE(fix, "") << r.out;
  ASSERT_EQ(std::system(fix.c_str()), 0) << fix;
  EXPECT_EQ(truthProbe(), "open") << fix;
  // The box is started only after the firewall has been opened, so the exchange runs end to end.
  BoxProcess box(lanVariable("LAN_BOX"), {"--reply", "CONFIG_OK"});
  ASSERT_TRUE(box.listening()) << box.problem();
  const CliResult configured = runCli({"configure", "--licence", "AB12", "--address", "10.77.0.50", "--timeout", "15"});
  EXPECT_EQ(configured.exit, 0) << fix << "\n" << configured.err;
}

// The cases mix nft-backed and legacy iptables. legacy_open_nft_drop must read as blocked: an
// accept under one backend does not clear a reject under the other. nft_raw_drop drops the range
// 9000:9999 in the raw table, which includes 9999.
INSTANTIATE_TEST_SUITE_P(
    Scripts, DoctorIptables,
    testing::Values(
        IptablesCase{"nft_script",
                     "iptables-nft -P INPUT DROP && iptables-nft -A INPUT -i lo -j ACCEPT && "
                     "iptables-nft -A INPUT -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT && "
                     "iptables-nft -A INPUT -p tcp --dport 22 -m conntrack --ctstate NEW -j ACCEPT",
                     "blocked"},
        IptablesCase{"nft_script_with_port",
                     "iptables-nft -P INPUT DROP && "
                     "iptables-nft -A INPUT -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT && "
                     "iptables-nft -A INPUT -m limit --limit 3/min -j LOG && "
                     "iptables-nft -A INPUT -p tcp -m multiport --dports 22,9999 -m state --state NEW -j ACCEPT",
                     "open"},
        IptablesCase{"nft_raw_drop", "iptables-nft -t raw -A PREROUTING -p tcp --dport 9000:9999 -j DROP", "blocked"},
        IptablesCase{"legacy_drop", "iptables-legacy -A INPUT -p tcp --dport 9999 -j DROP", "blocked"},
        IptablesCase{"legacy_open_nft_drop",
                     "iptables-legacy -A INPUT -p tcp --dport 9999 -j ACCEPT && "
                     "iptables-nft -A INPUT -p tcp --dport 9999 -j REJECT",
                     "blocked"},
        IptablesCase{"legacy_script_with_port",
                     "iptables-legacy -P INPUT DROP && "
                     "iptables-legacy -A INPUT -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT && "
                     "iptables-legacy -A INPUT -p tcp --dport 9999 -m conntrack --ctstate NEW -j ACCEPT",
                     "open"}),
    [](const auto& info) { return std::string(info.param.name); });

// On the LAN's veth card, doctor reports a /24 virtual card that is up, has carrier, broadcasts,
// holds the default route and is used to fill in the form; port 9999 is free.
TEST_F(DoctorLan, ListsTheCardAndPort) {
  const CliResult r = runCli({"doctor", "--json"});
  EXPECT_EQ(r.exit, 0) << r.out << r.err;
  EXPECT_EQ(jsonValue(r.out,
                      "[(c[\"address\"], c[\"prefix\"], c[\"kind\"], c[\"up\"], c[\"carrier\"], c[\"broadcast\"], "
                      "c[\"default_route\"], c[\"prefill\"]) for c in d[\"cards\"] if c[\"name\"]==\"veth-pc\"][0]"),
            "[\"" + lanVariable("LAN_PC_IP") + "\", 24, \"virtual\", true, true, true, true, true]");
  EXPECT_EQ(jsonValue(r.out, "str((d[\"port\"][\"free\"], d[\"port\"][\"holder\"]))"), "(True, None)");
}

// The test process itself holds 9999 until doctor has run. So doctor must exit 1 and name this
// pid, its /proc comm name, and a kill of that pid.
TEST_F(DoctorLan, NamesTheHolderOfPort9999) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(9999);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(s, 1), 0);
  const CliResult r = runCli({"doctor", "--json"});
  close(s);
  EXPECT_EQ(r.exit, 1) << r.out;
  EXPECT_EQ(jsonValue(r.out, "str(d[\"port\"][\"free\"])"), "False") << r.out;
  EXPECT_EQ(jsonValue(r.out, "d[\"port\"][\"holder\"][\"pid\"]"), std::to_string(getpid())) << r.out;
  const std::string name = command("cat /proc/" + std::to_string(getpid()) + "/comm");
  EXPECT_EQ(jsonValue(r.out, "d[\"port\"][\"holder\"][\"name\"]"), name) << r.out;
  EXPECT_NE(jsonValue(r.out, "d[\"problems\"][0]").find("kill " + std::to_string(getpid())), std::string::npos)
      << r.out;
}

// The tunnel is deleted before the checks, so a failing expectation does not leave it behind.
TEST_F(DoctorLan, TunnelIsNamedAndCarriesNoBroadcast) {
  ASSERT_EQ(std::system("ip tuntap add dev tun-doc mode tun && ip addr add 10.99.0.1/24 dev tun-doc && "
                        "ip link set tun-doc up"),
            0);
  const CliResult r = runCli({"doctor", "--json"});
  (void)std::system("ip link del tun-doc");
  EXPECT_EQ(jsonValue(r.out, "[(c[\"kind\"], c[\"broadcast\"]) for c in d[\"cards\"] if c[\"name\"]==\"tun-doc\"][0]"),
            "[\"tunnel\", false]")
      << r.out;
}

// The box is started before the drop rule is loaded. Its broadcast still arrives, but its TCP
// answer is dropped. With a two-second limit, configure exits 35, and the time-out message must
// come before the report naming the rule.
TEST_F(DoctorLan, BlockedAnswerTimesOutAndTheReportNamesTheFirewall) {
  BoxProcess box(lanVariable("LAN_BOX"), {"--reply", "CONFIG_OK"});
  ASSERT_TRUE(box.listening()) << box.problem();
  load("drop_port.nft");
  const CliResult r = runCli({"configure", "--licence", "AB12", "--address", "10.77.0.50", "--timeout", "2"});
  EXPECT_EQ(r.exit, 35) << r.err;
  EXPECT_FALSE(box.requests().empty()) << "the broadcast reached the box";
  const auto timeOut = r.err.find("Délai dépassé");
  const auto report = r.err.find("Datagrams sent: veth-pc 1");
  ASSERT_NE(timeOut, std::string::npos) << r.err;
  ASSERT_NE(report, std::string::npos) << r.err;
  EXPECT_LT(timeOut, report);
  EXPECT_NE(r.err.find("Connections to TCP 9999: 0"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("inbound TCP 9999 (the box's answer): blocked (veth-pc: rule \"tcp dport 9999 drop\""),
            std::string::npos)
      << r.err;
}

// Makes a LAN address answered by a device other than the PC.
class AddressInUse : public DoctorLan {
 protected:
  // 10.77.0.60 held by the box's namespace; its hardware address.
  std::string holdAddress() {
    // Gives the box's own device a second address in its namespace. The hardware address is then
    // read from sysfs in that namespace.
    const std::string box = lanVariable("LAN_BOX"), dev = lanVariable("LAN_DEV_BOX");
    EXPECT_EQ(std::system(("ip -n " + box + " addr add 10.77.0.60/24 dev " + dev).c_str()), 0);
    return command("ip netns exec " + box + " cat /sys/class/net/" + dev + "/address");
  }
};

// Without --strict, a taken address only warns, with exit 0. A free address is never answered, so
// the check is reported unfinished rather than waited for.
TEST_F(AddressInUse, TakenAddressIsWarnedAboutFreeOneIsNull) {
  BoxProcess box(lanVariable("LAN_BOX"), {"--reply", "CONFIG_OK"});
  ASSERT_TRUE(box.listening()) << box.problem();
  const std::string mac = holdAddress();
  ASSERT_EQ(mac.size(), 17u);
  const CliResult taken = runCli({"configure", "--licence", "AB12", "--address", "10.77.0.60", "--json"});
  EXPECT_EQ(taken.exit, 0) << taken.err;  // a warning only: the box may be the holder
  EXPECT_EQ(jsonValue(taken.out, "d[\"address_in_use\"][\"mac\"] + \" \" + d[\"address_in_use\"][\"card\"]"),
            mac + " veth-pc")
      << taken.out;
  EXPECT_EQ(jsonValue(taken.out, "str(d[\"address_check_finished\"])"), "True") << taken.out;
  EXPECT_NE(taken.err.find("warning: 10.77.0.60 is already answered by another device (hardware address " + mac),
            std::string::npos)
      << taken.err;
  const CliResult free = runCli({"configure", "--licence", "AB12", "--address", "10.77.0.61", "--json"});
  EXPECT_EQ(free.exit, 0) << free.err;
  // A free address is never answered: the command ended without waiting
  // for the probe's whole second, and says the check did not finish.
  EXPECT_EQ(jsonValue(free.out, "str((d[\"address_in_use\"], d[\"address_check_finished\"]))"), "(None, False)")
      << free.out;
  EXPECT_EQ(jsonValue(free.out, "str(d[\"cards_used\"])"), "['veth-pc']") << free.out;
}

// With --strict, configure exits 42 before broadcasting, so nothing is sent and no card is used.
// The 200 ms pause gives any stray datagram time to reach the box before its request list is
// checked.
TEST_F(AddressInUse, StrictRefusesATakenAddressBeforeAnyBroadcast) {
  BoxProcess box(lanVariable("LAN_BOX"), {"--reply", "CONFIG_OK"});
  ASSERT_TRUE(box.listening()) << box.problem();
  const std::string mac = holdAddress();
  const CliResult r = runCli({"configure", "--licence", "AB12", "--address", "10.77.0.60", "--strict", "--json"});
  EXPECT_EQ(r.exit, 42) << r.err;
  EXPECT_EQ(jsonValue(r.out, "d[\"verdict\"] + \" \" + d[\"address_in_use\"][\"mac\"]"), "address-in-use " + mac)
      << r.out;
  EXPECT_EQ(jsonValue(r.out, "str(d[\"address_check_finished\"])"), "True") << r.out;
  EXPECT_EQ(jsonValue(r.out, "str((d[\"sent\"], d[\"cards_used\"]))"), "(None, [])") << r.out;
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(box.requests().empty()) << box.output();
}

// With --strict, configure waits out the whole check, so a free address reads as finished, and the
// exchange then proceeds to "configured".
TEST_F(AddressInUse, StrictWaitsForTheWholeCheckOfAFreeAddressThenSends) {
  BoxProcess box(lanVariable("LAN_BOX"), {"--reply", "CONFIG_OK"});
  ASSERT_TRUE(box.listening()) << box.problem();
  const CliResult r = runCli({"configure", "--licence", "AB12", "--address", "10.77.0.61", "--strict", "--json"});
  EXPECT_EQ(r.exit, 0) << r.err;
  // Only a check that ran to its end can call the address free.
  EXPECT_EQ(jsonValue(r.out, "str((d[\"verdict\"], d[\"address_in_use\"], d[\"address_check_finished\"]))"),
            "('configured', None, True)")
      << r.out;
}

}  // namespace
