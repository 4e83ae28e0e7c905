/*
 * Turns doctor findings into the dialogs' French texts and picks the administrator commands for
 * the one-click firewall button.
 */
#include "ui/diagnosis_texts.h"

#include "diagnosis/doctor_report_fr.h"

std::string diagnosisReport(const diagnosis::DoctorFindings& findings) {
  return diagnosis::networkDiagnosisTextFr(findings);
}

std::optional<std::string> timeoutFollowUp(const diagnosis::DoctorFindings& findings) {
  return diagnosis::timeOutNoticeFr(findings);
}

std::vector<std::string> oneClickFirewallFix(const diagnosis::DoctorFindings& findings) {
  // Problems are walked likeliest first, so the first blocked answer of the dialog's program with
  // administrator commands wins.
  if (!findings.windows) return {};
  for (const diagnosis::DoctorProblem& p : diagnosis::likeliestFirst(diagnosis::findProblems(findings)))
    if (p.kind == diagnosis::ProblemKind::AnswerBlocked && p.fix.asAdministrator && !p.fix.commands.empty() &&
        p.role == diagnosis::ProgramRole::Dialog)
      return p.fix.commands;
  return {};
}
