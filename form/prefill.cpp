/*
 * Starts the form from the PC's settings, with the box address taken as the host's network (host
 * AND mask).
 */
#include "form/prefill.h"

#include "settings/dotted_quad.h"

PrefillValues prefillValues(const BoxSettingsRecord& s) {
  const std::uint32_t host = parseDottedQuad(s.hostIp);
  const std::uint32_t mask = parseDottedQuad(s.mask);
  return {host & mask, mask, parseDottedQuad(s.gateway), parseDottedQuad(s.dns)};
}
