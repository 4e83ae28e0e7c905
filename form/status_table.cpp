/*
 * Maps each failure status of the exchange to the text and caption of the message the user sees.
 * Codes without a case, StatusConfigured among them, give nullopt, and the caller then shows no
 * message box.
 */
#include "form/status_table.h"

#include "exchange/exchange_status.h"

std::optional<StatusMessage> statusMessage(unsigned code) {
  switch (code) {
    case StatusSocketsUnavailable:
      return StatusMessage{"WSAStartup failed", ERROR_CAPTION};
    case StatusSettingsRejected:
      // Errors the box reports about the sent settings all use ERROR_CAPTION, like the local
      // socket failure above.
      return StatusMessage{"Erreur de parametrage\n(Vérifiez que votre licence KQV est correcte)", ERROR_CAPTION};
    case StatusBadDns:
      return StatusMessage{"Le Serveur DNS est incorrect", ERROR_CAPTION};
    case StatusBadGateway:
      return StatusMessage{"La passerelle par défaut est incorrecte", ERROR_CAPTION};
    case StatusBadLicence:
      return StatusMessage{"La licence est incorrecte", ERROR_CAPTION};
    case StatusFirewallBlocked:
      return StatusMessage{
          "Votre routeur/firewall ne laisse pas sortir KQV.\nVeuillez contacter votre administrateur "
          "réseau\nen lui demandant de permettre l'accés \nau port 6666 en sortie vers internet.",
          ERROR_CAPTION};
    // These two leave the caption null, so their message carries the application's name instead of
    // ERROR_CAPTION.
    case StatusTimedOut:
      return StatusMessage{
          "Délai dépassé\nLa box n'a pas été trouvée :\n- Vérifier le numéro de licence\n- Vérifier "
          "les connexions réseau",
          nullptr};
    case StatusAuthFailed:
      return StatusMessage{
          "La box ne sait pas s'authentifier avec le Keldrun\nSi vous voyez ce message, veuillez "
          "contacter\nla hotline Quenorix au 00 11 22 33 44",
          nullptr};
    // Any unknown code also ends here, so a new status shows nothing until it gets its own case.
    default:
      return std::nullopt;
  }
}
