// Compiles res/nestiq.rc with windres and reads the result back: the Windows
// build gets the same templates, texts and pictures as the other builds. In
// the Windows build itself, the same checks read the built nestiq.exe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "res/dialog_template.h"
#include "res/resources.h"
#include "tests/res/res_file.h"
#include "windres_config.h"
#ifdef _WIN32
#include "tests/res/program_resources_win.h"
#endif

namespace {

// The French (France) language identifier, which every entry but the manifest must carry.
constexpr std::uint16_t kFrenchFrance = 0x040C;

#ifdef _WIN32
// A built program named by this variable: a Linux path seen through Wine's drive Z:.
std::wstring programPath(const char* variable, const wchar_t* otherwise) {
  // When the variable is unset, the given default name is used with only its slashes converted.
  const char* named = std::getenv(variable);
  std::wstring path = named ? std::wstring(named, named + std::strlen(named)) : otherwise;
  // A path starting with '/' gets "Z:" in front, and then each slash becomes a backslash:
  // /tmp/b/nestiq.exe becomes Z:\tmp\b\nestiq.exe.
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}
#endif
// The numeric resource type identifiers as the .res format stores them.
constexpr int RT_BITMAP_ = 2, RT_ICON_ = 3, RT_DIALOG_ = 5, RT_STRING_ = 6, RT_GROUP_ICON_ = 14, RT_VERSION_ = 16,
              RT_MANIFEST_ = 24;

std::string upper(std::string s) {
  // The byte goes through unsigned char because std::toupper on a negative char value, such as a
  // UTF-8 byte above 0x7F, is undefined.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// The resources of one program: compiled from its script with windres, or, in
// the Windows build, read back from the built program.
struct ProgramResources {
  // Stays -1 until loading succeeds, or when reading the program threw. After a windres run it
  // holds system()'s result, and 0 means success.
  int status = -1;
  std::string log;
  std::vector<ResEntry> entries;

  // A linear search for the first entry whose numeric type and type text both match and whose name
  // number matches. The language is not compared. It throws when nothing matches, so a missing
  // resource fails the calling test.
  const ResEntry& entry(int type, int name, const std::string& typeName = "") const {
    for (const ResEntry& e : entries) {
      if (e.type.number == type && e.type.text == typeName && e.name.number == name) return e;
    }
    throw std::runtime_error("no resource " + std::to_string(type) + typeName + "/" + std::to_string(name));
  }
};

#ifdef _WIN32
ProgramResources loadResources(const std::wstring& program) {
  ProgramResources r;
  // A failure reading the program is kept as the log, so SetUp reports it instead of the whole
  // suite stopping.
  try {
    r.entries = readProgramResources(program);
    r.status = 0;
  } catch (const std::exception& e) {
    r.log = e.what();
  }
  return r;
}
#else
ProgramResources compileResources(const char* script) {
  ProgramResources r;
  // The directory is named after the process id, so runs going on at the same time don't share
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("nestiq-res-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto res = dir / "program.res";
  const auto log = dir / "windres.log";
  // Paths are single-quoted for the shell, and windres output and errors both go to the log file.
  const std::string command =
      std::string(kWindresCommand) + " -O res -o '" + res.string() + "' '" + script + "' >'" + log.string() + "' 2>&1";
  // A nonzero shell status counts as failure, and SetUp then shows the log.
  r.status = std::system(command.c_str());
  std::ifstream logIn(log);
  r.log.assign(std::istreambuf_iterator<char>(logIn), {});
  std::ifstream in(res, std::ios::binary);
  const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  // The directory is removed before parsing because the bytes are already in memory.
  std::filesystem::remove_all(dir);
  // Only a successful run is parsed. readResFile throws std::runtime_error on a malformed file.
  if (r.status == 0) r.entries = readResFile(bytes);
  return r;
}
#endif

class ResourceScript : public testing::Test {
 protected:
  // Runs once per suite, so each program is compiled or read a single time and shared by every
  // test.
  static void SetUpTestSuite() {
#ifdef _WIN32
    // The Windows build reads them back from the built programs instead.
    program_ = loadResources(programPath("NESTIQ_EXE", L"nestiq.exe"));
    command_ = loadResources(programPath("NESTIQ_CLI_EXE", L"nestiq-cli.exe"));
#else
    // With no windres configured nothing is built, and SetUp then skips each test.
    if (*kWindresCommand == '\0') return;
    program_ = compileResources(kResourceScript);
    command_ = compileResources(kCliResourceScript);
#endif
  }

  void SetUp() override {
#ifndef _WIN32
    if (*kWindresCommand == '\0') GTEST_SKIP() << "windres for x86_64-w64-mingw32 is not installed";
#endif
    // A failed load fails every test and prints the windres log or the exception text.
    ASSERT_EQ(program_.status, 0) << "nestiq.exe's resources:\n" << program_.log;
    ASSERT_EQ(command_.status, 0) << "nestiq-cli.exe's resources:\n" << command_.log;
  }

  // Looks up nestiq.exe's resources only. Tests reach the command's resources through command_
  // directly.
  static const ResEntry& entry(int type, int name, const std::string& typeName = "") {
    return program_.entry(type, name, typeName);
  }

  static inline ProgramResources program_;  // nestiq.exe
  static inline ProgramResources command_;  // nestiq-cli.exe
};

TEST_F(ResourceScript, HoldsExactlyTheListedResourcesInFrench) {
  std::vector<std::string> found;
  for (const ResEntry& e : program_.entries) {
    // Named types such as AVI show as their text and others as their number. Only the name number
    // is used, so a named resource would show as -1.
    const std::string type = e.type.number >= 0 ? std::to_string(e.type.number) : e.type.text;
    found.push_back(type + "/" + std::to_string(e.name.number));
    // The manifest describes the program, not its texts.
    EXPECT_EQ(e.language, e.type.number == RT_MANIFEST_ ? 0 : kFrenchFrance) << found.back();
  }
  // Sorted as strings, so "14/128" comes before "2/135", and the expected list is written in that
  // order.
  std::sort(found.begin(), found.end());
  // Icon images 1-3 are the pieces of icon group 128; string block 7 holds
  // 96-111; 136-137 and 133-134 are the About picture and the clip drawn for
  // 150 % and 200 %; dialog 132 is the diagnosis.
  const std::vector<std::string> expected = {"14/128", "16/1", "2/135",   "2/136",   "2/137",  "24/1",
                                             "3/1",    "3/2",  "3/3",     "5/100",   "5/102",  "5/131",
                                             "5/132",  "6/7",  "AVI/129", "AVI/133", "AVI/134"};
  EXPECT_EQ(found, expected);
}

TEST_F(ResourceScript, DialogsMatchTheTemplateData) {
  // Each compiled dialog must match, field by field, the template the other builds use.
  for (int id : {100, 102, 131}) {
    SCOPED_TRACE(id);
    const DialogTemplate& want = *findDialogTemplate(id);
    const ParsedDialog got = parseDialogResource(entry(RT_DIALOG_, id).data);
    EXPECT_EQ(got.extended, want.extended);
    // The templates carry no help id, menu or class, so the compiled dialogs must leave them zero
    // or empty.
    EXPECT_EQ(got.helpId, 0u);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.exStyle, want.exStyle);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
    EXPECT_EQ(got.menu, "");
    EXPECT_EQ(got.windowClass, "");
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.fontName, want.fontName);
    EXPECT_EQ(got.pointSize, want.pointSize);
    EXPECT_EQ(got.weight, want.weight);
    EXPECT_EQ(got.italic, want.italic);
    EXPECT_EQ(got.charset, want.charset);
    ASSERT_EQ(got.controls.size(), want.controls.size());
    for (std::size_t i = 0; i < want.controls.size(); ++i) {
      SCOPED_TRACE(i + 1);
      const ParsedControl& c = got.controls[i];
      const ControlTemplate& w = want.controls[i];
      EXPECT_EQ(c.id, w.id);
      // windres writes class names in capitals; window classes ignore case.
      EXPECT_EQ(upper(c.windowClass), upper(w.windowClass));
      EXPECT_EQ(c.text, w.text);
      // textOrdinal stays 0 when the control's text is a string rather than a resource number.
      EXPECT_EQ(c.textOrdinal, w.textResource);
      EXPECT_EQ(c.x, w.x);
      EXPECT_EQ(c.y, w.y);
      EXPECT_EQ(c.w, w.w);
      EXPECT_EQ(c.h, w.h);
      EXPECT_EQ(c.style, w.style);
      EXPECT_EQ(c.exStyle, 0u);
    }
  }
}

TEST_F(ResourceScript, StringTableHoldsOnlyString101) {
  // Strings are stored in blocks of 16, with block number id / 16 + 1. String 101 falls in block
  // 7, which holds 96 to 111.
  const std::vector<std::uint8_t>& block = entry(RT_STRING_, 101 / 16 + 1).data;
  std::size_t at = 0;
  for (int n = 96; n < 112; ++n) {
    ASSERT_LE(at + 2, block.size());
    // Each slot is a 16-bit count of UTF-16 units followed by that many units, with no terminator.
    // An empty slot is just a zero count.
    const std::size_t length = block[at] | block[at + 1] << 8;
    at += 2;
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i, at += 2) {
      text += static_cast<char16_t>(block[at] | block[at + 1] << 8);
    }
    // Every slot is compared, so the 15 slots other than 101 must also be empty from
    // loadResourceString.
    EXPECT_EQ(utf16ToUtf8(text), loadResourceString(n)) << n;
  }
  EXPECT_EQ(loadResourceString(101), "&A propos de Nestiq...");
}

