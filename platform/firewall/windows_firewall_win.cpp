/*
 * Asks Windows Firewall, through COM, for its three profiles, for whether group policy overrides
 * the local settings, and for every rule. It also reads each connected adapter's network category
 * and any other product that owns the firewall rules, all into one winfw::Reading. Com and Bstr
 * release what COM hands out when they leave scope, and ComScope keeps COM set up on the thread
 * for the whole reading. Each part records its own failure text and the reading goes on, so the
 * result may be partly filled; only failing to create the policy object stops it. Values start at
 * markers that no real answer uses, so a call returning S_OK without writing counts as unanswered.
 */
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

// Holds one interface pointer and releases it on destruction, and copying is deleted so each
// pointer is released once. put() and putVoid() hand the raw slot to a call that writes a pointer;
// a pointer already held is not released, so they are used on an empty holder.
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

// Owns a BSTR written through put() and frees it with SysFreeString. text() converts using the
// stored length and gives "" for a null string.
class Bstr {
 public:
  ~Bstr() { SysFreeString(b_); }
  BSTR* put() { return &b_; }
  std::string text() const { return b_ ? utf8FromWide(b_, static_cast<int>(SysStringLen(b_))) : std::string(); }

 private:
  BSTR b_ = nullptr;
};

// The HRESULT is printed as eight hex digits, so 5 shows as 0x00000005.
std::string hresultText(const char* what, HRESULT hr) {
  char text[96];
  std::snprintf(text, sizeof text, "%s failed (0x%08lx)", what, static_cast<unsigned long>(hr));
  return text;
}

// COM for this thread, for as long as the reading takes.
class ComScope {
 public:
  // Uses the multithreaded apartment. CoUninitialize runs only after a successful CoInitializeEx
  // (S_OK or S_FALSE), so calls stay paired.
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
// -1 is neither allow nor block, so an action the call did not write reads as no answer.
const auto UNWRITTEN_ACTION = static_cast<NET_FW_ACTION>(-1);

// An answer counts only when the call succeeded and wrote exactly VARIANT_TRUE or VARIANT_FALSE.
// The 0x5a5a marker or any other value gives nullopt.
std::optional<bool> answered(HRESULT hr, VARIANT_BOOL b) {
  if (FAILED(hr) || (b != VARIANT_TRUE && b != VARIANT_FALSE)) return std::nullopt;
  return b == VARIANT_TRUE;
}

// As with answered: a failed call or a value other than allow or block, such as the -1 marker,
// gives nullopt.
std::optional<bool> allows(HRESULT hr, NET_FW_ACTION a) {
  if (FAILED(hr) || (a != NET_FW_ACTION_ALLOW && a != NET_FW_ACTION_BLOCK)) return std::nullopt;
  return a == NET_FW_ACTION_ALLOW;
}

// The marker is put back before every call so that an earlier answer cannot pass for a later one.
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
  // nullopt means the getter failed, while a successful call that leaves the BSTR null gives "".
  Bstr value;
  if (FAILED((rule.*getter)(value.put()))) return std::nullopt;
  return value.text();
}

bool anyAddress(const std::string& s) { return s.empty() || s == "*"; }

// The first condition of rule the judge does not weigh, "" when none.
std::string narrowing(INetFwRule& rule) {
  // Checks run in a fixed order, and the first restriction found is returned. The order is remote
  // addresses, local addresses, interface types, chosen interfaces, the service, then users. A
  // property that cannot be read is reported as a restriction too.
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
  // A failed call, or any value other than empty or null, counts as chosen interfaces.
  const bool chosen = FAILED(hr) || (interfaces.vt != VT_EMPTY && interfaces.vt != VT_NULL);
  VariantClear(&interfaces);
  if (chosen) return "chosen interfaces";
  const auto service = textOf(rule, &INetFwRule::get_ServiceName);
  if (!service) return "a service that could not be read";
  // A service of "*" limits the rule to services. A named service never gets here, because boundTo
  // has already caught it.
  if (*service == "*") return "services only";
  Com<INetFwRule3> rule3;  // Windows 8 and later: users and packaged apps
  // Without INetFwRule3 the user check is skipped and the rule counts as open to all users.
  if (SUCCEEDED(rule.QueryInterface(IID_INetFwRule3, rule3.putVoid())) && rule3) {
    const auto users = textOf(*rule3, &INetFwRule3::get_LocalUserAuthorizedList);
    if (!users) return "users that could not be read";
    if (!users->empty()) return "users " + *users;
  }
  return {};
}

// The packaged app or named service the rule is for, "" when none.
std::string boundTo(INetFwRule& rule) {
  // A named service is checked before an app package, and "*" or "" binds the rule to nothing.
  const auto service = textOf(rule, &INetFwRule::get_ServiceName);
  if (service && !service->empty() && *service != "*") return "service " + *service;
  Com<INetFwRule3> rule3;
  if (SUCCEEDED(rule.QueryInterface(IID_INetFwRule3, rule3.putVoid())) && rule3) {
    const auto package = textOf(*rule3, &INetFwRule3::get_LocalAppPackageId);
    if (package && !package->empty()) return "app package " + *package;
  }
  return {};
}

