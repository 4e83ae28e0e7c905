// DLLs from the system folder only, for both programs. Windows otherwise looks
// for a DLL in the program's own folder first: a copy started from a
// Downloads folder would load an iphlpapi.dll or oleacc.dll left beside it.
#include <windows.h>

// The program's load configuration. The loader reads DependentLoadFlags when
// it resolves the imports, before any of our code runs (Windows 10 1607 and
// later; earlier versions ignore it). mingw-w64's header still calls the
// field Reserved1; it sits at offset 0x4E, as in the SDK's header. In a
// section of its own, which cmake/pe_load_config.py names in the program's
// header after the link.
static_assert(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, Reserved1) == 0x4E);
namespace {
constexpr IMAGE_LOAD_CONFIG_DIRECTORY64 loadConfig() {
  IMAGE_LOAD_CONFIG_DIRECTORY64 config{};
  config.Size = sizeof config;
  config.Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32;  // DependentLoadFlags
  return config;
}
}  // namespace
extern "C" {
extern const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used;
[[gnu::used, gnu::section(".nqcfg")]] constinit const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used = loadConfig();
}

namespace {

// Before main and so before any LoadLibrary of ours: the delay-loaded ws2_32
// (its helper calls LoadLibrary, which DependentLoadFlags does not cover),
// shell32 when the box's page opens, the clip's codecs.
[[gnu::constructor(101)]] void searchTheSystemFolderOnly() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

}  // namespace
