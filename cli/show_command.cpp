// What the form would start from and where the broadcast would go: enough
// to tell, on a PC with several cards, why no box answered.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "diagnosis/json.h"
#include "cli/text_output.h"
#include "platform/net/broadcast_sources.h"
#include "settings/dotted_quad.h"
#include "form/prefill.h"

namespace cli {

namespace {

// formatDottedQuad writes into a buffer of ADDRESS_FIELD_SIZE chars, and the text is then copied
// out into a string.
std::string dottedQuadText(std::uint32_t value) {
  char text[ADDRESS_FIELD_SIZE];
  formatDottedQuad(value, text);
  return text;
}

std::string cardAddress(const net::NetworkCard& card) {
  return card.address ? dottedQuadText(*card.address) + "/" + std::to_string(card.prefixLength) : std::string("-");
}

}  // namespace

// Prints the host values in BoxSettings, which main fills through discoverHostNetwork before this
// runs, then the values the form starts from, then the cards. It prints either JSON or text. Every
// path returns 0, including the one where the cards cannot be listed.
int runShow(const CliArgs& args) {
  const PrefillValues prefill = prefillValues(BoxSettings);
  // Holds no value when the cards cannot be listed. JSON then gives "cards": null, and the text
  // explains that the broadcast uses the default route.
  const auto cards = net::systemNetworkCards();
  if (args.json) {
    diagnosis::JsonObject host;
    host.add("address", BoxSettings.hostIp)
        .add("mask", BoxSettings.mask)
        .add("gateway", BoxSettings.gateway)
        .add("dns", BoxSettings.dns);
    diagnosis::JsonObject form;
    form.add("address", dottedQuadText(prefill.boxIp))
        .add("mask", dottedQuadText(prefill.mask))
        .add("gateway", dottedQuadText(prefill.gateway))
        .add("dns", dottedQuadText(prefill.dns));
    diagnosis::JsonObject out;
    // host and form are already JSON text, so addRaw puts them in without quoting.
    out.addRaw("host", host.text()).addRaw("form", form.text());
    if (cards) {
      // The array is built by hand. "[" alone has size 1, so every element but the first gets a
      // comma in front.
      std::string list = "[";
      for (const net::NetworkCard& card : *cards) {
        diagnosis::JsonObject c;
        c.add("name", card.name).add("kind", cardKindName(card.kind));
        // Address and prefix go together: both values, or both null.
        if (card.address)
          c.add("address", dottedQuadText(*card.address)).add("prefix", static_cast<long long>(card.prefixLength));
        else
          c.addNull("address").addNull("prefix");
        c.add("up", card.up).add("carrier", card.carrier).add("broadcast", card.carriesBroadcast);
        list += (list.size() > 1 ? "," : "") + c.text();
      }
      out.addRaw("cards", list + "]");
    } else {
      out.addNull("cards");
    }
    print(stdout, "%s\n", out.text().c_str());
    return 0;
  }

  // The host values are printed as the strings BoxSettings holds. The form values are formatted
  // from their numbers.
  print(stdout, "This PC (the last adapter listed):\n");
  print(stdout, "  address  %s\n  mask     %s\n  gateway  %s\n  dns      %s\n", BoxSettings.hostIp, BoxSettings.mask,
        BoxSettings.gateway, BoxSettings.dns);
  print(stdout, "The form starts from:\n");
  print(stdout, "  address  %s\n  mask     %s\n  gateway  %s\n  dns      %s\n", dottedQuadText(prefill.boxIp).c_str(),
        dottedQuadText(prefill.mask).c_str(), dottedQuadText(prefill.gateway).c_str(),
        dottedQuadText(prefill.dns).c_str());
  if (!cards) {
    print(stdout, "The network cards cannot be listed: the broadcast leaves by the default route only.\n");
    return 0;
  }
  print(stdout, "The broadcast leaves by:\n");
  bool any = false;
  for (const net::NetworkCard& card : *cards) {
    // The first pass lists only the broadcast cards, marking those without carrier with "(no
    // link)". The second pass lists the rest, with kind and ", down".
    if (!card.carriesBroadcast) continue;
    any = true;
    print(stdout, "  %-16s %-18s%s\n", card.name.c_str(), cardAddress(card).c_str(), card.carrier ? "" : "  (no link)");
  }
  // An empty first pass still gets a line, so the reader sees the default-route case stated.
  if (!any) print(stdout, "  no card: it leaves by the default route only\n");
  print(stdout, "Other cards (not used for the broadcast):\n");
  bool others = false;
  for (const net::NetworkCard& card : *cards) {
    if (card.carriesBroadcast) continue;
    others = true;
    print(stdout, "  %-16s %-18s %s%s\n", card.name.c_str(), cardAddress(card).c_str(), cardKindName(card.kind),
          card.up ? "" : ", down");
  }
  if (!others) print(stdout, "  none\n");
  return 0;
}

}  // namespace cli