// Rules name programs as they were typed ("%ProgramFiles%\\..."); Windows
// matches them expanded.
std::string expanded(const std::string& path) {
  // A path with no % is returned as it is, without calling the system.
  if (path.find('%') == std::string::npos) return path;
  const std::wstring wide = wideFromUtf8(path);
  wchar_t out[32768];
  const DWORD n = ExpandEnvironmentStringsW(wide.c_str(), out, 32768);
  // n includes the terminating NUL. Zero (a failure) or a size beyond the buffer keeps the path as
  // typed.
  return n == 0 || n > 32768 ? path : utf8FromWide(out);
}

// One rule; what did not answer is marked unread, and the judge decides
// whether the rule could still matter.
void readRule(INetFwRule& rule, winfw::Rule& out) {
  if (const auto name = textOf(rule, &INetFwRule::get_Name)) out.name = *name;
  VARIANT_BOOL enabled = UNWRITTEN_BOOL;
  // Direction 0 is neither in nor out, so a direction the call did not write is marked unread.
  auto direction = static_cast<NET_FW_RULE_DIRECTION>(0);
  NET_FW_ACTION action = UNWRITTEN_ACTION;
  // Profiles 0 and protocol -1 likewise stand for not answered.
  LONG profiles = 0, protocol = -1;
  if (const auto isEnabled = answered(rule.get_Enabled(&enabled), enabled))
    out.enabled = *isEnabled;
  else
    out.unread |= winfw::UNREAD_ENABLED;
  if (const auto isAllow = allows(rule.get_Action(&action), action))
    out.allow = *isAllow;
  else
    out.unread |= winfw::UNREAD_ACTION;
  if (SUCCEEDED(rule.get_Direction(&direction)) &&
      (direction == NET_FW_RULE_DIR_IN || direction == NET_FW_RULE_DIR_OUT))
    out.inbound = direction == NET_FW_RULE_DIR_IN;
  else
    out.unread |= winfw::UNREAD_DIRECTION;
  if (SUCCEEDED(rule.get_Profiles(&profiles)) && profiles != 0)
    out.profiles = profiles;
  else
    out.unread |= winfw::UNREAD_PROFILES;
  if (SUCCEEDED(rule.get_Protocol(&protocol)) && protocol >= 0)
    out.protocol = static_cast<int>(protocol);
  else
    out.unread |= winfw::UNREAD_PROTOCOL;
  const auto local = textOf(rule, &INetFwRule::get_LocalPorts);
  const auto remote = textOf(rule, &INetFwRule::get_RemotePorts);
  // Ports are kept as a pair: if either side cannot be read, both are marked unread.
  if (local && remote) {
    out.localPorts = *local;
    out.remotePorts = *remote;
  } else {
    out.unread |= winfw::UNREAD_PORTS;
  }
  if (const auto application = textOf(rule, &INetFwRule::get_ApplicationName))
    out.application = expanded(*application);
  else
    out.unread |= winfw::UNREAD_PROGRAM;
  // Binding and narrowing are looked up only for rules that are enabled or whose state is unknown.
  // Narrowing is sought only when the rule is bound to neither a service nor a package.
  if (out.enabled || (out.unread & winfw::UNREAD_ENABLED)) {
    out.boundTo = boundTo(rule);
    if (out.boundTo.empty()) out.narrowedBy = narrowing(rule);
  }
}

void readRules(INetFwPolicy2& policy, winfw::Reading& reading) {
  Com<INetFwRules> rules;
  HRESULT hr = policy.get_Rules(rules.put());
  // void(...) records the failure and returns, leaving rulesRead false.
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
    // S_FALSE, or success with nothing fetched, ends the enumeration.
    if (hr == S_FALSE || (SUCCEEDED(hr) && fetched == 0)) break;
    // A failure partway keeps the rules already pushed, but rulesRead stays false.
    if (FAILED(hr)) return void(reading.rulesFailure = hresultText("listing the rules", hr));
    Com<INetFwRule> rule;
    const bool isRule = (item.vt == VT_DISPATCH || item.vt == VT_UNKNOWN) && item.punkVal &&
                        SUCCEEDED(item.punkVal->QueryInterface(IID_INetFwRule, rule.putVoid()));
    // Clearing the item drops its reference, while rule keeps its own reference from
    // QueryInterface.
    VariantClear(&item);
    winfw::Rule r;
    if (isRule) {
      readRule(*rule, r);
    } else {
      // Nothing of it can be read: it may be any rule at all.
      r.name = "(a rule the firewall did not hand over)";
      r.unread = winfw::UNREAD_ENABLED | winfw::UNREAD_DIRECTION | winfw::UNREAD_ACTION | winfw::UNREAD_PROFILES |
                 winfw::UNREAD_PROTOCOL | winfw::UNREAD_PORTS | winfw::UNREAD_PROGRAM;
    }
    reading.rules.push_back(std::move(r));
  }
  // Set only when the enumeration ran to its end.
  reading.rulesRead = true;
}

