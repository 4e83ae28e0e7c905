#include <winsock2.h>
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
// The firewall's and the network list's class and interface ids are
// defined here, in their only user.
#include <initguid.h>
#include <netfw.h>
#include <netlistmgr.h>

#include <cstdio>

#include "platform/firewall/windows_firewall_reader.h"
#include "platform/utf8_win.h"

namespace {

template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_) p_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  T** put() { return &p_; }
  void** putVoid() { return reinterpret_cast<void**>(&p_); }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

class Bstr {
 public:
  ~Bstr() { SysFreeString(b_); }
  BSTR* put() { return &b_; }
  std::string text() const { return b_ ? utf8FromWide(b_, static_cast<int>(SysStringLen(b_))) : std::string(); }

 private:
  BSTR b_ = nullptr;
};

std::string hresultText(const char* what, HRESULT hr) {
  char text[96];
  std::snprintf(text, sizeof text, "%s failed (0x%08lx)", what, static_cast<unsigned long>(hr));
  return text;
}

// COM for this thread, for as long as the reading takes.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;  // RPC_E_CHANGED_MODE: already set up otherwise, usable all the same
};

// Wine answers some of these S_OK without writing anything: only a value
// the call wrote counts, never the one it started from.
constexpr VARIANT_BOOL UNWRITTEN_BOOL = 0x5a5a;
const auto UNWRITTEN_ACTION = static_cast<NET_FW_ACTION>(-1);

std::optional<bool> answered(HRESULT hr, VARIANT_BOOL b) {
  if (FAILED(hr) || (b != VARIANT_TRUE && b != VARIANT_FALSE)) return std::nullopt;
  return b == VARIANT_TRUE;
}

std::optional<bool> allows(HRESULT hr, NET_FW_ACTION a) {
  if (FAILED(hr) || (a != NET_FW_ACTION_ALLOW && a != NET_FW_ACTION_BLOCK)) return std::nullopt;
  return a == NET_FW_ACTION_ALLOW;
}

void readProfile(INetFwPolicy2& policy, NET_FW_PROFILE_TYPE2 type, winfw::ProfileState& state) {
  VARIANT_BOOL b = UNWRITTEN_BOOL;
  HRESULT hr = policy.get_FirewallEnabled(type, &b);
  state.enabled = answered(hr, b);
  b = UNWRITTEN_BOOL;
  hr = policy.get_BlockAllInboundTraffic(type, &b);
  state.blockAllInbound = answered(hr, b);
  NET_FW_ACTION action = UNWRITTEN_ACTION;
  hr = policy.get_DefaultInboundAction(type, &action);
  state.inboundAllow = allows(hr, action);
  action = UNWRITTEN_ACTION;
  hr = policy.get_DefaultOutboundAction(type, &action);
  state.outboundAllow = allows(hr, action);
}

// A text property; "" when it is not set (or cannot be read: the judge
// then takes it as any, except the conditions checked in narrowing()).
template <typename Rule, typename Getter>
std::optional<std::string> textOf(Rule& rule, Getter getter) {
  Bstr value;
  if (FAILED((rule.*getter)(value.put()))) return std::nullopt;
  return value.text();
}

bool anyAddress(const std::string& s) { return s.empty() || s == "*"; }

