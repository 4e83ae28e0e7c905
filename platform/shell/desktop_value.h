#pragma once
// The desktop folder from the per-user registry value "Desktop" (Windows):
// which values name a folder at all.
#include <functional>
#include <optional>
#include <string>

enum class RegistryValueKind { Text, ExpandableText, Other };

// True for a path that names one place whatever the current drive and
// folder are: a drive letter with its root ("C:\", "C:/") or a UNC share
// ("\\server\share"). "\x", "C:x" and "x" all depend on them.
bool isAbsoluteWindowsPath(const std::string& path);

// The folder the value names: text only (an expandable one after expand,
// which answers nothing when the expansion fails), and only an absolute
// path. Anything else is no desktop folder.
std::optional<std::string> desktopFolderFromValue(
    RegistryValueKind kind, const std::string& value,
    const std::function<std::optional<std::string>(const std::string&)>& expand);
