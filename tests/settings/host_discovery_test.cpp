/*
 * Drives discoverHostNetwork through a scripted HostQuery that answers each call from a list of
 * result codes and packs its answers in the records the Linux query uses. Discovery asks for the
 * network parameters up to twice and fills the DNS field only from the second answer. It then
 * probes the adapter list without a buffer, retries in a buffer of the reported size, and copies
 * the last adapter's address, mask and gateway. Fields it does not write keep the "kept" text that
 * SetUp puts there. A failed query sends one notice to the recording sink, the network one before
 * the adapter one.
 */
#include "settings/host_discovery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "settings/host_records.h"
#include "settings/notice.h"

namespace {

// ERROR_NO_DATA is also the code handed to packAdapters for an empty list, and NO_MEMORY is what
// the out-of-memory paths report.
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr std::uint32_t ERROR_NO_DATA = 232;
constexpr std::uint32_t NO_MEMORY = 8;

// One answer of a scripted call; sizeBack goes with "buffer too small"
// (0: the size the records need).
struct Step {
  std::uint32_t result;
  std::uint32_t sizeBack = 0;
};

// What the code under test passed on one call: the buffer pointer and the size value on entry,
// before the mock changes it.
struct Call {
  const std::byte* buffer;
  std::uint32_t size;
};

// Answers each call from a script, in the records the Linux query uses, and
// remembers what it was asked.
class ScriptedHostQuery : public HostQuery {
 public:
  // Answers in call order, one Step per call; a call past the end fails the test.
  std::vector<Step> networkScript;
  std::vector<Step> adapterScript;
  // Packed as the DNS server on every successful network call; an empty text leaves the DNS field
  // empty.
  std::string dnsServer = "10.1.2.3";
  std::vector<HostAdapter> adapters;
  // Buffers handed out before memory runs out.
  std::size_t buffersAvailable = SIZE_MAX;

  // Filled as calls arrive, so tests can count calls and check whether a retry reused the first
  // buffer.
  std::vector<Call> networkCalls;
  std::vector<Call> adapterCalls;
  // Every size asked of obtainBuffer, including requests refused once buffersAvailable reached
  // zero.
  std::vector<std::uint32_t> obtainedSizes;

  std::uint32_t networkParams(std::byte* buffer, std::uint32_t& size) override {
    networkCalls.push_back({buffer, size});
    // After the push, networkCalls.size() is the 1-based number of this call, which next expects.
    const Step step = next(networkScript, networkCalls.size());
    // On a too-small answer the size handed back is the script's sizeBack, which discovery must
    // use for its next buffer.
    if (step.result == HOST_QUERY_BUFFER_TOO_SMALL) size = step.sizeBack;
    if (step.result == HOST_QUERY_OK) {
      // Only an OK answer writes records, so a failing call leaves the buffer as it was.
      EXPECT_EQ(packNetworkParams(dnsServer, buffer, size), HOST_QUERY_OK);
    }
    return step.result;
  }
  const char* firstDnsServer(const std::byte* buffer) const override { return packedDnsServer(buffer); }

  std::uint32_t adaptersInfo(std::byte* buffer, std::uint32_t& size) override {
    adapterCalls.push_back({buffer, size});
    const Step step = next(adapterScript, adapterCalls.size());
    if (step.result == HOST_QUERY_BUFFER_TOO_SMALL) {
      size = step.sizeBack;
      // With sizeBack 0 the size comes from packAdapters: given no buffer, it sets size to what
      // the list needs, one PackedAdapter per adapter.
      if (size == 0) packAdapters(adapters, nullptr, size, ERROR_NO_DATA);
    }
    // A success on the null-buffer probe packs nothing, so discovery has no records to read and
    // leaves the fields alone.
    if (step.result == HOST_QUERY_OK && buffer) {
      EXPECT_EQ(packAdapters(adapters, buffer, size, ERROR_NO_DATA), HOST_QUERY_OK);
    }
    return step.result;
  }
  const HostAdapterEntry* firstAdapter(const std::byte* buffer) const override { return packedFirstAdapter(buffer); }
  const HostAdapterEntry* nextAdapter(const HostAdapterEntry* entry) const override { return packedNextAdapter(entry); }
  HostAdapterTexts adapterTexts(const HostAdapterEntry* entry) const override { return packedAdapterTexts(entry); }

