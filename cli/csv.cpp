/*
 * Parses CSV text into rows of fields, stopping at the first malformed spot with the line it was
 * found on, and quotes single fields for reports. parseCsv drops a UTF-8 byte order mark, picks
 * the separator once from the first record with separatorOf, then walks the text byte by byte.
 * Each field is read by a quoted loop or a plain loop and ends at the separator, a line feed or
 * the end of the text. csvField goes the other way, for one field at a time.
 */
#include "cli/csv.h"

namespace cli {

namespace {

// Quotes toggle a flag, so separators and line breaks inside quoted fields of the first record are
// ignored. Semicolon wins only when that record has semicolons and no comma: "a;b,c" gives ',',
// and empty text gives ','.
char separatorOf(std::string_view text) {
  bool quoted = false;
  bool comma = false, semicolon = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    comma = comma || c == ',';
    semicolon = semicolon || c == ';';
  }
  return semicolon && !comma ? ';' : ',';
}

// What a text file never holds; a tab is text.
bool isControl(char c) {
  // The cast keeps bytes from 0x80 up, such as UTF-8 letters, from reading as negative and being
  // rejected.
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F;
}

}  // namespace

std::variant<std::vector<CsvRow>, CsvError> parseCsv(std::string_view text) {
  // The mark is removed before separatorOf runs, so it never counts as text of the first field.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const char separator = separatorOf(text);
  std::vector<CsvRow> rows;
  // Counts every line feed consumed, including those inside quoted fields, so a row's line is the
  // one it starts on.
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    CsvRow row{line, {}};
    std::string field;
    bool rowDone = false;
    while (!rowDone) {
      field.clear();
      if (i < text.size() && text[i] == '"') {
        const std::size_t opened = line;
        ++i;
        for (;;) {
          // The error gives the line where the quote opened, not the line where the text ran out.
          if (i >= text.size()) return CsvError{opened, "a quoted field is never closed"};
          const char c = text[i++];
          if (c == '"') {
            // A doubled quote stands for one quote: "a""b" gives a"b. A single quote closes the
            // field.
            if (i < text.size() && text[i] == '"') {
              field += '"';
              ++i;
              continue;
            }
            break;
          }
          if (isControl(c)) return CsvError{line, "a control character: this is no text file"};
          // Carriage returns and line feeds pass isControl and are kept as field text here.
          if (c == '\n') ++line;
          field += c;
        }
        // A carriage return after the closing quote is skipped, so a quoted last field on a CRLF
        // line is accepted.
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] != separator && text[i] != '\n')
          return CsvError{line, "text after a closing quote"};
      } else {
        while (i < text.size() && text[i] != separator && text[i] != '\n') {
          const char c = text[i++];
          if (c == '"') return CsvError{line, "a quote inside a field that does not start with one"};
          // A carriage return just before a line feed, or at the very end, is a line ending and is
          // dropped. Anywhere else it is kept in the field.
          if (c == '\r' && (i == text.size() || text[i] == '\n')) continue;
          if (isControl(c)) return CsvError{line, "a control character: this is no text file"};
          field += c;
        }
      }
      // Empty fields are kept, so "a,,b" gives three fields and a trailing separator gives an
      // empty last one.
      row.fields.push_back(field);
      if (i >= text.size()) {
        rowDone = true;
      } else if (text[i] == separator) {
        ++i;
      } else {  // '\n'
        ++i;
        ++line;
        rowDone = true;
      }
    }
    // Only a line holding one empty field is skipped. ",," stays as a row of three empty fields.
    const bool blank = row.fields.size() == 1 && row.fields[0].empty();
    if (!blank) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace cli

namespace cli {

// A field holding a comma or a semicolon is quoted, whichever separator the reader picks. Each
// quote is doubled: say "x" becomes "say ""x""".
std::string csvField(std::string_view text) {
  if (text.find_first_of(",;\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace cli
