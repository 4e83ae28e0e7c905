// The command line, the CSV reader and the exit statuses, without a network.
#include <gtest/gtest.h>

#include <set>

#include "cli/box_form.h"
#include "cli/cli_args.h"
#include "cli/csv.h"
#include "cli/exit_codes.h"
#include "diagnosis/json.h"

namespace {

using cli::parseArguments;

// One command line that must be refused: `args` are the words after the program name, and
// `problem` is the exact reason text `parseArguments` has to return for them.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* problem;
};
// gtest prints a parameter through `PrintTo`, so a failing case is reported by its short name
// instead of a dump of its vectors.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
class BadUsage : public testing::TestWithParam<UsageCase> {};

// `parseArguments` returns a variant in which the string alternative is the refusal. The ASSERT
// stops the test before `std::get` could throw if a `CliArgs` came back instead.
TEST_P(BadUsage, IsRefusedWithItsReason) {
  const auto parsed = parseArguments(GetParam().args);
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_EQ(std::get<std::string>(parsed), GetParam().problem);
}

// The lambda names each instance after its `name` field. gtest accepts only letters, digits and
// underscores in those names, so the names use underscores. The timeout cases cover both option
// forms: the separate word in "--timeout 0" and the joined "--timeout=1.5". Both are refused with
// the offending text quoted.
INSTANTIATE_TEST_SUITE_P(
    Args, BadUsage,
    testing::Values(
        UsageCase{"nothing", {}, "no command given (configure, batch, show or doctor)"},
        UsageCase{"unknown_command", {"config"}, "unknown command \"config\" (configure, batch, show or doctor)"},
        UsageCase{"unknown_option", {"configure", "--adress", "1.2.3.4"}, "unknown option --adress"},
        UsageCase{"option_of_another_command", {"show", "--pause"}, "--pause does not go with show"},
        UsageCase{"missing_value", {"configure", "--licence"}, "--licence needs a value"},
        UsageCase{"value_to_a_flag", {"configure", "--json=yes"}, "--json takes no value"},
        UsageCase{
            "zero_timeout", {"configure", "--timeout", "0"}, "--timeout takes whole seconds, 1 to 86400, not \"0\""},
        UsageCase{"fraction_timeout",
                  {"configure", "--timeout=1.5"},
                  "--timeout takes whole seconds, 1 to 86400, not \"1.5\""},
        UsageCase{"batch_without_file", {"batch"}, "batch takes one CSV file"},
        UsageCase{"stray_operand", {"configure", "10.0.0.5"}, "unexpected argument \"10.0.0.5\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Values are taken both as a following word and after "=", and a value with a space ("AB 12")
// stays one value. "--mask=" yields an empty string, which is kept apart from the nullopt of an
// option never given.
TEST(Arguments, ValuesBothWaysAndBlankKeptApartFromLeftOut) {
  const auto parsed = parseArguments({"configure", "--licence=AB 12", "--address", "10.0.0.5", "--mask=", "--json"});
  ASSERT_TRUE(std::holds_alternative<cli::CliArgs>(parsed));
  const auto& args = std::get<cli::CliArgs>(parsed);
  EXPECT_EQ(args.values.licence, "AB 12");
  EXPECT_EQ(args.values.address, "10.0.0.5");
  EXPECT_EQ(args.values.mask, "");               // a blank input: rule 3
  EXPECT_EQ(args.values.gateway, std::nullopt);  // left out: the pre-fill
  EXPECT_TRUE(args.json);
}

// Leading zeros are accepted up to three digits ("010" reads as 10), but a four-digit part such as
// "0001" is refused. Surrounding spaces, a trailing dot, an empty part, a sign, a suffix and a
// value over 255 are refused too. `<< bad` names the input that slipped through.
TEST(AddressText, OnlyFourDecimalNumbersUpTo255) {
  EXPECT_EQ(cli::parseAddressText("10.0.255.7"), (AddressFields{10, 0, 255, 7}));
  EXPECT_EQ(cli::parseAddressText("010.0.0.1"), (AddressFields{10, 0, 0, 1}));
  for (const char* bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "1..3.4", "a.b.c.d", " 1.2.3.4", "1.2.3.4 ",
                          "0001.2.3.4", "1.2.3.-4", "1.2.3.4/24"})
    EXPECT_EQ(cli::parseAddressText(bad), std::nullopt) << bad;
}

// The prefill values are whole 32-bit numbers. The mask is left out (nullopt), so it takes the
// prefill's second value and is not blank. The gateway is given as "", so it stays blank rather
// than falling back to the prefill.
TEST(Form, LeftOutTakesThePrefillBlankStaysBlank) {
  const PrefillValues prefill{0x0A4D0000, 0xFFFFFF00, 0x0A4D0002, 0x0A4D0035};
  const auto prepared = cli::prepareForm({"AB12", "10.77.0.50", std::nullopt, "", "1.1.1.1"}, prefill);
  ASSERT_TRUE(std::holds_alternative<cli::PreparedForm>(prepared));
  const auto& p = std::get<cli::PreparedForm>(prepared);
  EXPECT_EQ(p.form.mask.value, 0xFFFFFF00u);
  EXPECT_FALSE(p.form.mask.blank);
  EXPECT_TRUE(p.form.gateway.blank);
  EXPECT_EQ(p.capture.dns, (AddressFields{1, 1, 1, 1}));
  // One octet of 500 fails the whole form, and the reason quotes the address exactly as it was
  // typed.
  const auto bad = cli::prepareForm({"AB12", "10.77.0.500", std::nullopt, std::nullopt, std::nullopt}, prefill);
  EXPECT_EQ(std::get<std::string>(bad), "address \"10.77.0.500\" is not an IPv4 address (A.B.C.D)");
}

// The licence is given as UTF-8 and captured in Windows-1252: "ë" becomes the single byte 0xEB and
// "€" becomes 0x80.
TEST(Form, LicenceTravelsInWindows1252) {
  const auto prepared = cli::prepareForm({"Zoë€", "10.0.0.5", {}, {}, {}}, {});
  EXPECT_EQ(std::get<cli::PreparedForm>(prepared).capture.licence1252, "Zo\xEB\x80");
}

// `rows` are the expected fields of each record, and `lines` the 1-based line on which each record
// starts, in the same order.
struct CsvCase {
  const char* name;
  std::string text;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::size_t> lines;
};
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }
class CsvRead : public testing::TestWithParam<CsvCase> {};

// Fields and start lines are gathered into two parallel vectors so each can be compared whole. If
// parsing failed, the CsvError's reason is printed.
TEST_P(CsvRead, FieldsAndLines) {
  const auto parsed = cli::parseCsv(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<std::vector<cli::CsvRow>>(parsed)) << std::get<cli::CsvError>(parsed).reason;
  const auto& rows = std::get<std::vector<cli::CsvRow>>(parsed);
  std::vector<std::vector<std::string>> fields;
  std::vector<std::size_t> lines;
  for (const auto& r : rows) {
    fields.push_back(r.fields);
    lines.push_back(r.line);
  }
  EXPECT_EQ(fields, GetParam().rows);
  EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Csv, CsvRead,
    testing::Values(CsvCase{"plain_lf", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
                    CsvCase{"crlf_no_final_newline", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
                    CsvCase{"blank_lines_skipped_lines_counted", "\na,b\n\n\nc,d\n", {{"a", "b"}, {"c", "d"}}, {2, 5}},
                    CsvCase{"quoted_separator_quote_and_newline",
                            "\"a,1\",\"say \"\"hi\"\"\"\n\"two\nlines\",x\ny,z\n",
                            {{"a,1", "say \"hi\""}, {"two\nlines", "x"}, {"y", "z"}},
                            {1, 2, 4}},
                    CsvCase{"semicolons_when_the_first_line_has_no_comma",
                            "a;b;c\ne;\"f,g\"\n",
                            {{"a", "b", "c"}, {"e", "f,g"}},
                            {1, 2}},
                    CsvCase{"commas_win_over_semicolons", "a;b,c\n", {{"a;b", "c"}}, {1}},
                    CsvCase{"empty_fields_kept", "a,,\n", {{"a", "", ""}}, {1}},
                    CsvCase{"byte_order_mark",
                            "\xEF\xBB\xBF"
                            "a,b\n",
                            {{"a", "b"}},
                            {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each malformed text reports the line of the bad record. The NUL case is built with an explicit
// length of 9, because a plain literal would end at the embedded '\0'.
TEST(CsvRead, NotCsvGivesTheLine) {
  const struct {
    std::string text;
    std::size_t line;
    const char* reason;
  } cases[] = {{"a,b\n\"c,d\n", 2, "a quoted field is never closed"},
               {"a,b\n\"c\"x,d\n", 2, "text after a closing quote"},
               {"a,b\nc,d\ne\"f,g\n", 3, "a quote inside a field that does not start with one"},
               {std::string("a,b\nc,\0d\n", 9), 2, "a control character: this is no text file"}};
  for (const auto& c : cases) {
    const auto parsed = cli::parseCsv(c.text);
    ASSERT_TRUE(std::holds_alternative<cli::CsvError>(parsed)) << c.text;
    EXPECT_EQ(std::get<cli::CsvError>(parsed).line, c.line) << c.text;
    EXPECT_EQ(std::get<cli::CsvError>(parsed).reason, c.reason) << c.text;
  }
}

// A plain field comes back unchanged. A field with a comma, or with a newline and quotes, is
// wrapped in quotes with each inner quote doubled; the accent alone does not count.
TEST(CsvWrite, QuotedOnlyWhenNeeded) {
  EXPECT_EQ(cli::csvField("plain"), "plain");
  EXPECT_EQ(cli::csvField("a,b"), "\"a,b\"");
  EXPECT_EQ(cli::csvField("Délai\n\"x\""), "\"Délai\n\"\"x\"\"\"");
}

// There are nine exchange statuses and seven CLI codes, so a set size of 16 proves that no two
// outcomes share a code.
TEST(ExitCodes, EachOutcomeItsOwnCodeAndAllDocumented) {
  std::set<int> codes;
  for (ExchangeStatus s : {StatusConfigured, StatusSocketsUnavailable, StatusSettingsRejected, StatusBadDns,
                           StatusBadGateway, StatusBadLicence, StatusFirewallBlocked, StatusTimedOut, StatusAuthFailed})
    codes.insert(cli::exitCodeOf(s));
  for (int c : {cli::EXIT_RULE, cli::EXIT_BATCH_FAILED, cli::EXIT_USAGE, cli::EXIT_NOT_CSV, cli::EXIT_NO_INPUT,
                cli::EXIT_CANNOT_WRITE, cli::EXIT_INTERRUPTED})
    codes.insert(c);
  EXPECT_EQ(codes.size(), 16u);
  // Every code must appear in the table right-aligned in four columns and followed by two spaces.
  // The help text must contain the whole table verbatim.
  const std::string table = cli::exitCodeTable();
  const std::string help = cli::helpText();
  for (int c : codes) {
    // "%4d  " writes six characters for codes of up to four digits, plus the terminator, so eight
    // bytes are enough.
    char row[8];
    std::snprintf(row, sizeof row, "%4d  ", c);
    EXPECT_NE(table.find(row), std::string::npos) << c;
  }
  EXPECT_NE(help.find(table), std::string::npos);
}

TEST(Json, StringsEscaped) {
  EXPECT_EQ(diagnosis::jsonString("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\u0001\"");
  EXPECT_EQ(diagnosis::jsonString("Délai"), "\"Délai\"");
}

}  // namespace
