// The batch file reader on any bytes: an error names a line of the text;
// rows come in order of their lines, and written back as a report writes
// fields they read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "cli/csv.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  const auto parsed = cli::parseCsv(text);
  if (const auto* error = std::get_if<cli::CsvError>(&parsed)) {
    FUZZ_CHECK(error->line >= 1 && error->line <= lines);
    FUZZ_CHECK(!error->reason.empty());
    return 0;
  }
  const auto& rows = std::get<std::vector<cli::CsvRow>>(parsed);
  std::size_t previous = 0;
  std::string written;
  for (const cli::CsvRow& row : rows) {
    FUZZ_CHECK(row.line > previous && row.line <= lines);
    FUZZ_CHECK(!row.fields.empty());
    FUZZ_CHECK(!(row.fields.size() == 1 && row.fields[0].empty()));
    previous = row.line;
    for (std::size_t i = 0; i < row.fields.size(); ++i) written += (i ? "," : "") + cli::csvField(row.fields[i]);
    written += "\r\n";
  }
  if (written.rfind("\xEF\xBB\xBF", 0) == 0) return 0;  // a mark the reader skips
  const auto again = cli::parseCsv(written);
  FUZZ_CHECK(std::holds_alternative<std::vector<cli::CsvRow>>(again));
  const auto& reread = std::get<std::vector<cli::CsvRow>>(again);
  FUZZ_CHECK(reread.size() == rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) FUZZ_CHECK(reread[i].fields == rows[i].fields);
  return 0;
}
