/*
 * Maps an exchange's ending status to the process exit status and to a short name, and holds the
 * exit-code text of --help. exitCodeOf and verdictName both take an ExchangeStatus. exitCodeTable
 * is fixed text.
 */
#include "cli/exit_codes.h"

namespace cli {

int exitCodeOf(ExchangeStatus status) {
  // Every status other than configured exits with its own numeric value, so the status number is
  // the exit code the table lists.
  return status == StatusConfigured ? EXIT_CONFIGURED : static_cast<int>(status);
}

const char* verdictName(ExchangeStatus status) {
  // A value the switch does not name falls out to "unknown" below.
  switch (status) {
    case StatusConfigured:
      return "configured";
    case StatusSocketsUnavailable:
      return "socket-failure";
    case StatusSettingsRejected:
      return "settings-rejected";
    case StatusBadDns:
      return "bad-dns";
    case StatusBadGateway:
      return "bad-gateway";
    case StatusBadLicence:
      return "bad-licence";
    case StatusFirewallBlocked:
      return "firewall-blocked";
    case StatusTimedOut:
      return "timed-out";
    case StatusAuthFailed:
      return "auth-failed";
  }
  return "unknown";
}

// The codes in this text are typed out by hand and not drawn from the constants, so a changed
// constant needs this text changed with it.
const char* exitCodeTable() {
  return "   0  configured: the box answered CONFIG_OK; doctor: nothing wrong, both directions open\n"
         "   1  doctor: a problem was found (each is printed with its fix)\n"
         "   2  doctor: nothing found wrong, but the firewall could not be judged for the exchange\n"
         "  20  socket failure: the sockets could not be set up (port 9999 taken, no permission)\n"
         "  30  settings rejected: the box's answer was none of its tokens, or empty\n"
         "  31  the box refused the DNS server (CONFIG_BAD_DNS)\n"
         "  32  the box refused the gateway (CONFIG_BAD_GATEWAY)\n"
         "  33  the box refused the licence (CONFIG_BAD_LICENCE)\n"
         "  34  the box's firewall lets nothing out (CONFIG_BAD_FIREWALL)\n"
         "  35  time-out: no box answered in time\n"
         "  36  the box could not authenticate (CONFIG_BAD_USER)\n"
         "  40  a rule of the form failed (the values were not sent)\n"
         "  41  batch: at least one row was not configured or was skipped\n"
         "  42  --strict: another device already answers at the box address (nothing sent)\n"
         "  64  bad usage\n"
         "  65  the batch file is not CSV\n"
         "  66  the batch file cannot be read\n"
         "  73  the report cannot be written\n"
         " 130  interrupted (Ctrl-C): the exchange was cancelled, port 9999 released\n";
}

}  // namespace cli
