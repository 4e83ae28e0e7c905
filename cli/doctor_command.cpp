// nestiq-cli doctor: what on this PC keeps a box from answering. It only
// looks; nothing it sends carries a licence.
#include <cstdio>

#include "cli/commands.h"
#include "cli/doctor.h"
#include "cli/text_output.h"

namespace cli {

int runDoctor(const CliArgs& args) {
  const DoctorFindings findings = gatherDoctorFindings();
  const std::vector<std::string> problems = doctorProblems(findings);
  if (args.json)
    print(stdout, "%s\n", doctorJson(findings, problems).c_str());
  else
    writeText(stdout, doctorText(findings, problems).c_str());
  std::fflush(stdout);
  return doctorExitStatus(findings, problems);
}

}  // namespace cli