  HostQueryBuffer obtainBuffer(std::uint32_t size) override {
    obtainedSizes.push_back(size);
    // Once the budget is spent the request is still recorded but gets no buffer, pushing discovery
    // onto its out-of-memory path.
    if (buffersAvailable == 0) return nullptr;
    --buffersAvailable;
    return HostQuery::obtainBuffer(size);
  }
  // The code the out-of-memory notice carries; NoBufferNoCall expects it as 00000008.
  std::uint32_t outOfMemoryCode() const override { return NO_MEMORY; }

 private:
  static Step next(const std::vector<Step>& script, std::size_t callNumber) {
    // callNumber is 1-based. A call beyond the script is reported and answered with
    // ERROR_INVALID_PARAMETER, so discovery sees a failure instead of the vector being read past
    // its end.
    if (callNumber > script.size()) {
      ADD_FAILURE() << "call " << callNumber << " beyond the script";
      return {ERROR_INVALID_PARAMETER};
    }
    return script[callNumber - 1];
  }
};

class RecordingSink : public NoticeSink {
 public:
  std::vector<std::string> texts;
  void showOwnerlessMessage(const std::string& text, const std::string& caption) override {
    // Every notice must carry the same fixed caption; only the text is kept for comparison.
    EXPECT_EQ(caption, "Arkelune");
    texts.push_back(text);
  }
};

// The expected network notice is the fixed message, then the hex digits given by the caller (87 as
// "00000057"), then strerror's text for the same number and a newline.
std::string networkNotice(std::uint32_t code, const char* hex) {
  return std::string("Call to GetNetworkParams failed. Return Value: ") + hex + " " +
         std::strerror(static_cast<int>(code)) + "\n";
}

// The adapter notice carries no code, whatever the failure.
const std::string ADAPTERS_NOTICE = "Call to GetAdaptersInfo failed.";

const std::vector<HostAdapter> CONNECTED_THEN_DISCONNECTED = {
    {"192.168.1.20", "255.255.255.0", "192.168.1.1"},
    {"0.0.0.0", "0.0.0.0", ""},
};

class HostDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    resetBoxSettings(record);
    // A field that discovery leaves alone keeps this.
    for (char* field : {record.dns, record.hostIp, record.mask, record.gateway}) std::strcpy(field, "kept");
    // The sink is global; TearDown clears it so nothing reports into this fixture's sink after the
    // fixture is gone.
    setNoticeSink(&sink);
  }
  void TearDown() override { setNoticeSink(nullptr); }

  BoxSettingsRecord record{};
  RecordingSink sink;
  ScriptedHostQuery query;
};

TEST_F(HostDiscovery, BothQueriesSucceedWithoutNotice) {
  query.networkScript = {{0}, {0}};
  query.adapterScript = {{HOST_QUERY_BUFFER_TOO_SMALL}, {0}};
  query.adapters = {{"10.0.0.7", "255.0.0.0", "10.0.0.1"}};
  discoverHostNetwork(query, record);
  EXPECT_TRUE(sink.texts.empty());
  EXPECT_STREQ(record.dns, "10.1.2.3");
  EXPECT_STREQ(record.hostIp, "10.0.0.7");
  EXPECT_STREQ(record.mask, "255.0.0.0");
  EXPECT_STREQ(record.gateway, "10.0.0.1");
  // The adapter probe has no buffer and size 0; the retry gets the size asked.
  ASSERT_EQ(query.adapterCalls.size(), 2u);
  EXPECT_EQ(query.adapterCalls[0].buffer, nullptr);
  EXPECT_EQ(query.adapterCalls[0].size, 0u);
  EXPECT_NE(query.adapterCalls[1].buffer, nullptr);
  // One adapter is listed, so the size sizeBack 0 produces is exactly one PackedAdapter.
  EXPECT_EQ(query.adapterCalls[1].size, sizeof(PackedAdapter));
}

