/*
 * Writes the box's shortcut into the desktop folder, giving up before touching the disk when the
 * address yields no admin page.
 */
#include "platform/shell/desktop_shortcut.h"

#include <string>

#include "platform/shell/shell.h"
#include "form/outcome_texts.h"

bool writeDesktopShortcut(const char* boxIp) {
  if (adminPageAddress(boxIp).empty()) return false;
  char folder[DESKTOP_FOLDER_BUFFER_SIZE];
  if (!readDesktopFolder(folder)) return false;
  const std::string path = std::string(folder) + pathSeparator() + SHORTCUT_FILE_NAME;
  return writeTextFile(path, shortcutFileText(boxIp));
}
