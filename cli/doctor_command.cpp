// nestiq-cli doctor: what on this PC keeps a box from answering. It only
// looks; nothing it sends carries a licence.
#include <cstdio>

#include "cli/commands.h"
#include "diagnosis/doctor_report.h"
#include "platform/probe/doctor_findings.h"
#include "cli/text_output.h"

namespace cli {

int runDoctor(const CliArgs& args) {
  const diagnosis::DoctorFindings findings = ::gatherDoctorFindings();
  const std::vector<std::string> problems = diagnosis::doctorProblems(findings);
  if (args.json)
    print(stdout, "%s\n", diagnosis::doctorJson(findings, problems).c_str());
  else
    writeText(stdout, diagnosis::doctorText(findings, problems).c_str());
  std::fflush(stdout);
  return diagnosis::doctorExitStatus(findings, problems);
}

}  // namespace cli
