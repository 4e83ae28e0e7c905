#pragma once
// Reading this PC for the diagnosis away from the UI thread: the firewall
// may take a second or two (COM, nft), a fix as long as the user takes at
// the elevation prompt, and the window answers meanwhile.
#include <functional>
#include <memory>

#include "diagnosis/doctor_report.h"

using DiagnosisReading = std::function<diagnosis::DoctorFindings()>;

// reading, or the system's own when it is empty.
DiagnosisReading orSystemReading(DiagnosisReading reading);

// Runs reading on a thread of its own, then done with its findings on the UI
// thread, unless the window that asked (alive) has gone by then. False when
// no thread could be had: nothing ran.
bool readInBackground(DiagnosisReading reading, std::weak_ptr<int> alive,
                      std::function<void(diagnosis::DoctorFindings)> done);
