/*
 * Finds the desktop folder in the text of a user-dirs.dirs file and builds that file's path.
 * desktopValue checks one line at a time, and the outer loop keeps the last line it accepts.
 */
#include "platform/shell/user_dirs.h"

#include <optional>
#include <sstream>

namespace {

void skipBlanks(const std::string& line, std::size_t& at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
}

// The folder of one XDG_DESKTOP_DIR line, or nothing when the line is not
// one or its value has a form the format does not allow.
std::optional<std::string> desktopValue(const std::string& line, const std::string& home) {
  static const std::string key = "XDG_DESKTOP_DIR";
  std::size_t at = 0;
  skipBlanks(line, at);
  if (line.compare(at, key.size(), key) != 0) return std::nullopt;
  at += key.size();
  skipBlanks(line, at);
  if (at >= line.size() || line[at] != '=') return std::nullopt;
  ++at;
  skipBlanks(line, at);
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  ++at;

  std::string raw;
  // A backslash makes the next character literal, so \" stays in the value, while a lone backslash
  // at the line's end is kept as itself. Scanning stops at the first unescaped quote or at the
  // line's end, so a value whose quote is never closed is still taken.
  for (; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    raw += line[at];
  }
  if (raw.find('\0') != std::string::npos) return std::nullopt;  // no path holds one
  std::string folder;
  // "$HOME" counts only on its own or before a '/': with home "/home/a", "$HOME/Desktop/" gives
  // "/home/a/Desktop" once trailing slashes are trimmed, while "$HOMEX" is rejected and "/" stays
  // "/".
  if (raw.compare(0, 5, "$HOME") == 0 && (raw.size() == 5 || raw[5] == '/'))
    folder = home + raw.substr(5);
  else if (!raw.empty() && raw.front() == '/')
    folder = raw;
  else
    return std::nullopt;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string desktopFolderFromUserDirs(const std::string& text, const std::string& home) {
  std::istringstream lines(text);
  std::string line;
  std::optional<std::string> folder;
  while (std::getline(lines, line)) {
    if (auto value = desktopValue(line, home)) folder = std::move(value);
  }
  // If no line is accepted, the folder is home + "/Desktop", so an empty text gives that fallback
  // too.
  return folder ? *folder : home + "/Desktop";
}

std::string userDirsPath(const char* xdgConfigHome, const std::string& home) {
  const std::string config = (xdgConfigHome && xdgConfigHome[0] == '/') ? xdgConfigHome : home + "/.config";
  return config + "/user-dirs.dirs";
}
