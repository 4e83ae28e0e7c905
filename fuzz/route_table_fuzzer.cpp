// The /proc/net/route reader on any text, read in both byte orders.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "settings/host_config_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same text is tried in both byte orders. For each order, every default route found must
  // have a non-empty interface name that appears in the text and a dotted-quad gateway other than
  // 0.0.0.0.
  for (const std::endian order : {std::endian::little, std::endian::big}) {
    for (const auto& [name, route] : defaultRoutesByInterface(text, order)) {
      const std::string& gateway = route.gateway;
      FUZZ_CHECK(!name.empty());
      FUZZ_CHECK(text.find(name) != std::string_view::npos);
      FUZZ_CHECK(isDottedQuad(gateway));
      FUZZ_CHECK(gateway != "0.0.0.0");
    }
  }
  return 0;
}
