/*
 * Runs a reading on a detached thread and posts its findings back to the UI thread, where they
 * reach done only while the window's alive token still exists.
 */
#include "ui/diagnosis_reading.h"

#include <system_error>
#include <thread>

#include "platform/probe/doctor_findings.h"
#include "platform/wnd/platform.h"

DiagnosisReading orSystemReading(DiagnosisReading reading) {
  // An empty reading becomes the system's own reading.
  return reading ? std::move(reading) : DiagnosisReading(gatherDoctorFindings);
}

bool readInBackground(DiagnosisReading reading, std::weak_ptr<int> alive,
                      std::function<void(diagnosis::DoctorFindings)> done) {
  try {
    std::thread([reading = std::move(reading), alive = std::move(alive), done = std::move(done)] {
      diagnosis::DoctorFindings findings = reading();
      wnd::postToUiThread([alive, done, findings = std::move(findings)] {
        // The lock fails once the window has reset its token, and late findings are then dropped.
        if (alive.lock()) done(findings);
      });
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}
