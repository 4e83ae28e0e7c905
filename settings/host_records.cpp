/*
 * Builds and reads IP Helper-shaped buffers from plain data. The pack functions follow the
 * HostQuery size protocol: a missing or short buffer gets the needed size written back and
 * HOST_QUERY_BUFFER_TOO_SMALL returned. Records are created in the caller's bytes with placement
 * new. Adapters sit back to back and are linked through next, and the packed readers walk that
 * chain.
 */
#include "settings/host_records.h"

#include <cstring>
#include <new>

namespace {

void copyText(char (&field)[HOST_TEXT_SIZE], const std::string& text) {
  // Texts longer than HOST_TEXT_SIZE - 1 bytes are cut, not rejected, and the field always ends in
  // '\0'.
  const std::size_t n = text.size() < HOST_TEXT_SIZE - 1 ? text.size() : HOST_TEXT_SIZE - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

bool fits(const std::byte* buffer, std::uint32_t size, std::size_t needed) {
  // A null buffer counts as too small, so a probe with nullptr learns the size it needs.
  return buffer != nullptr && size >= needed;
}

const PackedAdapter* asPacked(const HostAdapterEntry* entry) { return reinterpret_cast<const PackedAdapter*>(entry); }

}  // namespace

std::uint32_t packNetworkParams(const std::string& dnsServer, std::byte* buffer, std::uint32_t& size) {
  if (!fits(buffer, size, sizeof(PackedNetworkParams))) {
    size = sizeof(PackedNetworkParams);
    return HOST_QUERY_BUFFER_TOO_SMALL;
  }
  auto* record = new (buffer) PackedNetworkParams{};
  copyText(record->firstDnsServer, dnsServer);
  return HOST_QUERY_OK;
}

std::uint32_t packAdapters(const std::vector<HostAdapter>& adapters, std::byte* buffer, std::uint32_t& size,
                           std::uint32_t noAdapterCode) {
  // An empty list returns the caller's code before any size check, and size is left untouched.
  if (adapters.empty()) return noAdapterCode;
  // For example, three adapters need three times sizeof(PackedAdapter) bytes.
  const std::size_t needed = adapters.size() * sizeof(PackedAdapter);
  if (!fits(buffer, size, needed)) {
    size = static_cast<std::uint32_t>(needed);
    return HOST_QUERY_BUFFER_TOO_SMALL;
  }
  PackedAdapter* previous = nullptr;
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    auto* record = new (buffer + i * sizeof(PackedAdapter)) PackedAdapter{};
    copyText(record->address, adapters[i].address);
    copyText(record->mask, adapters[i].mask);
    copyText(record->gateway, adapters[i].gateway);
    // Each record points to the one after it, so readers see the adapters in the order they were
    // given.
    if (previous) previous->next = record;
    previous = record;
  }
  return HOST_QUERY_OK;
}

const char* packedDnsServer(const std::byte* buffer) {
  // The launder is there because the record was created by placement new inside a byte buffer.
  return std::launder(reinterpret_cast<const PackedNetworkParams*>(buffer))->firstDnsServer;
}

const HostAdapterEntry* packedFirstAdapter(const std::byte* buffer) {
  return reinterpret_cast<const HostAdapterEntry*>(std::launder(reinterpret_cast<const PackedAdapter*>(buffer)));
}

const HostAdapterEntry* packedNextAdapter(const HostAdapterEntry* entry) {
  return reinterpret_cast<const HostAdapterEntry*>(asPacked(entry)->next);
}

HostAdapterTexts packedAdapterTexts(const HostAdapterEntry* entry) {
  const PackedAdapter* record = asPacked(entry);
  return {record->address, record->mask, record->gateway};
}
