// doctor's findings for a user who may not read the firewall's rules, in a
// namespace of its own (on-private-net nonet): what any user sees of ufw
// and firewalld goes with the reason, and the command that reads the rest.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/probe/doctor_findings.h"

namespace {

// The reasons gatherDoctorFindings gives when run as nobody.
std::string reasonsAsNobody() {
  const passwd* nobody = ::getpwnam("nobody");
  int pipeFd[2];
  if (!nobody || ::pipe(pipeFd) != 0) return "(no user nobody)";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFd[0]);
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(2);
    const diagnosis::DoctorFindings d = gatherDoctorFindings();
    const std::string why = d.firewall.inbound.why + "\n" + d.firewall.outbound.why;
    if (::write(pipeFd[1], why.data(), why.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  std::string why;
  char buffer[1024];
  for (ssize_t n; (n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0;) why.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? why : "(the child failed)";
}

TEST(FindingsWithoutRoot, SayWhatIsSeenAndHowToReadTheRest) {
  if (::geteuid() != 0 || !::getpwnam("nobody")) GTEST_SKIP() << "needs root and a user nobody";
  // Any user reading /proc takes this sleep for firewalld.
  const pid_t firewalld = ::fork();
  ASSERT_GE(firewalld, 0);
  if (firewalld == 0) {
    ::execl("/bin/sleep", "/usr/sbin/firewalld", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // past its exec
  const std::string why = reasonsAsNobody();
  ::kill(firewalld, SIGKILL);
  ::waitpid(firewalld, nullptr, 0);

  EXPECT_NE(why.find("can only be read as root ("), std::string::npos) << why;
  EXPECT_NE(why.find("; firewalld is running; sudo nestiq-cli doctor reads the rules themselves"), std::string::npos)
      << why;
  // ufw as this machine has it.
  const bool ufwInstalled = std::ifstream("/etc/ufw/ufw.conf").good();
  EXPECT_NE(why.find(ufwInstalled ? "; ufw is o" : "; ufw is not installed;"), std::string::npos) << why;
}

}  // namespace