// The first condition of rule the judge does not weigh, "" when none.
std::string narrowing(INetFwRule& rule) {
  const auto remote = textOf(rule, &INetFwRule::get_RemoteAddresses);
  if (!remote) return "remote addresses that could not be read";
  if (!anyAddress(*remote)) return "remote addresses " + *remote;
  const auto local = textOf(rule, &INetFwRule::get_LocalAddresses);
  if (!local) return "local addresses that could not be read";
  if (!anyAddress(*local)) return "local addresses " + *local;
  const auto types = textOf(rule, &INetFwRule::get_InterfaceTypes);
  if (!types) return "interface types that could not be read";
  if (!types->empty() && *types != "All") return "interface types " + *types;
  VARIANT interfaces;
  VariantInit(&interfaces);
  const HRESULT hr = rule.get_Interfaces(&interfaces);
  const bool chosen = FAILED(hr) || (interfaces.vt != VT_EMPTY && interfaces.vt != VT_NULL);
  VariantClear(&interfaces);
  if (chosen) return "chosen interfaces";
  const auto service = textOf(rule, &INetFwRule::get_ServiceName);
  if (!service) return "a service that could not be read";
  if (*service == "*") return "services only";
  Com<INetFwRule3> rule3;  // Windows 8 and later: users and packaged apps
  if (SUCCEEDED(rule.QueryInterface(IID_INetFwRule3, rule3.putVoid())) && rule3) {
    const auto users = textOf(*rule3, &INetFwRule3::get_LocalUserAuthorizedList);
    if (!users) return "users that could not be read";
    if (!users->empty()) return "users " + *users;
  }
  return {};
}

// The packaged app or named service the rule is for, "" when none.
std::string boundTo(INetFwRule& rule) {
  const auto service = textOf(rule, &INetFwRule::get_ServiceName);
  if (service && !service->empty() && *service != "*") return "service " + *service;
  Com<INetFwRule3> rule3;
  if (SUCCEEDED(rule.QueryInterface(IID_INetFwRule3, rule3.putVoid())) && rule3) {
    const auto package = textOf(*rule3, &INetFwRule3::get_LocalAppPackageId);
    if (package && !package->empty()) return "app package " + *package;
  }
  return {};
}

// One rule; false when a property the judge needs did not answer.
bool readRule(INetFwRule& rule, winfw::Rule& out) {
  if (const auto name = textOf(rule, &INetFwRule::get_Name)) out.name = *name;
  VARIANT_BOOL enabled = UNWRITTEN_BOOL;
  auto direction = static_cast<NET_FW_RULE_DIRECTION>(0);
  NET_FW_ACTION action = UNWRITTEN_ACTION;
  LONG profiles = 0, protocol = -1;
  const HRESULT hrEnabled = rule.get_Enabled(&enabled);
  const HRESULT hrAction = rule.get_Action(&action);
  const auto isEnabled = answered(hrEnabled, enabled);
  const auto isAllow = allows(hrAction, action);
  if (!isEnabled || !isAllow || FAILED(rule.get_Direction(&direction)) ||
      (direction != NET_FW_RULE_DIR_IN && direction != NET_FW_RULE_DIR_OUT) || FAILED(rule.get_Profiles(&profiles)) ||
      profiles == 0 || FAILED(rule.get_Protocol(&protocol)) || protocol < 0)
    return false;
  out.enabled = *isEnabled;
  out.inbound = direction == NET_FW_RULE_DIR_IN;
  out.allow = *isAllow;
  out.profiles = profiles;
  out.protocol = static_cast<int>(protocol);
  const auto local = textOf(rule, &INetFwRule::get_LocalPorts);
  const auto remote = textOf(rule, &INetFwRule::get_RemotePorts);
  const auto application = textOf(rule, &INetFwRule::get_ApplicationName);
  if (!local || !remote || !application) return false;
  out.localPorts = *local;
  out.remotePorts = *remote;
  out.application = *application;
  if (out.enabled) {
    out.boundTo = boundTo(rule);
    if (out.boundTo.empty()) out.narrowedBy = narrowing(rule);
  }
  return true;
}

