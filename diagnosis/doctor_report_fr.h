#pragma once
// doctor's diagnosis in French, for the dialog "Diagnostic réseau…", its
// "Copier" button and the notice after a time-out: plain text, the commands
// exactly as they are typed.
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/doctor_report.h"

namespace diagnosis {

// One problem as the dialog lays it out.
struct ProblemFr {
  ProblemKind kind = ProblemKind::AnswerBlocked;
  std::string what;  // "Le pare-feu bloque la réponse de la box (TCP 9999 entrant)"
  std::string why;   // the firewall's reason, in French where it is doctor's own; "" when none
  // What to do, one line each: "Pour le nommer : sudo nestiq-cli doctor",
  // "Solution : sudo ufw allow nestiq", "Ou, si ce réseau est de confiance…".
  std::vector<std::string> steps;
  std::vector<std::string> commands;  // every command the steps name, as typed, for a copy button
};

struct FactFr {
  std::string label;  // "Port TCP 9999"
  std::string value;  // "libre"
};

struct NetworkDiagnosisFr {
  // The cards the broadcast leaves by, the form's card, port 9999 and the
  // firewall in each direction, then each program on Windows.
  std::vector<FactFr> facts;
  std::vector<std::string> cards;   // every card, one line each; empty when they could not be listed
  std::vector<ProblemFr> problems;  // the likeliest first
  // "Aucun problème trouvé." or what could not be judged; "" when problems say it all.
  std::string conclusion;
};

NetworkDiagnosisFr networkDiagnosisFr(const DoctorFindings& findings);

// The whole diagnosis as French plain text, for the dialog and the clipboard.
std::string networkDiagnosisTextFr(const DoctorFindings& findings);

// One problem in French: what is wrong and, on the lines after, what fixes it.
ProblemFr problemFr(const DoctorProblem& problem);

// After a time-out: the likeliest problem and its fix, then the offer of
// the diagnosis; nullopt when no problem is found.
std::optional<std::string> timeOutNoticeFr(const DoctorFindings& findings);

}  // namespace diagnosis
