// Prints what the system host query answers and what start-up discovery
// makes of it, one fact a line, for the namespace tests to compare.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/host/system_host_query.h"
#include "settings/host_query.h"
#include "settings/box_settings.h"
#include "settings/host_discovery.h"
#include "settings/notice.h"

namespace {

// Prints each notice instead of showing it, with newlines escaped as \n so that a notice stays on
// one output line.
class PrintingSink : public NoticeSink {
 public:
  void showOwnerlessMessage(const std::string& text, const std::string& caption) override {
    std::string escaped;
    for (char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::printf("notice %s|%s\n", caption.c_str(), escaped.c_str());
  }
};

void printAnswers(HostQuery& query) {
  // The network parameters are asked once with the first-size buffer, with no retry on a too-small
  // answer.
  std::uint32_t size = NETWORK_PARAMS_FIRST_SIZE;
  HostQueryBuffer params = query.obtainBuffer(size);
  const std::uint32_t dnsCode = query.networkParams(params.get(), size);
  std::printf("dns-code %u\n", static_cast<unsigned>(dnsCode));
  if (dnsCode == HOST_QUERY_OK) std::printf("dns %s\n", query.firstDnsServer(params.get()));

  // Adapters take two calls: size 0 with no buffer asks for the size needed, then a buffer of that
  // size is filled.
  size = 0;
  std::uint32_t code = query.adaptersInfo(nullptr, size);
  HostQueryBuffer adapters;
  if (code == HOST_QUERY_BUFFER_TOO_SMALL) {
    adapters = query.obtainBuffer(size);
    code = query.adaptersInfo(adapters.get(), size);
  }
  std::printf("adapters-code %u\n", static_cast<unsigned>(code));
  // Without a buffer there is nothing to walk, even if the first call answered OK.
  if (code != HOST_QUERY_OK || !adapters) return;
  // Adapters print in the query's own order, with address, mask and gateway separated by |.
  for (const HostAdapterEntry* e = query.firstAdapter(adapters.get()); e; e = query.nextAdapter(e)) {
    const HostAdapterTexts t = query.adapterTexts(e);
    std::printf("adapter %s|%s|%s\n", t.address, t.mask, t.gateway);
  }
}

}  // namespace

int main() {
  // The raw answers come first and then the fields that discovery stores, so a test can compare
  // the two.
  printAnswers(systemHostQuery());
  PrintingSink sink;
  // The sink is set before discovery so that discovery's notices are printed.
  setNoticeSink(&sink);
  discoverHostNetwork(systemHostQuery(), BoxSettings);
  std::printf("fields %s|%s|%s|%s\n", BoxSettings.hostIp, BoxSettings.mask, BoxSettings.gateway, BoxSettings.dns);
  return 0;
}