TEST_F(ResourceScript, PicturesAreTheEmbeddedFiles) {
  auto clip = resourceData(ResourceType::Clip, 129);
  // windres keeps the whole file, including the zero bytes after the RIFF form.
  EXPECT_TRUE(std::ranges::equal(entry(-1, 129, "AVI").data, clip));  // zero bytes after the form included

  auto bmp = resourceData(ResourceType::Bitmap, 135);
  // A bitmap resource drops the 14-byte file header and starts at the info header.
  EXPECT_TRUE(std::ranges::equal(entry(RT_BITMAP_, 135).data, bmp.subspan(14)));  // without the file header

  // The group lists the .ico's entries with image numbers in place of file offsets.
  auto ico = resourceData(ResourceType::Icon, 128);
  const std::vector<std::uint8_t>& group = entry(RT_GROUP_ICON_, 128).data;
  // The group has the same 6-byte header, then three 14-byte entries where the file has 16-byte
  // ones.
  ASSERT_EQ(group.size(), 6u + 3 * 14);
  EXPECT_TRUE(std::equal(group.begin(), group.begin() + 6, ico.begin()));
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    const std::size_t g = 6 + 14 * i, f = 6 + 16 * i;
    // The first 12 bytes of each entry match: size, colours, planes, bit count and byte count.
    EXPECT_TRUE(std::equal(group.begin() + static_cast<std::ptrdiff_t>(g),
                           group.begin() + static_cast<std::ptrdiff_t>(g + 12),
                           ico.begin() + static_cast<std::ptrdiff_t>(f)));
    // The last two bytes hold the icon resource number, 1 to 3, where the file holds a 4-byte
    // offset.
    EXPECT_EQ(group[g + 12] | group[g + 13] << 8, static_cast<int>(i + 1));
    // The file entry's byte count and offset locate each image, which must equal icon resource i +
    // 1.
    const std::size_t size = ico[f + 8] | ico[f + 9] << 8 | ico[f + 10] << 16;
    const std::size_t offset = ico[f + 12] | ico[f + 13] << 8 | ico[f + 14] << 16;
    EXPECT_TRUE(std::ranges::equal(entry(RT_ICON_, static_cast<int>(i + 1)).data, ico.subspan(offset, size)));
  }
}

