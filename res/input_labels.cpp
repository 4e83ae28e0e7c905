/*
 * Pairs each text label in a dialog template with the input field to its right, whose accessible
 * name is then the label's text without mnemonic markers or a trailing colon.
 */
#include "res/input_labels.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "res/win_styles.h"

namespace {

// Matches the whole name without regard to case: "Edit" matches "EDIT", but "EDITX" does not.
bool isClass(const ControlTemplate& row, const char* name) {
  const char* a = row.windowClass;
  for (; *a && *name; ++a, ++name)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*name))) return false;
  return *a == *name;
}

bool isInput(const ControlTemplate& row) { return isClass(row, "EDIT") || isClass(row, "SysIPAddress32"); }

bool isTextLabel(const ControlTemplate& row) {
  return isClass(row, "STATIC") && (row.style & SS_TYPEMASK) != SS_BITMAP && row.text && *row.text;
}

std::string trimmed(const std::string& s) {
  std::size_t begin = 0, end = s.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(begin, end - begin);
}

}  // namespace

std::string labelToAccessibleName(const std::string& labelText) {
  std::string name;
  for (std::size_t i = 0; i < labelText.size(); ++i) {
    // "&Name:" gives "Name" and "A && B" gives "A & B"; a lone '&' at the end is kept.
    if (labelText[i] == '&' && i + 1 < labelText.size()) ++i;  // "&&" keeps one '&'
    name += labelText[i];
  }
  name = trimmed(name);
  if (!name.empty() && name.back() == ':') name.pop_back();
  return trimmed(name);
}

std::vector<InputLabel> inputLabels(const DialogTemplate& dialog) {
  const auto& rows = dialog.controls;
  std::vector<bool> named(rows.size(), false);
  std::vector<InputLabel> labels;
  for (const ControlTemplate& label : rows) {
    if (!isTextLabel(label)) continue;
    // Doubled so the centre compares in whole numbers: y 10 and h 8 give 28, inside an input at y
    // 12 with h 12 (24 to 48).
    const int centreTwice = 2 * label.y + label.h;
    std::size_t best = rows.size();
    int bestX = INT_MAX;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const ControlTemplate& input = rows[i];
      // Keeps the nearest input to the label's right; on equal x the earlier row wins.
      if (!isInput(input) || input.x <= label.x || input.x >= bestX) continue;
      if (centreTwice < 2 * input.y || centreTwice > 2 * (input.y + input.h)) continue;
      best = i;
      bestX = input.x;
    }
    // An input named by an earlier label keeps that name.
    if (best == rows.size() || named[best]) continue;
    named[best] = true;
    labels.push_back({best, labelToAccessibleName(label.text)});
  }
  return labels;
}
