// Which registry values name the desktop folder: text only, and only a path
// that does not depend on the current drive or folder. Under Wine the real
// registry value is set and read back as well.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/shell/desktop_value.h"
#include "platform/shell/shell.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Replaces the first %HOMEDIR% with C:\Users\ana and returns any other text unchanged, so it never
// reports a failed expansion.
std::optional<std::string> expandHome(const std::string& text) {
  const std::string name = "%HOMEDIR%";
  if (const auto at = text.find(name); at != std::string::npos)
    return text.substr(0, at) + "C:\\Users\\ana" + text.substr(at + name.size());
  return text;
}

// Always reports failure. It checks that a value whose expansion fails gives no folder, rather
// than the unexpanded text.
std::optional<std::string> expansionFails(const std::string&) { return std::nullopt; }

TEST(DesktopValue, OnlyTextNamingAnAbsolutePathIsAFolder) {
  using K = RegistryValueKind;
  // One row per case: the registry value's kind, its raw text, and the folder expected, or nullopt
  // where none may be taken.
  const struct {
    K kind;
    const char* value;
    std::optional<std::string> folder;
  } cases[] = {
      {K::Text, "C:\\Users\\ana\\Desktop", "C:\\Users\\ana\\Desktop"},
      {K::Text, "d:/Bureau", "d:/Bureau"},
      {K::Text, "\\\\server\\share\\Desktop", "\\\\server\\share\\Desktop"},
      {K::ExpandableText, "%HOMEDIR%\\Bureau", "C:\\Users\\ana\\Bureau"},
      // An empty value would put BOX.url at "\BOX.url", the current drive's root.
      {K::Text, "", std::nullopt},
      {K::ExpandableText, "", std::nullopt},
      {K::Text, "\\Desktop", std::nullopt},
      {K::Text, "C:Desktop", std::nullopt},
      {K::Text, "Desktop", std::nullopt},
      {K::Text, "C:", std::nullopt},
      {K::Text, "\\\\", std::nullopt},
      {K::Text, "\\\\\\x", std::nullopt},
      {K::Text, "%HOMEDIR%\\Bureau", std::nullopt},  // plain text is not expanded
      {K::Other, "C:\\Users\\ana\\Desktop", std::nullopt},
  };
  // Every row gets expandHome, but only ExpandableText rows are expanded. The Text row holding
  // "%HOMEDIR%\Bureau" shows that plain text never reaches the expander.
  for (const auto& c : cases) EXPECT_EQ(desktopFolderFromValue(c.kind, c.value, expandHome), c.folder) << c.value;
  // "C:\%X%" stays absolute whatever it expands to, so nullopt here can only come from the
  // expander's failure.
  EXPECT_EQ(desktopFolderFromValue(K::ExpandableText, "C:\\%X%", expansionFails), std::nullopt);
}

