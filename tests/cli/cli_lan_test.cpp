// nestiq-cli on a private LAN against nestiq-box: every verdict's exit status
// and text, the JSON form, Ctrl-C, a taken port, the desktop actions.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/cli_process.h"
#include "tests/support/box_process.h"
#include "tests/support/private_lan.h"

namespace {

using namespace std::chrono_literals;

// A TCP socket on port 9999 of every address, as the worker's listener; -1 if taken.
int listenOn9999() {
  // Binding to INADDR_ANY collides with a listener on 9999 at any address, so success shows the
  // port is free; on failure the socket is closed before returning -1.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(9999);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 1) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// Only licence and address are given; mask, gateway, DNS and timeout keep the program's defaults
// unless a test appends them.
const std::vector<std::string> kConfigure = {"configure", "--licence", "AB12", "--address", "10.77.0.50"};

// a is taken by value, so the caller's vector is untouched; the result is a followed by b.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct VerdictCase {
  const char* name;
  std::vector<std::string> box;  // nestiq-box options; empty: no box at all
  int exit;
  const char* message;  // in the standard output for a success, the standard error otherwise
  const char* verdict;
  const char* token;  // JSON: "None" when no token
};
// Lets gtest print a failing case by its name rather than as raw struct bytes.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class Verdicts : public PrivateLanTest, public testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdicts, ExitStatusAndMessage) {
  const VerdictCase& c = GetParam();
  std::optional<BoxProcess> box;
  // Empty options start no box, so nothing listens at LAN_BOX for that row.
  if (!c.box.empty()) {
    box.emplace(lanVariable("LAN_BOX"), c.box);
    ASSERT_TRUE(box->listening()) << box->problem();
  }
  const CliResult r = runCli(plus(kConfigure, {"--timeout", "2"}));
  EXPECT_EQ(r.exit, c.exit) << r.err;
  EXPECT_NE((c.exit == 0 ? r.out : r.err).find(c.message), std::string::npos) << r.out << r.err;
  // Not a terminal: no progress line.
  EXPECT_EQ(r.err.find("elapsed"), std::string::npos) << r.err;
}

// With --json the standard output must parse as one object; jsonValue evaluates the given Python
// expression with the parsed value bound to d.
TEST_P(Verdicts, JsonAloneOnStandardOutput) {
  const VerdictCase& c = GetParam();
  std::optional<BoxProcess> box;
  if (!c.box.empty()) {
    box.emplace(lanVariable("LAN_BOX"), c.box);
    ASSERT_TRUE(box->listening()) << box->problem();
  }
  const CliResult r = runCli(plus(kConfigure, {"--timeout", "2", "--dns", "10.77.0.9", "--json"}));
  EXPECT_EQ(r.exit, c.exit) << r.err;
  EXPECT_EQ(jsonValue(r.out, "d[\"verdict\"]"), c.verdict) << r.out;
  EXPECT_EQ(jsonValue(r.out, "d[\"exit\"]"), std::to_string(c.exit));
  // str(None) yields "None", which is why rows without a token expect that text.
  EXPECT_EQ(jsonValue(r.out, "str(d[\"token\"])"), c.token);
  EXPECT_NE(jsonValue(r.out, "d[\"message\"]").find(c.message), std::string::npos) << r.out;
  EXPECT_EQ(
      jsonValue(r.out, "d[\"sent\"][\"licence\"] + \" \" + d[\"sent\"][\"address\"] + \" \" + d[\"sent\"][\"dns\"]"),
      "AB12 10.77.0.50 10.77.0.9");
  // elapsed must be a JSON number with a fraction, which Python reads as float.
  EXPECT_EQ(jsonValue(r.out, "type(d[\"elapsed\"]).__name__"), "float");
}

