#pragma once
// What this PC shows now, for the diagnosis to judge: the cards, who holds
// TCP 9999, the firewall's rules. Linux and Windows each read their own.
#include "diagnosis/doctor_report.h"

diagnosis::DoctorFindings gatherDoctorFindings();
