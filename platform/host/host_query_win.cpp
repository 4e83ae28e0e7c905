// The host query on Windows: IP Helper's own calls and records.
#include <winsock2.h>
#include <iphlpapi.h>
#include <windows.h>

#include <vector>

#include "platform/host/system_host_query.h"
#include "platform/host/adapter_facts_win.h"
#include "settings/host_query.h"

// The opaque adapter entry is IP Helper's record.
struct HostAdapterEntry : IP_ADAPTER_INFO {};

namespace {

const IP_ADAPTER_INFO* record(const HostAdapterEntry* entry) { return entry; }

const HostAdapterEntry* entryOf(const IP_ADAPTER_INFO* info) { return static_cast<const HostAdapterEntry*>(info); }

// Relinks the records in the buffer so that the walk meets them in
// preference order and the adapter the user most likely means comes last:
// a disconnected adapter, or one of a virtual machine, never wins over the
// card of the default route. The records keep their places in the buffer
// (the first stays first); only their contents and links move. When no
// adapter qualifies, the system's order stays.
void rankAdapters(IP_ADAPTER_INFO* first) {
  std::vector<IP_ADAPTER_INFO*> slots;
  for (IP_ADAPTER_INFO* a = first; a; a = a->Next) slots.push_back(a);
  const auto byIndex = adapterFactsByIndex();
  std::vector<AdapterFacts> facts;
  for (const IP_ADAPTER_INFO* a : slots) {
    const auto found = byIndex.find(a->Index);
    facts.push_back(found != byIndex.end() ? found->second : AdapterFacts{});
  }
  const std::vector<std::size_t> order = adapterPreferenceOrder(facts);
  if (order.empty()) return;
  std::vector<IP_ADAPTER_INFO> records;
  for (const std::size_t i : order) records.push_back(*slots[i]);
  for (std::size_t i = 0; i < records.size(); ++i) {
    *slots[i] = records[i];
    slots[i]->Next = i + 1 < records.size() ? slots[i + 1] : nullptr;
  }
}

class WinHostQuery final : public HostQuery {
 public:
  std::uint32_t networkParams(std::byte* buffer, std::uint32_t& size) override {
    ULONG length = size;
    const DWORD r = GetNetworkParams(reinterpret_cast<FIXED_INFO*>(buffer), &length);
    size = length;
    return r;
  }

  const char* firstDnsServer(const std::byte* buffer) const override {
    return reinterpret_cast<const FIXED_INFO*>(buffer)->DnsServerList.IpAddress.String;
  }

  std::uint32_t adaptersInfo(std::byte* buffer, std::uint32_t& size) override {
    ULONG length = size;
    const DWORD r = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer), &length);
    size = length;
    if (r == NO_ERROR && buffer) rankAdapters(reinterpret_cast<IP_ADAPTER_INFO*>(buffer));
    return r;
  }

  const HostAdapterEntry* firstAdapter(const std::byte* buffer) const override {
    return entryOf(reinterpret_cast<const IP_ADAPTER_INFO*>(buffer));
  }

  const HostAdapterEntry* nextAdapter(const HostAdapterEntry* entry) const override {
    return entryOf(record(entry)->Next);
  }

  HostAdapterTexts adapterTexts(const HostAdapterEntry* entry) const override {
    const IP_ADAPTER_INFO* info = record(entry);
    return {info->IpAddressList.IpAddress.String, info->IpAddressList.IpMask.String,
            info->GatewayList.IpAddress.String};
  }

  std::uint32_t outOfMemoryCode() const override { return ERROR_NOT_ENOUGH_MEMORY; }
};

}  // namespace

HostQuery& systemHostQuery() {
  static WinHostQuery query;
  return query;
}
