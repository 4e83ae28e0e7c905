#pragma once
// The diagnosis as the dialogs say it, in French.
#include <optional>
#include <string>

#include "diagnosis/doctor_report.h"

// The whole report, as shown and as copied.
std::string diagnosisReport(const diagnosis::DoctorFindings& findings);
// After a time-out: the likeliest problem and its fix in a sentence or two,
// with the offer to open the diagnosis; nothing when no problem was found.
std::optional<std::string> timeoutFollowUp(const diagnosis::DoctorFindings& findings);
