/*
 * Decides by character tests alone whether a registry value names an absolute Windows folder;
 * Other kinds and failed expansions yield no folder.
 */
#include "platform/shell/desktop_value.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool isAbsoluteWindowsPath(const std::string& path) {
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && isSeparator(path[2])) return true;
  // \\server\share: a server name after the two separators.
  return path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
}

std::optional<std::string> desktopFolderFromValue(
    RegistryValueKind kind, const std::string& value,
    const std::function<std::optional<std::string>(const std::string&)>& expand) {
  std::optional<std::string> folder;
  if (kind == RegistryValueKind::Text)
    folder = value;
  else if (kind == RegistryValueKind::ExpandableText)
    folder = expand(value);
  // An unknown kind leaves folder empty and is refused here, like a failed expansion.
  if (!folder || !isAbsoluteWindowsPath(*folder)) return std::nullopt;
  return folder;
}