// One verdict a row.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Box, Verdicts,
    testing::Values(
        VerdictCase{"configured", {"--reply", "CONFIG_OK"}, 0, "10.77.0.50", "configured", "CONFIG_OK"},
        VerdictCase{"bad_dns", {"--reply", "CONFIG_BAD_DNS"}, 31, "Le Serveur DNS est incorrect", "bad-dns",
                    "CONFIG_BAD_DNS"},
        VerdictCase{"bad_gateway", {"--reply", "CONFIG_BAD_GATEWAY"}, 32, "La passerelle par défaut est incorrecte",
                    "bad-gateway", "CONFIG_BAD_GATEWAY"},
        VerdictCase{"bad_licence", {"--reply", "CONFIG_BAD_LICENCE"}, 33, "La licence est incorrecte", "bad-licence",
                    "CONFIG_BAD_LICENCE"},
        VerdictCase{"firewall", {"--reply", "CONFIG_BAD_FIREWALL"}, 34, "ne laisse pas sortir KQV",
                    "firewall-blocked", "CONFIG_BAD_FIREWALL"},
        VerdictCase{"auth_failed", {"--reply", "CONFIG_BAD_USER"}, 36, "ne sait pas s'authentifier",
                    "auth-failed", "CONFIG_BAD_USER"},
        VerdictCase{"unknown_reply", {"--reply-bytes", "CONFIG_OK\\r\\n"}, 30, "Erreur de parametrage",
                    "settings-rejected", "None"},
        VerdictCase{"empty_reply", {"--close"}, 30, "Erreur de parametrage", "settings-rejected", "None"},
        VerdictCase{"timed_out", {"--no-connect"}, 35, "Délai dépassé", "timed-out", "None"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PrivateNetworkTest, ConnectionResetIsNoticedThenRejected) {
  // The box resets the connection; the reset is named on standard error and the run still ends
  // with the rejected-settings status 30, as an empty or unknown reply does.
  BoxProcess box(lanVariable("LAN_BOX"), {"--reset"});
  ASSERT_TRUE(box.listening()) << box.problem();
  const CliResult r = runCli(kConfigure);
  EXPECT_EQ(r.exit, 30) << r.err;
  EXPECT_NE(r.err.find("KQV: connection reset"), std::string::npos) << r.err;
}

struct RuleCase {
  const char* name;
  std::vector<std::string> args;
  int rule;
  const char* message;
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class Rules : public PrivateLanTest, public testing::WithParamInterface<RuleCase> {};

// Nothing goes out when a rule fails; the PC is 10.77.0.1/24 here.
TEST_P(Rules, FailedRuleIsReportedAndNothingIsSent) {
  // The box never connects, so any request that did go out would still be recorded for the check
  // below.
  BoxProcess box(lanVariable("LAN_BOX"), {"--no-connect"});
  ASSERT_TRUE(box.listening()) << box.problem();
  const CliResult r = runCli(plus({"configure", "--json"}, GetParam().args));
  // Every rule failure exits 40; which rule failed is told apart only by the rule number in the
  // JSON and the message.
  EXPECT_EQ(r.exit, 40) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(jsonValue(r.out, "d[\"rule\"]"), std::to_string(GetParam().rule)) << r.out;
  // sent is JSON null when nothing went out, printed by str as "None".
  EXPECT_EQ(jsonValue(r.out, "str(d[\"sent\"])"), "None");
  // The pause gives a stray broadcast time to reach the box before its requests are checked.
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(box.requests().empty()) << box.output();
}

INSTANTIATE_TEST_SUITE_P(
    Form, Rules,
    testing::Values(
        RuleCase{"no_licence", {"--address", "10.77.0.50"}, 1, "Vous devez entrer un # de licence"},
        RuleCase{"blank_address", {"--licence", "AB12", "--address", ""}, 2, "Vous devez entrer une adresse IP"},
        RuleCase{
            "blank_mask", {"--licence", "AB12", "--address", "10.77.0.50", "--mask", ""}, 3, "masque de sous-réseau"},
        RuleCase{"blank_gateway",
                 {"--licence", "AB12", "--address", "10.77.0.50", "--gateway", ""},
                 4,
                 "Passerelle par défaut"},
        RuleCase{"blank_dns", {"--licence", "AB12", "--address", "10.77.0.50", "--dns", ""}, 5, "Serveur DNS"},
        RuleCase{"address_of_this_pc",
                 {"--licence", "AB12", "--address", "10.77.0.1"},
                 6,
                 "(autre que celle de votre machine)"},
        // Left out, the address is the dialog's pre-fill: the network, no host part.
        RuleCase{"prefilled_network_address",
                 {"--licence", "AB12"},
                 7,
                 "Vous devez entrer une adresse IP valide pour la Box"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivateNetworkTest, DefaultsAreTheDialogsPrefill) {
  BoxProcess box(lanVariable("LAN_BOX"), {"--reply", "CONFIG_OK"});
  ASSERT_TRUE(box.listening()) << box.problem();
  const CliResult r = runCli(kConfigure);
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string sent = box.recordedRequest();
  EXPECT_EQ(sent.rfind("config AB12 10.77.0.50 255.255.255.0 10.77.0.2 ", 0), 0u) << sent;
}

// The box never connects, so the program keeps waiting; the loop polls up to 500 × 10 ms = 5 s
// until the broadcast is recorded, so the interrupt lands mid-exchange.
TEST_F(PrivateNetworkTest, InterruptCancelsAndFreesThePortAtOnce) {
  BoxProcess box(lanVariable("LAN_BOX"), {"--no-connect"});
  ASSERT_TRUE(box.listening()) << box.problem();
  CliProcess cli(kConfigure);
  for (int i = 0; i < 500 && box.requests().empty(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(box.requests().size(), 1u) << box.output();
  // Well before the worker's 10-second wait would have ended by itself.
  cli.signal(SIGINT);
  // 130 is 128 plus SIGINT's number 2, the shell convention for death by SIGINT.
  EXPECT_EQ(cli.wait(5s), 130) << cli.err();
  const int port = listenOn9999();
  EXPECT_GE(port, 0) << "port 9999 still held after the exit";
  if (port >= 0) close(port);
  // An interrupted run prints nothing on standard output.
  EXPECT_EQ(cli.out(), "");
}

TEST_F(PrivateNetworkTest, PortTakenIsASocketFailure) {
  // Holding 9999 here makes the program's own bind fail; the socket is closed only after runCli
  // has returned its result.
  const int taken = listenOn9999();
  ASSERT_GE(taken, 0);
  const CliResult r = runCli(plus(kConfigure, {"--json"}));
  close(taken);
  EXPECT_EQ(r.exit, 20) << r.err;
  EXPECT_NE(r.err.find("Tamrel: Pas pu bind"), std::string::npos) << r.err;
  EXPECT_EQ(jsonValue(r.out, "d[\"verdict\"] + \" \" + d[\"message\"]"), "socket-failure Pas pu bind") << r.out;
}

TEST_F(PrivateNetworkTest, BatchJsonSaysForEachRowTheCardsUsedAndTheAddressCheck) {
  // --count 1 has the box answer a single request, which is all the one valid row needs.
  BoxProcess box(lanVariable("LAN_BOX"), {"--reply", "CONFIG_OK", "--count", "1"});
  ASSERT_TRUE(box.listening()) << box.problem();
  const std::string csv = writeTempFile("json.csv", "AB12;10.77.0.50\nXX99;10.77.0.300\n");
  const CliResult r = runCli({"batch", csv, "--json", "--timeout", "5"});
  EXPECT_EQ(r.exit, 41) << r.err;  // the second row is skipped
  // The row that went out says by which card and what the address check found;
  // a skipped row sent nothing and says nothing of it.
  EXPECT_EQ(jsonValue(r.out, "str(d[0][\"cards_used\"]) + \" \" + str(d[0][\"address_in_use\"])"), "['veth-pc'] None")
      << r.out;
  // The skipped row's object lacks the cards_used key entirely rather than holding an empty list.
  EXPECT_EQ(jsonValue(r.out, "str(\"cards_used\" in d[1])"), "False") << r.out;
}

TEST_F(PrivateNetworkTest, ShortcutAndPageOnceConfigured) {
  BoxProcess box(lanVariable("LAN_BOX"), {"--reply", "CONFIG_OK"});
  ASSERT_TRUE(box.listening()) << box.problem();
  // The temporary file's parent directory serves as the run's HOME, with a Desktop directory for
  // the shortcut.
  const std::string home = std::filesystem::path(writeTempFile("opened", "")).parent_path();
  std::filesystem::create_directory(home + "/Desktop");
  // The browser stands in as a script that notes what it was asked to open.
  std::filesystem::create_directory(home + "/bin");
  std::ofstream(home + "/bin/xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > " << home << "/opened\n";
  std::filesystem::permissions(home + "/bin/xdg-open", std::filesystem::perms::owner_all);
  const CliResult r =
      runCli(plus(kConfigure, {"--shortcut", "--open", "--json"}),
             {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/none", "PATH=" + home + "/bin:/usr/bin:/bin"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(jsonValue(r.out, "str(d[\"shortcut\"]) + \" \" + d[\"opened\"]"), "True http://10.77.0.50/") << r.out;
  EXPECT_NE(readWholeFile(home + "/Desktop/BOX.url").find("URL=http://10.77.0.50/"), std::string::npos);
  // Polls up to 200 × 10 ms = 2 s, since the opened file may still be unwritten when the program
  // returns.
  for (int i = 0; i < 200 && readWholeFile(home + "/opened").empty(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(readWholeFile(home + "/opened"), "http://10.77.0.50/");
  std::filesystem::remove_all(home);
}

TEST_F(PrivateNetworkTest, ProgressOnlyOnATerminal) {
  // script(1) gives the program a terminal.
  const std::string command = std::string("script -qec '") + NESTIQ_CLI_PATH +
                              " configure --licence AB12 --address 10.77.0.50 --timeout 2' /dev/null";
  std::string seen;
  // Output is read to end of file; if popen fails, seen stays empty and both expectations fail.
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) seen.append(buffer, n);
    pclose(p);
  }
  // With --timeout 2 the first progress line shows 0 s elapsed and 2 s left after one broadcast;
  // with no box started, the run then ends timed out.
  EXPECT_NE(seen.find("0 s elapsed, 2 s left, 1 broadcast sent"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Délai dépassé"), std::string::npos) << seen;
}

}  // namespace

namespace {

// Three boxes, one after another (--pause: the next is plugged in when the
// program asks), each answering its own way, and a bad row among them.
TEST_F(PrivateNetworkTest, BatchOfThreeBoxesAndABadRow) {
  const std::string csv = writeTempFile("boxes.csv",
                                        "licence;address;mask;gateway;dns\r\n"
                                        "AB12;10.77.0.50;;;\r\n"
                                        "XX99;10.77.0.300\r\n"
                                        "\"CD;34\";\"10.77.0.51\";255.255.255.0;10.77.0.2;10.77.0.3\r\n"
                                        "EF56;10.77.0.52\r\n");
  const std::string report = std::filesystem::path(csv).parent_path() / "report.csv";
  // --pause makes the program ask for Enter before each row that goes out, so each box is started
  // only when asked for.
  CliProcess cli({"batch", csv, "--pause", "--report", report, "--timeout", "5"});
  const std::vector<std::vector<std::string>> boxes = {
      {"--reply", "CONFIG_OK"}, {"--reply", "CONFIG_BAD_LICENCE"}, {"--reply-bytes", "bonjour"}};
  std::vector<std::string> heard;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // The counts passed rise with i so that each wait looks past the prompts and row lines already
    // printed for earlier rows.
    ASSERT_TRUE(cli.waitForError("press Enter", 10s, i + 1)) << cli.err();
    BoxProcess box(lanVariable("LAN_BOX"), plus(boxes[i], {"--count", "1"}));
    ASSERT_TRUE(box.listening()) << box.problem();
    cli.writeInput("\n");
    // The row's verdict is printed once its box answered.
    ASSERT_TRUE(cli.waitForError("line ", 10s, i + 2)) << cli.err();
    // The box is destroyed at the end of each pass, so the next row meets a fresh box with its own
    // reply at the same address.
    heard.push_back(box.recordedRequest());
  }
  cli.closeInput();
  // The batch exits 41 because a row was skipped, even though other rows ended in 33 and 30.
  ASSERT_EQ(cli.wait(10s), 41) << cli.err();

  EXPECT_EQ(heard[0].rfind("config AB12 10.77.0.50 255.255.255.0 10.77.0.2 ", 0), 0u) << heard[0];
  // The quoted licence goes out with its semicolon and without the quotes, all five fields exactly
  // as written.
  EXPECT_EQ(heard[1], "config CD;34 10.77.0.51 255.255.255.0 10.77.0.2 10.77.0.3");
  // The box replying with unrecognised text gives this row settings-rejected, status 30.
  EXPECT_EQ(heard[2].rfind("config EF56 10.77.0.52 ", 0), 0u) << heard[2];
  EXPECT_NE(cli.err().find("line 3: skipped: address \"10.77.0.300\" is not an IPv4 address"), std::string::npos)
      << cli.err();

  // The summary, then the report read back by Python's csv module.
  const std::string out = cli.out();
  // The summary on standard output is a table of line, address, verdict and exit per row,
  // including the skipped one.
  for (const char* row :
       {"2      10.77.0.50      configured            0", "3      10.77.0.300     skipped              41",
        "4      10.77.0.51      bad-licence          33", "5      10.77.0.52      settings-rejected    30"})
    EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
  // The report is parsed with csv.DictReader, so it must carry a header naming line, verdict and
  // exit.
  const std::string rows = jsonValue("{}",
                                     "\" \".join(r[\"line\"]+\":\"+r[\"verdict\"]+\":\"+r[\"exit\"] for r in "
                                     "__import__(\"csv\").DictReader(open(\"" +
                                         report + "\", newline=\"\")))");
  EXPECT_EQ(rows, "2:configured:0 3:skipped:41 4:bad-licence:33 5:settings-rejected:30");
  std::filesystem::remove_all(std::filesystem::path(csv).parent_path());
}

struct FileCase {
  const char* name;
  const char* content;
  int exit;
  const char* message;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
// A plain parameterised test with no LAN fixture, since these files fail before any network use.
class BatchFiles : public testing::TestWithParam<FileCase> {};

// Files that stop a batch before anything goes out (no network needed).
TEST_P(BatchFiles, RefusedWithLineNumber) {
  const std::string csv = writeTempFile("boxes.csv", GetParam().content);
  const CliResult r = runCli({"batch", csv});
  EXPECT_EQ(r.exit, GetParam().exit) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  std::filesystem::remove_all(std::filesystem::path(csv).parent_path());
}

INSTANTIATE_TEST_SUITE_P(
    Csv, BatchFiles,
    testing::Values(FileCase{"unclosed_quote", "AB12,10.77.0.50\n\"CD34,10.77.0.51\nEF56,10.77.0.52\n", 65,
                             "boxes.csv:2: not CSV: a quoted field is never closed"},
                    FileCase{"binary", "AB12,10.77.0.50\nPK\x03\x04", 65,
                             "boxes.csv:2: not CSV: a control character: this is no text file"},
                    FileCase{"stray_quote", "AB12,10.77.0.50\n\nCD\"34,10.77.0.51\n", 65,
                             "boxes.csv:3: not CSV: a quote inside a field that does not start with one"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchFile, MissingFileIsNoInput) {
  const CliResult r = runCli({"batch", "/nonexistent/boxes.csv"});
  // A file that cannot be opened gives exit 66 and names the path.
  EXPECT_EQ(r.exit, 66);
  EXPECT_NE(r.err.find("/nonexistent/boxes.csv: cannot be read"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// Without --timeout the exchange lasts the dialog's two minutes; Ctrl-C
// (from timeout(1)) ends it long before.
TEST_F(PrivateNetworkTest, DefaultTimeOutIsTwoMinutes) {
  // timeout sends SIGINT after 1 s; the first progress line must already show 120 s left, the
  // two-minute default.
  const std::string command = std::string("script -qec 'timeout -s INT 1 ") + NESTIQ_CLI_PATH +
                              " configure --licence AB12 --address 10.77.0.50' /dev/null";
  std::string seen;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) seen.append(buffer, n);
    pclose(p);
  }
  EXPECT_NE(seen.find("0 s elapsed, 120 s left, 1 broadcast sent"), std::string::npos) << seen;
}

}  // namespace

namespace {

// Reads the report back as "line:verdict:exit" entries joined by spaces, in file order.
std::string reportRows(const std::string& report) {
  return jsonValue("{}",
                   "\" \".join(r[\"line\"]+\":\"+r[\"verdict\"]+\":\"+r[\"exit\"] for r in "
                   "__import__(\"csv\").DictReader(open(\"" +
                       report + "\", newline=\"\")))");
}

// However a batch ends, each input row has its row in the report.
TEST_F(PrivateNetworkTest, BatchCutShortReportsEveryRow) {
  const std::string csv = writeTempFile("boxes.csv", "AB12,bad\nCD34,10.77.0.51\nEF56,10.77.0.52\n");
  const std::string dir = std::filesystem::path(csv).parent_path();
  {  // The input ends at the first prompt.
    // runCli here gives no input to answer the prompt, so the run ends at the first prompt: row 1
    // stays skipped and rows 2 and 3 are not-run, each with 41.
    const CliResult r = runCli({"batch", csv, "--pause", "--report", dir + "/eof.csv"});
    EXPECT_EQ(r.exit, 41) << r.err;
    EXPECT_EQ(reportRows(dir + "/eof.csv"), "1:skipped:41 2:not-run:41 3:not-run:41");
  }
  {  // Ctrl-C while the first box is awaited.
    BoxProcess box(lanVariable("LAN_BOX"), {"--no-connect"});
    ASSERT_TRUE(box.listening()) << box.problem();
    // No --pause, so row 2 is broadcast at once; the box never connects, leaving the program
    // waiting for it.
    CliProcess cli({"batch", csv, "--report", dir + "/interrupted.csv"});
    for (int i = 0; i < 500 && box.requests().empty(); ++i) std::this_thread::sleep_for(10ms);
    cli.signal(SIGINT);
    EXPECT_EQ(cli.wait(5s), 130) << cli.err();
    // The row in progress is reported as interrupted with 130, and the unstarted row 3 as not-run,
    // and the port must be free again right after exit.
    EXPECT_EQ(reportRows(dir + "/interrupted.csv"), "1:skipped:41 2:interrupted:130 3:not-run:41");
    const int port = listenOn9999();
    EXPECT_GE(port, 0) << "port 9999 still held after the exit";
    if (port >= 0) close(port);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