struct NetworkCase {
  const char* name;
  std::vector<Step> script;
  std::string dnsServer;
  // SIZE_MAX sets no limit; 0 or 1 make obtainBuffer refuse the first or second buffer.
  std::size_t buffersAvailable;
  // Sizes asked of obtainBuffer, against the sizes seen on entry to each networkParams call in
  // callSizes; they differ when a buffer is refused.
  std::vector<std::uint32_t> obtainedSizes;
  std::vector<std::uint32_t> callSizes;
  std::vector<std::string> notices;
  const char* dns;
  friend void PrintTo(const NetworkCase& c, std::ostream* out) { *out << c.name; }
};

class NetworkParamsQuery : public HostDiscovery, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(NetworkParamsQuery, AsksTwiceAndKeepsTheSecondAnswer) {
  const NetworkCase& c = GetParam();
  query.networkScript = c.script;
  query.dnsServer = c.dnsServer;
  query.buffersAvailable = c.buffersAvailable;
  query.adapterScript = {{0}};  // a success with nothing to list
  discoverHostNetwork(query, record);
  EXPECT_EQ(sink.texts, c.notices);
  EXPECT_STREQ(record.dns, c.dns);
  EXPECT_EQ(query.obtainedSizes, c.obtainedSizes);
  std::vector<std::uint32_t> callSizes;
  for (const Call& call : query.networkCalls) callSizes.push_back(call.size);
  EXPECT_EQ(callSizes, c.callSizes);
  // Only with two answers and no too-small first one does discovery reuse its first buffer, so
  // only then is buffer identity checked.
  if (c.script.size() == 2 && c.script[0].result != HOST_QUERY_BUFFER_TOO_SMALL) {
    ASSERT_EQ(query.networkCalls.size(), 2u);
    EXPECT_EQ(query.networkCalls[0].buffer, query.networkCalls[1].buffer) << "the same buffer, asked again";
  }
}

// The first buffer requested is 584 bytes in every case. A too-small answer makes the second call
// use a new buffer of the reported 2000 bytes. A failed second answer leaves dns "kept" and sends
// one notice, even after a first success. Two too-small answers report 111 ("0000006f") rather
// than a scripted code, and a refused buffer reports NO_MEMORY with no further call.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkParamsQuery,
    ::testing::Values(
        NetworkCase{"SuccessAtOnceIsAskedAgain", {{0}, {0}}, "10.1.2.3", SIZE_MAX, {584}, {584, 584}, {}, "10.1.2.3"},
        NetworkCase{"TooSmallThenRetryInBufferOfReportedSize",
                    {{HOST_QUERY_BUFFER_TOO_SMALL, 2000}, {0}},
                    "10.1.2.3",
                    SIZE_MAX,
                    {584, 2000},
                    {584, 2000},
                    {},
                    "10.1.2.3"},
        NetworkCase{"NoDnsServerWritesEmptyText", {{0}, {0}}, "", SIZE_MAX, {584}, {584, 584}, {}, ""},
        NetworkCase{"Failure87",
                    {{ERROR_INVALID_PARAMETER}, {ERROR_INVALID_PARAMETER}},
                    "10.1.2.3",
                    SIZE_MAX,
                    {584},
                    {584, 584},
                    {networkNotice(87, "00000057")},
                    "kept"},
        NetworkCase{"OnlyTheSecondAnswerCounts",
                    {{0}, {ERROR_INVALID_PARAMETER}},
                    "10.1.2.3",
                    SIZE_MAX,
                    {584},
                    {584, 584},
                    {networkNotice(87, "00000057")},
                    "kept"},
        NetworkCase{"TooSmallTwiceFails",
                    {{HOST_QUERY_BUFFER_TOO_SMALL, 2000}, {HOST_QUERY_BUFFER_TOO_SMALL, 4000}},
                    "10.1.2.3",
                    SIZE_MAX,
                    {584, 2000},
                    {584, 2000},
                    {networkNotice(111, "0000006f")},
                    "kept"},
        NetworkCase{"NoBufferNoCall", {}, "10.1.2.3", 0, {584}, {}, {networkNotice(NO_MEMORY, "00000008")}, "kept"},
        NetworkCase{"NoSecondBuffer",
                    {{HOST_QUERY_BUFFER_TOO_SMALL, 2000}},
                    "10.1.2.3",
                    1,
                    {584, 2000},
                    {584},
                    {networkNotice(NO_MEMORY, "00000008")},
                    "kept"}),
    [](const ::testing::TestParamInfo<NetworkCase>& info) { return std::string(info.param.name); });