// Maps a network category to its profile value. Any other value, including the -1 left by an
// unwritten category, gives 0.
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
    // A braced GUID takes 38 characters and a NUL, within the 40 given. A return of 0 means it did
    // not fit.
    wchar_t text[40];
    if (StringFromGUID2(adapter, text, 40) == 0) continue;
    // Adapters whose category maps to no profile (0) are left out.
    if (const long profile = profileOf(category)) reading.adapterProfiles.emplace_back(utf8FromWide(text), profile);
  }
  // Set once every connection has been enumerated, even if some adapters were skipped.
  reading.networksRead = true;
}

// Whether group policy decides instead of the local settings.
void readPolicyState(INetFwPolicy2& policy, winfw::Reading& reading) {
  // -1 is no modify state, so a state the call did not write is never taken as an override.
  auto state = static_cast<NET_FW_MODIFY_STATE>(-1);
  if (SUCCEEDED(policy.get_LocalPolicyModifyState(&state)) && state == NET_FW_MODIFY_STATE_GP_OVERRIDE)
    reading.overriddenBy =
        "group policy overrides this PC's own firewall settings, which are the ones read here: ask the network's "
        "administrator to allow nestiq";
}

// Whether a product of another maker has taken over Windows' firewall rules.
bool ownsFirewallRules(INetFwProduct& product) {
  constexpr LONG FIREWALL_CATEGORY = 2;  // NET_FW_RULE_CATEGORY_FIREWALL
  VARIANT categories;
  VariantInit(&categories);
  if (FAILED(product.get_RuleCategories(&categories))) return true;  // not told: it may
  bool owns = false;
  // The array is read from its lower to its upper bound. high starts at -1, so if the upper bound
  // cannot be read the loop runs zero times.
  if ((categories.vt & VT_ARRAY) && categories.parray) {
    LONG low = 0, high = -1;
    SafeArrayGetLBound(categories.parray, 1, &low);
    SafeArrayGetUBound(categories.parray, 1, &high);
    for (LONG i = low; i <= high && !owns; ++i) {
      VARIANT item;
      VariantInit(&item);
      // Elements are read as VARIANTs or as LONGs, depending on the array's element type, and any
      // other type is never taken as owning. Finding category 2, as I4 or I2, ends the loop.
      if ((categories.vt & VT_TYPEMASK) == VT_VARIANT && SUCCEEDED(SafeArrayGetElement(categories.parray, &i, &item))) {
        owns = (item.vt == VT_I4 && item.lVal == FIREWALL_CATEGORY) ||
               (item.vt == VT_I2 && item.iVal == FIREWALL_CATEGORY);
        VariantClear(&item);
      } else if ((categories.vt & VT_TYPEMASK) == VT_I4) {
        LONG value = -1;
        owns = SUCCEEDED(SafeArrayGetElement(categories.parray, &i, &value)) && value == FIREWALL_CATEGORY;
      }
    }
  }
  VariantClear(&categories);
  return owns;
}

void readProducts(winfw::Reading& reading) {
  Com<INetFwProducts> products;
  if (FAILED(CoCreateInstance(CLSID_NetFwProducts, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwProducts,
                              products.putVoid())) ||
      !products)
    return;  // no registry of products: none has taken over
  LONG count = 0;
  // If the count cannot be read, no product is listed.
  if (FAILED(products->get_Count(&count))) return;
  for (LONG i = 0; i < count; ++i) {
    Com<INetFwProduct> product;
    // Products that cannot be fetched, or that do not own the firewall rules, are skipped.
    if (FAILED(products->Item(i, product.put())) || !product || !ownsFirewallRules(*product)) continue;
    Bstr name;
    const std::string text = SUCCEEDED(product->get_DisplayName(name.put())) ? name.text() : std::string();
    // A product with no readable name is still listed, under a general label.
    reading.otherFirewalls.push_back(text.empty() ? "a firewall of another maker" : text);
  }
}

}  // namespace

winfw::Reading readWindowsFirewall() {
  winfw::Reading reading;
  // ComScope is declared before every Com holder, so all interfaces are released before
  // CoUninitialize runs.
  ComScope com;
  Com<INetFwPolicy2> policy;
  const HRESULT hr =
      CoCreateInstance(CLSID_NetFwPolicy2, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwPolicy2, policy.putVoid());
  if (FAILED(hr) || !policy) {
    reading.failure = "Windows Firewall cannot be asked: " + hresultText("its COM interface", hr);
    return reading;
  }
  // Profiles, policy state and rules use the policy object, while networks and products create
  // their own objects.
  readProfile(*policy, NET_FW_PROFILE2_DOMAIN, reading.domain);
  readProfile(*policy, NET_FW_PROFILE2_PRIVATE, reading.privateProfile);
  readProfile(*policy, NET_FW_PROFILE2_PUBLIC, reading.publicProfile);
  readPolicyState(*policy, reading);
  readRules(*policy, reading);
  readNetworks(reading);
  readProducts(reading);
  return reading;
}
