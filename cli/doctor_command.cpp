// nestiq-cli doctor: what on this PC keeps a box from answering. It only
// looks; nothing it sends carries a licence.
#include <cstdio>

#include "cli/commands.h"
#include "cli/doctor.h"

namespace cli {

int runDoctor(const CliArgs& args) {
  const DoctorFindings findings = gatherDoctorFindings();
  const std::vector<std::string> problems = doctorProblems(findings);
  if (args.json)
    std::printf("%s\n", doctorJson(findings, problems).c_str());
  else
    std::fputs(doctorText(findings, problems).c_str(), stdout);
  std::fflush(stdout);
  return doctorExitStatus(findings, problems);
}

}  // namespace cli
