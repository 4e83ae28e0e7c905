#pragma once
// The desktop folder as the XDG user-dirs file names it.
#include <string>

// Reads XDG_DESKTOP_DIR out of a user-dirs.dirs text, the way xdg-user-dirs
// itself does: a quoted "$HOME/..." or absolute path, backslash escapes
// decoded, the last such line winning. $HOME/Desktop when no line names it.
std::string desktopFolderFromUserDirs(const std::string& userDirsText, const std::string& home);

// Where user-dirs.dirs lives: $XDG_CONFIG_HOME when it is an absolute path,
// else $HOME/.config (a relative value is ignored, as the base-directory
// rules say).
std::string userDirsPath(const char* xdgConfigHome, const std::string& home);
