// Files named by the user: a path in any script reaches the right file, on
// Windows (under Wine) whatever the code page, as on Linux.
#include "cli/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path fromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

TEST(UserFiles, FoldersNamedInAnyScriptAreReadAndWritten) {
  // Accents of Windows-1252, then Greek and Japanese, which it cannot hold.
  for (const std::string folder : {"Jérôme", "Ωμέγα 東京"}) {
    const fs::path base = fs::temp_directory_path() / fromUtf8("nestiq-files-" + folder);
    fs::create_directories(base);
    const std::string dir = reinterpret_cast<const char*>(base.u8string().c_str());
    const std::string csv = dir + "/boîtes.csv";
    std::FILE* out = cli::openFile(csv, "wb");
    ASSERT_NE(out, nullptr) << csv;
    std::fputs("AB12,10.0.0.5\n", out);
    std::fclose(out);
    // The name on disk is the one asked for, not its bytes read in a code page.
    EXPECT_TRUE(fs::exists(base / fromUtf8("boîtes.csv"))) << csv;
    EXPECT_EQ(cli::readWholeFile(csv), "AB12,10.0.0.5\n") << csv;
    EXPECT_EQ(cli::readWholeFile(dir + "/absente.csv"), std::nullopt);
    fs::remove_all(base);
  }
}

}  // namespace
