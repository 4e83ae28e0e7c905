// One box per CSV row, one after another, as consecutive Launches of one
// dialog: the defaults are the dialog's pre-fill, taken once at the start.
#include <cstdio>
#include <iostream>
#include <variant>

#include "cli/checked_exchange.h"
#include "cli/commands.h"
#include "cli/csv.h"
#include "cli/exit_codes.h"
#include "cli/files.h"
#include "diagnosis/json.h"
#include "cli/verdict.h"
#include "cli/text_output.h"

namespace cli {

namespace {

// One per input row, kept in input order, so the table or the JSON array is printed only after
// every row, reached or not, has its result.
struct RowResult {
  std::size_t line;
  std::string address;
  Verdict verdict;
  std::string json;
};

// A first row that names the columns: "licence" (or "license") first, or
// "address" ("adresse") second. Any other row is data, bad or not.
bool isHeader(const CsvRow& row) {
  // A missing field counts as empty, and only ASCII A to Z are lowered, so other UTF-8 bytes pass
  // through unchanged.
  const auto lower = [&](std::size_t i) {
    std::string text = i < row.fields.size() ? row.fields[i] : std::string();
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
  };
  const std::string first = lower(0), second = lower(1);
  // "License,x" is a header through its first field, "x,Address" through "addr" and "x,ADRESSE"
  // through "adr"; "adr" is needed on its own because "address" does not begin with it.
  return first.rfind("licen", 0) == 0 || second.rfind("addr", 0) == 0 || second.rfind("adr", 0) == 0;
}

// An empty field is treated like an absent one, so it takes the pre-fill instead of making a blank
// input.
std::optional<std::string> optionalField(const CsvRow& row, std::size_t i) {
  if (i >= row.fields.size() || row.fields[i].empty()) return std::nullopt;
  return row.fields[i];
}

// The first line of a message, for the table.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A skipped row never reached the exchange, so it carries no status, and its code counts as a
// batch failure.
Verdict skipped(std::string reason) {
  return {"skipped", EXIT_BATCH_FAILED, std::nullopt, std::nullopt, std::move(reason), false, 0, 0};
}

bool waitForEnter(std::size_t line, const std::string& address) {
  print(stderr, "Line %zu (%s): plug in the box, then press Enter... ", line, address.c_str());
  std::fflush(stderr);
  std::string answer;
  // A failed read (end of input) returns false, which the caller takes as the end of the batch.
  return static_cast<bool>(std::getline(std::cin, answer));
}

}  // namespace

int runBatch(const CliArgs& args, Context& context) {
  // Cards named with --interface are checked before the file is read, so a wrong card ends the run
  // with the usage code and nothing sent.
  if (const std::string problem = chosenCardsProblem(args); !problem.empty()) {
    print(stderr, "nestiq-cli: %s\n", problem.c_str());
    return EXIT_USAGE;
  }
  const std::optional<std::string> content = readWholeFile(args.batchFile);
  if (!content) {
    print(stderr, "nestiq-cli: %s: cannot be read\n", args.batchFile.c_str());
    return EXIT_NO_INPUT;
  }
  const auto parsed = parseCsv(*content);
  if (const auto* error = std::get_if<CsvError>(&parsed)) {
    print(stderr, "nestiq-cli: %s:%zu: not CSV: %s\n", args.batchFile.c_str(), error->line, error->reason.c_str());
    return EXIT_NOT_CSV;
  }
  std::vector<CsvRow> rows = std::get<std::vector<CsvRow>>(parsed);
  // Only the first row can be a header; a later row that looks like one is data and is skipped or
  // fails as such.
  if (!rows.empty() && isHeader(rows.front())) rows.erase(rows.begin());

  std::FILE* report = nullptr;
  if (!args.reportFile.empty()) {
    report = openFile(args.reportFile, "wb");
    if (!report) {
      print(stderr, "nestiq-cli: %s: cannot be written\n", args.reportFile.c_str());
      return EXIT_CANNOT_WRITE;
    }
    // The header is written and flushed before any row, and each row is flushed as it is recorded,
    // so an interrupted batch still leaves a report of the rows done; lines end in CRLF.
    std::fprintf(report, "line,licence,address,mask,gateway,dns,verdict,exit,status,message,elapsed\r\n");
    std::fflush(report);
  }

  std::vector<RowResult> results;
  // checked: the row's --json members of its exchange (cards used, address in use), "" for none.
  const auto record = [&](const CsvRow& row, const Verdict& verdict, const std::string& checked = {}) {
    const std::string address = row.fields.size() > 1 ? row.fields[1] : std::string();
    print(stderr, "line %zu: %s: %s\n", row.line, verdict.name, firstLine(verdict.message).c_str());
    std::fflush(stderr);
    if (report) {
      // Absent fields become empty cells, so every report row has the same eleven columns as the
      // header.
      auto field = [&](std::size_t i) { return csvField(i < row.fields.size() ? row.fields[i] : std::string()); };
      const std::string status = verdict.status ? std::to_string(*verdict.status) : std::string();
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.6f", verdict.seconds);
      std::fprintf(report, "%zu,%s,%s,%s,%s,%s,%s,%d,%s,%s,%s\r\n", row.line, field(0).c_str(), field(1).c_str(),
                   field(2).c_str(), field(3).c_str(), field(4).c_str(), verdict.name, verdict.exitCode, status.c_str(),
                   csvField(verdict.message).c_str(), seconds);
      std::fflush(report);
    }
    // The row's line number comes before any exchange members, so each JSON object names the input
    // line it belongs to.
    const std::string members = "\"line\":" + std::to_string(row.line) + (checked.empty() ? "" : "," + checked);
    results.push_back({row.line, address, verdict, verdictJson(verdict, BoxSettings, members)});
  };

  // Taken once before the first row, so rows that leave a value out all get the same pre-fill even
  // after earlier rows have captured their own values into BoxSettings.
  const PrefillValues prefill = prefillValues(BoxSettings);
  bool interrupted = false;
  std::size_t next = 0;
  // After an interrupted row, the increment moves next past it, so only the rows after it are
  // recorded as not run below.
  for (; next < rows.size() && !interrupted; ++next) {
    const CsvRow& row = rows[next];
    const std::string address = row.fields.size() > 1 ? row.fields[1] : std::string();
    Verdict verdict = skipped("");
    std::string checkedMembers;
    // A row holding only a licence has 1 field and is skipped with "found 1".
    if (row.fields.size() < 2 || row.fields.size() > 5) {
      verdict = skipped("expected 2 to 5 fields (licence, address, mask, gateway, dns), found " +
                        std::to_string(row.fields.size()));
    } else {
      const BoxValues values{row.fields[0], row.fields[1], optionalField(row, 2), optionalField(row, 3),
                             optionalField(row, 4)};
      // An address that does not parse skips the row; a form that parses but breaks a launch rule
      // gets that rule's verdict; only a form that passes is captured and sent.
      const auto prepared = prepareForm(values, prefill);
      if (const auto* problem = std::get_if<std::string>(&prepared)) {
        verdict = skipped(*problem);
      } else if (const auto failure = validateLaunchForm(std::get<PreparedForm>(prepared).form, BoxSettings)) {
        verdict = verdictOf(*failure);
      } else {
        // Only a row that will go out waits for its box; the end of the
        // input ends the batch there.
        if (args.pause && !waitForEnter(row.line, address)) break;
        captureForm(std::get<PreparedForm>(prepared).capture, BoxSettings);
        ExchangeOptions options;
        // A --timeout of zero or less leaves the options' own timeout in place.
        if (args.timeout.count() > 0) options.timeout = args.timeout;
        options.progress = context.progress;
        const CheckedOutcome checked = runCheckedExchange(args, context, options);
        // When the check refused to send, the verdict is about the address holder and not about
        // the exchange outcome.
        verdict =
            checked.refused ? addressInUseVerdict(*checked.addressInUse) : verdictOf(checked.outcome, BoxSettings);
        checkedMembers = checkedJsonMembers(checked);
      }
    }
    record(row, verdict, checkedMembers);
    interrupted = verdict.exitCode == EXIT_INTERRUPTED;
  }
  // Every input row has its result row, also those never reached.
  for (; next < rows.size(); ++next)
    record(rows[next],
           {"not-run", EXIT_BATCH_FAILED, std::nullopt, std::nullopt, "not run: the batch ended before", false, 0, 0});
  if (report) std::fclose(report);

  if (args.json) {
    std::string array = "[";
    // array is just "[" until the first object is appended, so every object but the first gets a
    // leading comma.
    for (const RowResult& r : results) array += (array.size() > 1 ? "," : "") + r.json;
    print(stdout, "%s]\n", array.c_str());
  } else {
    print(stdout, "%-6s %-15s %-18s %4s  %s\n", "line", "address", "verdict", "exit", "message");
    for (const RowResult& r : results)
      print(stdout, "%-6zu %-15s %-18s %4d  %s\n", r.line, r.address.c_str(), r.verdict.name, r.verdict.exitCode,
            firstLine(r.verdict.message).c_str());
  }
  std::fflush(stdout);
  // An interruption wins over other failures; otherwise any row that was not configured, skipped
  // and not-run rows included, makes the whole batch fail.
  if (interrupted) return EXIT_INTERRUPTED;
  for (const RowResult& r : results)
    if (r.verdict.exitCode != EXIT_CONFIGURED) return EXIT_BATCH_FAILED;
  return EXIT_CONFIGURED;
}

}  // namespace cli
