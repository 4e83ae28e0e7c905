#include "ui/diagnosis_texts.h"

std::string diagnosisReport(const diagnosis::DoctorFindings& findings) {
  return diagnosis::doctorText(findings, diagnosis::doctorProblems(findings));
}

std::optional<std::string> timeoutFollowUp(const diagnosis::DoctorFindings& findings) {
  const auto problems = diagnosis::doctorProblems(findings);
  if (problems.empty()) return std::nullopt;
  return problems.front() + "\n\nOuvrir le diagnostic réseau ?";
}