#ifdef _WIN32
// The value in the registry of this Wine prefix, put back as it was after.
class RegistryDesktop : public testing::Test {
 protected:
  // The per-user Shell Folders key; RegCreateKeyExA opens it when present and creates it
  // otherwise.
  static constexpr const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    // The query reads the size as the buffer's capacity and writes back the bytes it read. had_
    // records whether a Desktop value existed for TearDown to put back.
    savedSize_ = sizeof saved_;
    had_ = RegQueryValueExA(key_, "Desktop", nullptr, &savedType_, saved_, &savedSize_) == ERROR_SUCCESS;
  }
  // Puts the earlier type and bytes back, or deletes the value the test made when there was none
  // before.
  void TearDown() override {
    if (had_)
      RegSetValueExA(key_, "Desktop", 0, savedType_, saved_, savedSize_);
    else
      RegDeleteValueA(key_, "Desktop");
    RegCloseKey(key_);
  }
  void set(DWORD type, const std::string& value) {
    // The size counts the terminating NUL along with the text.
    ASSERT_EQ(RegSetValueExA(key_, "Desktop", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
  }
  // The folder readDesktopFolder writes into a buffer of DESKTOP_FOLDER_BUFFER_SIZE bytes, or
  // nullopt when it reports none.
  std::optional<std::string> read() {
    char buffer[DESKTOP_FOLDER_BUFFER_SIZE];
    if (!readDesktopFolder(buffer)) return std::nullopt;
    return std::string(buffer);
  }

  HKEY key_ = nullptr;
  BYTE saved_[4096];
  DWORD savedSize_ = 0, savedType_ = 0;
  bool had_ = false;
};

TEST_F(RegistryDesktop, TextAndExpandableTextOnlyAndNeverARelativePath) {
  // The variable named by the REG_EXPAND_SZ row below.
  SetEnvironmentVariableA("NESTIQ_DESK", "C:\\desk");
  const struct {
    DWORD type;
    const char* value;
    std::optional<std::string> folder;
  } cases[] = {
      {REG_SZ, "C:\\users\\ana\\Desktop", "C:\\users\\ana\\Desktop"},
      {REG_EXPAND_SZ, "%NESTIQ_DESK%\\Bureau", "C:\\desk\\Bureau"},
      {REG_SZ, "", std::nullopt},
      {REG_SZ, "Desktop", std::nullopt},
      {REG_SZ, "\\Desktop", std::nullopt},
      {REG_BINARY, "C:\\users\\ana\\Desktop", std::nullopt},
      {REG_MULTI_SZ, "C:\\users\\ana\\Desktop", std::nullopt},
  };
  for (const auto& c : cases) {
    set(c.type, c.value);
    EXPECT_EQ(read(), c.folder) << c.type << " " << c.value;
  }
  // Expanded beyond the 300-byte buffer: no folder.
  SetEnvironmentVariableA("NESTIQ_DESK", ("C:\\" + std::string(290, 'd')).c_str());
  set(REG_EXPAND_SZ, "%NESTIQ_DESK%\\Bureau");
  // "C:\" (3) plus 290 'd' plus "\Bureau" (7) makes 300 characters. With its NUL that needs 301
  // bytes, one more than the buffer holds.
  EXPECT_EQ(read(), std::nullopt);
}

TEST_F(RegistryDesktop, AFolderNamedBeyondTheCodePageGetsItsShortcutWhole) {
  // Greek and Japanese: no ANSI code page holds both.
  wchar_t temp[MAX_PATH];
  // The returned length is 0 on failure; the path ends in a backslash, so the name is appended
  // directly.
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring folder =
      std::wstring(temp) + L"Bureau de J\u00e9r\u00f4me \u03a9\u03bc\u03ad\u03b3\u03b1 \u6771\u4eac";
  CreateDirectoryW(folder.c_str(), nullptr);
  // Written through the wide API so the Greek and Japanese characters reach the registry; the size
  // is in bytes and includes the wide NUL.
  ASSERT_EQ(RegSetValueExW(key_, L"Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  const auto read = this->read();
  ASSERT_TRUE(read);
  // Built from the text read back, so the shortcut lands in the wide-named folder only if that
  // text still names it.
  const std::string path = *read + "\\BOX.url";
  ASSERT_TRUE(writeTextFile(path, "[DEFAULT]\nURL=http://10.0.0.5/\n"));
  ASSERT_TRUE(writeTextFile(path, "[InternetShortcut]\nURL=http://10.0.0.6/\n"));  // replaced whole
  const std::wstring file = folder + L"\\BOX.url";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char content[128] = {};
  DWORD n = 0;
  ReadFile(h, content, sizeof content - 1, &n, nullptr);
  CloseHandle(h);
  // Line ends come back as CRLF, and only the second text remains.
  EXPECT_EQ(std::string(content, n), "[InternetShortcut]\r\nURL=http://10.0.0.6/\r\n");
  // Nothing else was left in the folder: the write went through one file.
  WIN32_FIND_DATAW found;
  // Only entries that are not directories are counted, so "." and ".." are left out; one file
  // means nothing else was created.
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  int files = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  EXPECT_EQ(files, 1);
  DeleteFileW(file.c_str());
  // RemoveDirectoryW removes only an empty folder, so the shortcut is deleted first.
  RemoveDirectoryW(folder.c_str());
}
#endif

}  // namespace
