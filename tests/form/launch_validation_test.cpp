#include "form/launch_validation.h"

#include <gtest/gtest.h>

#include "res/resource_ids.h"
#include "settings/dotted_quad.h"

namespace {

// A filled-in input: not blank, holding the parsed address.
AddressInputState ip(const char* text) { return {false, parseDottedQuad(text)}; }
// The blank state; its value of 0 is ignored because only the blank flag counts.
const AddressInputState kBlank{true, 0};

LaunchForm goodForm() {
  return {"LIC1", ip("192.168.1.50"), ip("255.255.255.0"), ip("192.168.1.1"), ip("192.168.1.1")};
}

// The record as start-up leaves it: host address and mask.
struct Host {
  BoxSettingsRecord r{};
  Host(const char* hostIp, const char* mask) {
    copyToField(r.hostIp, hostIp);
    copyToField(r.mask, mask);
  }
};
std::optional<ValidationFailure> validate(const LaunchForm& f, const Host& h) { return validateLaunchForm(f, h.r); }

struct RuleCase {
  const char* name;
  // Changes goodForm so that exactly one rule is the first to fail.
  void (*spoil)(LaunchForm&);
  LaunchCheck check;
  const char* message;
  // The resource id of the control that should get focus.
  int focus;
};

class ValidationRule : public testing::TestWithParam<RuleCase> {};

// Every case starts from a form that passes, so the failure comes only from what spoil changed.
TEST_P(ValidationRule, FirstFailingRuleGivesItsMessageAndFocus) {
  LaunchForm form = goodForm();
  GetParam().spoil(form);
  const auto failure = validate(form, Host("192.168.1.20", "255.255.255.0"));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->check, GetParam().check);
  EXPECT_STREQ(failure->message, GetParam().message);
  EXPECT_EQ(failure->focusControl, GetParam().focus);
}

// Each case blanks its field and some later ones, so passing means that rule is checked before the
// later fields, e.g. everything_empty must report the licence first.
INSTANTIATE_TEST_SUITE_P(
    Order, ValidationRule,
    testing::Values(
        RuleCase{"everything_empty",
                 [](LaunchForm& f) {
                   f = {"", kBlank, kBlank, kBlank, kBlank};
                 },
                 LaunchCheck::LicenceGiven, "Vous devez entrer un # de licence", IDC_LICENCE},
        RuleCase{"address_and_later_blank", [](LaunchForm& f) { f.boxIp = f.mask = f.dns = kBlank; },
                 LaunchCheck::AddressGiven, "Vous devez entrer une adresse IP", IDC_IPADDRESS},
        RuleCase{"mask_gateway_dns_blank", [](LaunchForm& f) { f.mask = f.gateway = f.dns = kBlank; },
                 LaunchCheck::MaskGiven, "Vous devez entrer un masque de sous-réseau", IDC_MASK},
        RuleCase{"gateway_dns_blank", [](LaunchForm& f) { f.gateway = f.dns = kBlank; }, LaunchCheck::GatewayGiven,
                 "Vous devez entrer une Passerelle par défaut", IDC_GATEWAY},
        RuleCase{"dns_blank", [](LaunchForm& f) { f.dns = kBlank; }, LaunchCheck::DnsGiven,
                 "Vous devez entrer un Serveur DNS", IDC_DNS},
        RuleCase{"host_address", [](LaunchForm& f) { f.boxIp = ip("192.168.1.20"); }, LaunchCheck::AddressIsNotThePcs,
                 "Vous devez entrer une adresse IP valide pour la Box\n\t(autre que celle de votre machine)",
                 IDC_IPADDRESS},
        RuleCase{"network_address", [](LaunchForm& f) { f.boxIp = ip("192.168.1.0"); },
                 LaunchCheck::AddressHasAHostPart, "Vous devez entrer une adresse IP valide pour la Box\n",
                 IDC_IPADDRESS},
        // Only the blank state of the other inputs counts: a zero mask input is fine, the stored mask decides.
        RuleCase{"host_part_ignores_mask_input",
                 [](LaunchForm& f) {
                   f.mask = ip("0.0.0.0");
                   f.boxIp = ip("192.168.1.0");
                 },
                 LaunchCheck::AddressHasAHostPart, "Vous devez entrer une adresse IP valide pour la Box\n",
                 IDC_IPADDRESS}),
    [](const auto& info) { return std::string(info.param.name); });

