#pragma once
// The diagnosis as the dialogs say it, in French.
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/doctor_report.h"

// The whole report, as shown and as copied.
std::string diagnosisReport(const diagnosis::DoctorFindings& findings);
// After a time-out: the likeliest problem and its fix in a sentence or two,
// with the offer to open the diagnosis; nothing when no problem was found.
std::optional<std::string> timeoutFollowUp(const diagnosis::DoctorFindings& findings);

// Windows: the commands that let the dialog's program take the box's answer
// when the firewall drops it, for the one-click fix; none when there is no
// such problem (or on Linux, where the report gives the commands to type).
std::vector<std::string> oneClickFirewallFix(const diagnosis::DoctorFindings& findings);
