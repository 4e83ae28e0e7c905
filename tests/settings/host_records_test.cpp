/*
 * Checks the packed adapter records the scripted query builds: the size handshake of packAdapters,
 * the chain walked from packedFirstAdapter through packedNextAdapter in list order, truncation of
 * long texts, and the code returned for an empty list.
 */
#include "settings/host_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PackAdapters, SizeHandshakeAndChainInListOrder) {
  const std::vector<HostAdapter> adapters = {{"10.0.0.7", "255.0.0.0", "10.0.0.1"},
                                             {"0.0.0.0", "0.0.0.0", "a text far too long"}};
  std::uint32_t size = 0;
  // With no buffer the call only reports the size it needs, one PackedAdapter per adapter.
  EXPECT_EQ(packAdapters(adapters, nullptr, size, 232), HOST_QUERY_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 2 * sizeof(PackedAdapter));

  const std::uint32_t needed = size;
  HostQueryBuffer buffer(new std::byte[needed]);
  // One byte short is still refused, and size is set back to the full need.
  size = needed - 1;
  EXPECT_EQ(packAdapters(adapters, buffer.get(), size, 232), HOST_QUERY_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, needed);

  ASSERT_EQ(packAdapters(adapters, buffer.get(), size, 232), HOST_QUERY_OK);
  std::vector<std::string> seen;
  for (const HostAdapterEntry* e = packedFirstAdapter(buffer.get()); e; e = packedNextAdapter(e)) {
    const HostAdapterTexts t = packedAdapterTexts(e);
    seen.push_back(std::string(t.address) + "|" + t.mask + "|" + t.gateway);
  }
  // The gateway text is cut to its first fifteen characters, "a text far too ".
  EXPECT_EQ(seen, (std::vector<std::string>{"10.0.0.7|255.0.0.0|10.0.0.1", "0.0.0.0|0.0.0.0|a text far too "}));

  // An empty list returns the caller's no-data code, 232 here, rather than success with no
  // records.
  EXPECT_EQ(packAdapters({}, buffer.get(), size, 232), 232u) << "no adapter is a failure";
}

}  // namespace