// Three passing forms: a licence of only spaces is accepted, and so is the all-ones host part
// .255.
TEST(Validation, PassesForGoodFormsAndOddButAllowedOnes) {
  const Host settings("192.168.1.20", "255.255.255.0");
  EXPECT_FALSE(validate(goodForm(), settings));
  LaunchForm spaces = goodForm();
  spaces.licence = "   ";
  EXPECT_FALSE(validate(spaces, settings));
  LaunchForm broadcast = goodForm();
  broadcast.boxIp = ip("192.168.1.255");
  EXPECT_FALSE(validate(broadcast, settings));
}

TEST(Validation, HostPartCheckUsesTheStoredMask) {
  LaunchForm form = goodForm();
  form.boxIp = ip("192.168.1.0");
  EXPECT_FALSE(validate(form, Host("192.168.1.20", "255.255.0.0")));
  form.boxIp = ip("192.168.0.0");
  EXPECT_EQ(validate(form, Host("192.168.1.20", "255.255.0.0"))->check, LaunchCheck::AddressHasAHostPart);
}

// The stored mask decides the host-part check, unless it leaves no host part: then the
// typed one does, or no address could ever pass.
struct StoredMaskCase {
  const char* name;
  const char* storedMask;
  const char* typedMask;
  const char* boxIp;
  // True when the host-part rule must refuse the box address.
  bool refused;
};
void PrintTo(const StoredMaskCase& c, std::ostream* os) { *os << c.name; }

class HostPartMask : public testing::TestWithParam<StoredMaskCase> {};

TEST_P(HostPartMask, DecidesTheHostPart) {
  LaunchForm form = goodForm();
  form.mask = ip(GetParam().typedMask);
  form.boxIp = ip(GetParam().boxIp);
  const auto failure = validate(form, Host("10.8.0.2", GetParam().storedMask));
  if (!GetParam().refused) {
    // gtest evaluates the streamed message only when the expectation fails, so failure-> is read
    // only when a value is present.
    EXPECT_FALSE(failure) << "check " << static_cast<int>(failure->check);
    return;
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->check, LaunchCheck::AddressHasAHostPart);
  EXPECT_EQ(failure->focusControl, IDC_IPADDRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, HostPartMask,
    testing::Values(
        StoredMaskCase{"stored_32_typed_24_host", "255.255.255.255", "255.255.255.0", "192.168.1.9", false},
        StoredMaskCase{"stored_32_typed_24_network", "255.255.255.255", "255.255.255.0", "192.168.1.0", true},
        StoredMaskCase{"stored_31_typed_24_host", "255.255.255.254", "255.255.255.0", "192.168.1.9", false},
        StoredMaskCase{"stored_31_typed_24_even_host", "255.255.255.254", "255.255.255.0", "192.168.1.8", false},
        StoredMaskCase{"stored_31_typed_24_network", "255.255.255.254", "255.255.255.0", "192.168.1.0", true},
        StoredMaskCase{"stored_32_typed_32", "255.255.255.255", "255.255.255.255", "192.168.1.9", true},
        // Any other stored mask still decides, whatever is typed.
        StoredMaskCase{"stored_24_typed_16_refused", "255.255.255.0", "255.255.0.0", "192.168.1.0", true},
        StoredMaskCase{"stored_30_typed_24", "255.255.255.252", "255.255.255.0", "192.168.1.8", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Validation, NoHostSettingsRefusesOnlyZero) {
  const Host nothing("", "");
  LaunchForm form = goodForm();
  form.boxIp = ip("0.0.0.0");
  EXPECT_EQ(validate(form, nothing)->check, LaunchCheck::AddressIsNotThePcs);
  form.boxIp = ip("0.0.0.1");
  EXPECT_FALSE(validate(form, nothing));
}

}  // namespace
