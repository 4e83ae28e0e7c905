#pragma once
// CSV as spreadsheets write it: ',' or ';' between fields (whichever the
// first line uses), fields in double quotes may hold separators, quotes
// (doubled) and line breaks; CRLF or LF; a UTF-8 byte order mark is skipped.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cli {

struct CsvRow {
  std::size_t line;  // where the row starts, from 1
  std::vector<std::string> fields;
};

struct CsvError {
  std::size_t line;
  std::string reason;
};

// Blank lines are left out.
std::variant<std::vector<CsvRow>, CsvError> parseCsv(std::string_view text);

}  // namespace cli

namespace cli {

// A field as written to a report: quoted when it holds a separator, quote or line break.
std::string csvField(std::string_view text);

}  // namespace cli