struct AdapterCase {
  const char* name;
  std::vector<Step> script;
  std::vector<HostAdapter> adapters;
  std::size_t buffersAvailable;
  // adaptersInfo calls expected: 1 when the probe fails outright or no retry buffer can be had,
  // otherwise 2.
  std::size_t calls;
  std::vector<std::string> notices;
  HostAdapter fields;  // hostIp, mask, gateway afterwards
  friend void PrintTo(const AdapterCase& c, std::ostream* out) { *out << c.name; }
};

class AdaptersQuery : public HostDiscovery, public ::testing::WithParamInterface<AdapterCase> {};

// The network answers always succeed here, so any notice comes from the adapter query.
TEST_P(AdaptersQuery, LastAdapterWinsWhole) {
  const AdapterCase& c = GetParam();
  query.networkScript = {{0}, {0}};
  query.adapterScript = c.script;
  query.adapters = c.adapters;
  query.buffersAvailable = c.buffersAvailable;
  discoverHostNetwork(query, record);
  EXPECT_EQ(sink.texts, c.notices);
  EXPECT_EQ(query.adapterCalls.size(), c.calls);
  EXPECT_STREQ(record.hostIp, c.fields.address.c_str());
  EXPECT_STREQ(record.mask, c.fields.mask.c_str());
  EXPECT_STREQ(record.gateway, c.fields.gateway.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdaptersQuery,
    ::testing::Values(
        AdapterCase{"DisconnectedListedLastWins",
                    {{HOST_QUERY_BUFFER_TOO_SMALL}, {0}},
                    CONNECTED_THEN_DISCONNECTED,
                    SIZE_MAX,
                    2,
                    {},
                    {"0.0.0.0", "0.0.0.0", ""}},
        AdapterCase{"NoGatewayOnLastIsNotTakenFromEarlier",
                    {{HOST_QUERY_BUFFER_TOO_SMALL}, {0}},
                    {{"10.0.0.7", "255.0.0.0", "10.0.0.1"}, {"172.16.0.9", "255.255.0.0", ""}},
                    SIZE_MAX,
                    2,
                    {},
                    {"172.16.0.9", "255.255.0.0", ""}},
        AdapterCase{"NoAdapter", {{ERROR_NO_DATA}}, {}, SIZE_MAX, 1, {ADAPTERS_NOTICE}, {"kept", "kept", "kept"}},
        AdapterCase{"RetryStillTooSmall",
                    {{HOST_QUERY_BUFFER_TOO_SMALL}, {HOST_QUERY_BUFFER_TOO_SMALL}},
                    CONNECTED_THEN_DISCONNECTED,
                    SIZE_MAX,
                    2,
                    {ADAPTERS_NOTICE},
                    {"kept", "kept", "kept"}},
        AdapterCase{"NoBuffer",
                    {{HOST_QUERY_BUFFER_TOO_SMALL}},
                    CONNECTED_THEN_DISCONNECTED,
                    1,  // the network query's
                    1,
                    {ADAPTERS_NOTICE},
                    {"kept", "kept", "kept"}},
        AdapterCase{"SuccessWithoutBufferWritesNothing", {{0}}, {}, SIZE_MAX, 1, {}, {"kept", "kept", "kept"}}),
    [](const ::testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.name); });

// A network failure does not stop the adapter query; both notices are sent, network first.
TEST_F(HostDiscovery, BothFailNetworkNoticeFirst) {
  query.networkScript = {{ERROR_INVALID_PARAMETER}, {ERROR_INVALID_PARAMETER}};
  query.adapterScript = {{ERROR_NO_DATA}};
  discoverHostNetwork(query, record);
  EXPECT_EQ(sink.texts, (std::vector<std::string>{networkNotice(87, "00000057"), ADAPTERS_NOTICE}));
  for (const char* field : {record.dns, record.hostIp, record.mask, record.gateway}) EXPECT_STREQ(field, "kept");
}

}  // namespace