// project()'s VERSION as the block's four numbers, a missing one being 0.
std::vector<std::uint32_t> projectVersionNumbers() {
  // Splits on dots: "1.4" gives 1 and 4, and the resize pads that to 1, 4, 0, 0. A fifth part
  // would be cut off by the resize, and std::stoul throws on an empty or non-numeric part.
  std::vector<std::uint32_t> numbers;
  std::string rest = kProjectVersion;
  while (!rest.empty()) {
    const std::size_t dot = rest.find('.');
    numbers.push_back(static_cast<std::uint32_t>(std::stoul(rest.substr(0, dot))));
    rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
  }
  numbers.resize(4, 0);
  return numbers;
}

// What Explorer's Details tab, SmartScreen and antivirus programs read.
void expectVersionBlock(const ProgramResources& program, const std::string& description, const std::string& fileName) {
  const std::vector<std::uint32_t> version = projectVersionNumbers();
  // The text form joins the four numbers with ", ", so 1.4 becomes "1, 4, 0, 0".
  const std::string versionText = std::to_string(version[0]) + ", " + std::to_string(version[1]) + ", " +
                                  std::to_string(version[2]) + ", " + std::to_string(version[3]);
  const VersionNode root = parseVersionResource(program.entry(RT_VERSION_, 1).data);
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  // The fixed part is thirteen 32-bit fields, 52 bytes.
  ASSERT_EQ(root.value.size(), 52u);
  auto field = [&](std::size_t i) {
    const std::size_t at = 4 * i;
    // Field i is the four little-endian bytes at 4 * i.
    return static_cast<std::uint32_t>(root.value[at] | root.value[at + 1] << 8 | root.value[at + 2] << 16 |
                                      root.value[at + 3] << 24);
  };
  EXPECT_EQ(field(0), 0xFEEF04BDu);                    // signature
  // Each version takes two fields: major << 16 | minor, then patch << 16 | build. 1.4.2 gives
  // 0x00010004 and 0x00020000.
  EXPECT_EQ(field(2), version[0] << 16 | version[1]);  // file version
  EXPECT_EQ(field(3), version[2] << 16 | version[3]);
  EXPECT_EQ(field(4), version[0] << 16 | version[1]);  // product version
  EXPECT_EQ(field(5), version[2] << 16 | version[3]);
  EXPECT_EQ(field(6), 0x3Fu);  // flags mask
  EXPECT_EQ(field(7), 0u);     // flags
  EXPECT_EQ(field(8), 0x4u);   // VOS__WINDOWS32
  EXPECT_EQ(field(9), 0x1u);   // VFT_APP
  EXPECT_EQ(field(10), 0u);    // subtype
  // Fields 11 and 12 are the high and low halves of the file date, and both must be zero.
  EXPECT_EQ(field(11), 0u);    // date
  EXPECT_EQ(field(12), 0u);

  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& strings = root.children[0];
  EXPECT_EQ(strings.key, "StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  // The key is the language and the code page as eight hex digits, the same pair as the
  // Translation value below.
  EXPECT_EQ(strings.children[0].key, "040c04b0");
  std::vector<std::string> keys;
  std::map<std::string, std::string> values;
  for (const VersionNode& s : strings.children[0].children) {
    keys.push_back(s.key);
    // values[] inserts an empty string for a key it lacks. The exact key list checked next is what
    // rules out an absent key passing the empty checks.
    values[s.key] = s.text;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Comments", "CompanyName", "FileDescription", "FileVersion", "InternalName",
                                            "LegalCopyright", "LegalTrademarks", "OriginalFilename", "PrivateBuild",
                                            "ProductName", "ProductVersion", "SpecialBuild"}));
  EXPECT_EQ(values["CompanyName"], "Nestiq");
  EXPECT_EQ(values["ProductName"], "Nestiq");
  EXPECT_EQ(values["FileVersion"], versionText);
  EXPECT_EQ(values["ProductVersion"], versionText);
  EXPECT_EQ(values["FileDescription"], description);  // accents survive
  EXPECT_EQ(values["OriginalFilename"], fileName);
  for (const char* empty : {"Comments", "LegalTrademarks", "PrivateBuild", "SpecialBuild"}) {
    EXPECT_EQ(values[empty], "") << empty;
  }

  const VersionNode& vars = root.children[1];
  EXPECT_EQ(vars.key, "VarFileInfo");
  ASSERT_EQ(vars.children.size(), 1u);
  EXPECT_EQ(vars.children[0].key, "Translation");
  // Two little-endian 16-bit numbers: the language, then the code page.
  EXPECT_EQ(vars.children[0].value, (std::vector<std::uint8_t>{0x0C, 0x04, 0xB0, 0x04}));  // 0x040C, 1200
}

