#include "form/launch_validation.h"

#include "res/resource_ids.h"
#include "settings/dotted_quad.h"

namespace {

// 255.255.255.254: from here on a mask leaves no address with a host part.
constexpr std::uint32_t kNoHostPartMask = 0xFFFFFFFEu;

}  // namespace

std::optional<ValidationFailure> validateLaunchForm(const LaunchForm& form, const BoxSettingsRecord& settings) {
  // The edit box's text ends at a NUL pasted into it, as the capture reads it.
  if (form.licence.c_str()[0] == '\0')
    return ValidationFailure{LaunchCheck::LicenceGiven, "Vous devez entrer un # de licence", IDC_LICENCE};
  if (form.boxIp.blank)
    return ValidationFailure{LaunchCheck::AddressGiven, "Vous devez entrer une adresse IP", IDC_IPADDRESS};
  if (form.mask.blank)
    return ValidationFailure{LaunchCheck::MaskGiven, "Vous devez entrer un masque de sous-réseau", IDC_MASK};
  if (form.gateway.blank)
    return ValidationFailure{LaunchCheck::GatewayGiven, "Vous devez entrer une Passerelle par défaut", IDC_GATEWAY};
  if (form.dns.blank) return ValidationFailure{LaunchCheck::DnsGiven, "Vous devez entrer un Serveur DNS", IDC_DNS};
  const std::uint32_t box = form.boxIp.value;
  if (box == parseDottedQuad(settings.hostIp))
    return ValidationFailure{
        LaunchCheck::AddressIsNotThePcs,
        "Vous devez entrer une adresse IP valide pour la Box\n\t(autre que celle de votre machine)", IDC_IPADDRESS};
  // The stored mask, not the mask input: the host's until a Launch passes.
  // A point-to-point link's /32 or /31 has no host part to test: it would
  // refuse every address (every even one) whatever is typed, so the typed
  // mask decides then.
  std::uint32_t mask = parseDottedQuad(settings.mask);
  if (mask >= kNoHostPartMask) mask = form.mask.value;
  if ((box & mask) == box)
    return ValidationFailure{LaunchCheck::AddressHasAHostPart, "Vous devez entrer une adresse IP valide pour la Box\n",
                             IDC_IPADDRESS};
  return std::nullopt;
}
