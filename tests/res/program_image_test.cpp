// The built programs' own headers, read from their files: where Windows'
// loader looks for the DLLs they import.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kSearchSystem32 = 0x0800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

// A Linux path as Wine shows it, through drive Z:.
std::string windowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

class Image {
 public:
  explicit Image(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }
  bool read() const { return bytes_.size() > 0x40; }
  std::uint32_t u16(std::size_t at) const { return at + 2 <= bytes_.size() ? bytes_[at] | bytes_[at + 1] << 8 : 0; }
  std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }

  // The file offset of an address in the loaded image; 0 when no section holds it.
  std::size_t offsetOf(std::uint32_t rva) const {
    const std::size_t pe = u32(0x3C);
    const std::size_t table = pe + 24 + u16(pe + 20);
    for (std::uint32_t i = 0; i < u16(pe + 6); ++i) {
      const std::size_t section = table + 40 * i;
      const std::uint32_t start = u32(section + 12), size = u32(section + 16);
      if (rva >= start && rva < start + size) return u32(section + 20) + (rva - start);
    }
    return 0;
  }

  // The load configuration's DependentLoadFlags; -1 without a load configuration.
  long dependentLoadFlags() const {
    const std::size_t pe = u32(0x3C);
    if (u32(pe) != 0x4550 || u16(pe + 24) != 0x20B) return -1;  // "PE\0\0", PE32+
    const std::size_t directory = pe + 24 + 112 + 8 * 10;       // IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG
    const std::uint32_t rva = u32(directory), size = u32(directory + 4);
    const std::size_t config = rva ? offsetOf(rva) : 0;
    if (!config || size < 0x50 || u32(config) < 0x50) return -1;
    return static_cast<long>(u16(config + 0x4E));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

TEST(ProgramImage, BothProgramsTakeTheirImportsFromTheSystemFolderOnly) {
  for (const char* variable : {"NESTIQ_EXE", "NESTIQ_CLI_EXE"}) {
    SCOPED_TRACE(variable);
    const char* named = std::getenv(variable);
    ASSERT_NE(named, nullptr);
    const Image image(windowsPath(named));
    ASSERT_TRUE(image.read()) << named;
    EXPECT_EQ(image.dependentLoadFlags(), long{kSearchSystem32});
  }
}

}  // namespace
