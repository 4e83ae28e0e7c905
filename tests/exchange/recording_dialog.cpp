/*
 * Records each front-end call as a text entry under a mutex, together with the shared busy flag's
 * value and a steady-clock time, so a test can read the calls back as a list or as one
 * space-joined summary. When probePort is set, a posted status and the idle look also carry a note
 * on whether port 9999 could be taken at that moment.
 */
#include "tests/exchange/recording_dialog.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

void RecordingDialog::showIdleLook() { record("idle-look" + portNote()); }

void RecordingDialog::postStatus(ExchangeStatus status) { record("status:" + std::to_string(status) + portNote()); }

std::string RecordingDialog::portNote() const {
  if (!probePort) return "";
  return port9999CanBeTaken() ? "(port free)" : "(port taken)";
}

// The busy flag is read while the lock is held, so each entry's flag and time follow the order of
// the list.
void RecordingDialog::record(std::string what) {
  std::lock_guard lock(mutex_);
  calls_.push_back({std::move(what), busy_.load(), std::chrono::steady_clock::now()});
}

std::vector<DialogCall> RecordingDialog::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::string RecordingDialog::summary() const {
  std::string s;
  for (const auto& c : calls()) s += (s.empty() ? "" : " ") + c.what;
  return s;
}

// Returns true only when both bind and listen succeed, that is when the port is free; the
// descriptor is closed in every case, so the probe itself never keeps the port.
bool port9999CanBeTaken() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  any.sin_port = htons(9999);
  const bool taken = bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0 && listen(fd, 1) == 0;
  close(fd);
  return taken;
}