void readRules(INetFwPolicy2& policy, winfw::Reading& reading) {
  Com<INetFwRules> rules;
  HRESULT hr = policy.get_Rules(rules.put());
  if (FAILED(hr) || !rules) return void(reading.rulesFailure = hresultText("listing the rules", hr));
  Com<IUnknown> unknown;
  hr = rules->get__NewEnum(unknown.put());
  if (FAILED(hr) || !unknown) return void(reading.rulesFailure = hresultText("listing the rules", hr));
  Com<IEnumVARIANT> each;
  hr = unknown->QueryInterface(IID_IEnumVARIANT, each.putVoid());
  if (FAILED(hr) || !each) return void(reading.rulesFailure = hresultText("listing the rules", hr));
  while (true) {
    VARIANT item;
    VariantInit(&item);
    ULONG fetched = 0;
    hr = each->Next(1, &item, &fetched);
    if (hr == S_FALSE || (SUCCEEDED(hr) && fetched == 0)) break;
    if (FAILED(hr)) return void(reading.rulesFailure = hresultText("listing the rules", hr));
    Com<INetFwRule> rule;
    const bool isRule = (item.vt == VT_DISPATCH || item.vt == VT_UNKNOWN) && item.punkVal &&
                        SUCCEEDED(item.punkVal->QueryInterface(IID_INetFwRule, rule.putVoid()));
    VariantClear(&item);
    winfw::Rule r;
    if (!isRule || !readRule(*rule, r)) {
      reading.rulesFailure = "rule \"" + r.name + "\" could not be read";
      return;
    }
    reading.rules.push_back(std::move(r));
  }
  reading.rulesRead = true;
}

long profileOf(NLM_NETWORK_CATEGORY category) {
  switch (category) {
    case NLM_NETWORK_CATEGORY_PUBLIC:
      return winfw::PUBLIC;
    case NLM_NETWORK_CATEGORY_PRIVATE:
      return winfw::PRIVATE;
    case NLM_NETWORK_CATEGORY_DOMAIN_AUTHENTICATED:
      return winfw::DOMAIN;
  }
  return 0;  // not a category
}

void readNetworks(winfw::Reading& reading) {
  Com<INetworkListManager> list;
  HRESULT hr = CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL, IID_INetworkListManager, list.putVoid());
  if (FAILED(hr) || !list) return void(reading.networksFailure = hresultText("the network list", hr));
  Com<IEnumNetworkConnections> connections;
  hr = list->GetNetworkConnections(connections.put());
  if (FAILED(hr) || !connections) return void(reading.networksFailure = hresultText("the network list", hr));
  while (true) {
    Com<INetworkConnection> connection;
    ULONG fetched = 0;
    hr = connections->Next(1, connection.put(), &fetched);
    if (hr == S_FALSE || (SUCCEEDED(hr) && fetched == 0)) break;
    if (FAILED(hr)) return void(reading.networksFailure = hresultText("the network list", hr));
    GUID adapter{};
    Com<INetwork> network;
    auto category = static_cast<NLM_NETWORK_CATEGORY>(-1);  // left so when the call writes nothing
    if (FAILED(connection->GetAdapterId(&adapter)) || FAILED(connection->GetNetwork(network.put())) || !network ||
        FAILED(network->GetCategory(&category)))
      continue;  // that card's category stays unknown
    wchar_t text[40];
    if (StringFromGUID2(adapter, text, 40) == 0) continue;
    if (const long profile = profileOf(category)) reading.adapterProfiles.emplace_back(utf8FromWide(text), profile);
  }
  reading.networksRead = true;
}

}  // namespace

winfw::Reading readWindowsFirewall() {
  winfw::Reading reading;
  ComScope com;
  Com<INetFwPolicy2> policy;
  const HRESULT hr =
      CoCreateInstance(CLSID_NetFwPolicy2, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwPolicy2, policy.putVoid());
  if (FAILED(hr) || !policy) {
    reading.failure = "Windows Firewall cannot be asked: " + hresultText("its COM interface", hr);
    return reading;
  }
  readProfile(*policy, NET_FW_PROFILE2_DOMAIN, reading.domain);
  readProfile(*policy, NET_FW_PROFILE2_PRIVATE, reading.privateProfile);
  readProfile(*policy, NET_FW_PROFILE2_PUBLIC, reading.publicProfile);
  readRules(*policy, reading);
  readNetworks(reading);
  return reading;
}