TEST_F(ResourceScript, VersionBlocks) {
  {
    SCOPED_TRACE("nestiq.exe");
    expectVersionBlock(program_, "Paramétrage de la box Nestiq", "nestiq.exe");
  }
  {
    SCOPED_TRACE("nestiq-cli.exe");
    expectVersionBlock(command_, "Paramétrage de boxes Nestiq en ligne de commande", "nestiq-cli.exe");
  }
}

// The attributes of each element with this name, in document order.
std::vector<std::map<std::string, std::string>> elements(const std::string& xml, const std::string& name) {
  std::vector<std::map<std::string, std::string>> found;
  // Captures the whole attribute list of an opening or self-closing tag. An element whose
  // attributes are not all double-quoted name="value" pairs is not matched.
  const std::regex element("<" + name + R"(((?:\s+[\w:]+\s*=\s*"[^"]*")*)\s*/?>)");
  const std::regex attribute(R"re(([\w:]+)\s*=\s*"([^"]*)")re");
  // A default-constructed sregex_iterator is the end, and the same end also serves the inner loop
  // over the attribute list.
  for (std::sregex_iterator e(xml.begin(), xml.end(), element), end; e != end; ++e) {
    std::map<std::string, std::string> attributes;
    const std::string list = (*e)[1];
    // An attribute given twice keeps its last value.
    for (std::sregex_iterator a(list.begin(), list.end(), attribute); a != end; ++a) attributes[(*a)[1]] = (*a)[2];
    found.push_back(std::move(attributes));
  }
  return found;
}

// The text inside the first element with this name.
std::string elementText(const std::string& xml, const std::string& name) {
  std::smatch m;
  // Matches only an element whose content is plain text with no child elements. The attribute part
  // is optional.
  const std::regex element("<" + name + R"((?:\s[^>]*)?>([^<]*)</)" + name + ">");
  // A missing element gives a "(no name)" marker, so it never equals an expected value and shows
  // up in the failure message.
  return std::regex_search(xml, m, element) ? std::string(m[1]) : std::string("(no " + name + ")");
}

// What Windows reads before either program runs: the manifest, resource 1.
TEST_F(ResourceScript, ManifestAsksForCommonControls6DpiAwarenessAndNoElevation) {
  const std::vector<std::uint8_t>& bytes = entry(RT_MANIFEST_, 1).data;
  const std::string xml(bytes.begin(), bytes.end());
  // rfind at position 0 works as a starts-with test.
  EXPECT_EQ(xml.rfind(R"(<?xml version="1.0" encoding="UTF-8")", 0), 0u) << "not an XML document";

  // The version 6 controls: themed, and drawn for the monitor's DPI.
  bool commonControls6 = false;
  for (auto& identity : elements(xml, "assemblyIdentity")) {
    // When several elements carry this name, the last one decides.
    if (identity["name"] != "Microsoft.Windows.Common-Controls") continue;
    commonControls6 = identity["version"] == "6.0.0.0" && identity["publicKeyToken"] == "6595b64144ccf1df" &&
                      identity["type"] == "win32" &&
                      (identity["processorArchitecture"] == "*" || identity["processorArchitecture"] == "amd64");
  }
  EXPECT_TRUE(commonControls6) << xml;

  const auto level = elements(xml, "requestedExecutionLevel");
  ASSERT_EQ(level.size(), 1u) << xml;
  // at() throws when the attribute is absent, so the test fails instead of an empty value being
  // inserted.
  EXPECT_EQ(level[0].at("level"), "asInvoker");
  EXPECT_EQ(level[0].at("uiAccess"), "false");

  const auto systems = elements(xml, "supportedOS");
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_EQ(systems[0].at("Id"), "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");  // Windows 10 and 11

  // Per-monitor v2 where Windows knows it, per-monitor before.
  EXPECT_EQ(elementText(xml, "dpiAwareness").rfind("PerMonitorV2", 0), 0u) << elementText(xml, "dpiAwareness");
  EXPECT_EQ(elementText(xml, "dpiAware"), "true/pm");

  // The command carries the same one.
  EXPECT_EQ(command_.entry(RT_MANIFEST_, 1).data, bytes);
}

}  // namespace
