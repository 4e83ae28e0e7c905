// The port holder and the address probe on the PC side of a private LAN
// (on-private-net lan): the listener and the datagrams stay in there.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/probe/address_probe.h"
#include "platform/probe/port_holder.h"
#include "tests/support/private_lan.h"

extern char** environ;

namespace {

std::string output(const std::string& command) {
  std::string text;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
  ::pclose(p);
  return text;
}

using PortHolderTest = PrivateLanTest;
using AddressProbeTest = PrivateLanTest;

TEST_F(PortHolderTest, FreeThenHeldByAnotherProgram) {
  auto before = portHolder(9999);
  ASSERT_TRUE(before);
  EXPECT_TRUE(before->free);

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  const char* script =
      "import socket, time\n"
      "s = socket.socket()\n"
      "s.bind(('0.0.0.0', 9999))\n"
      "s.listen()\n"
      "print('ready', flush=True)\n"
      "time.sleep(30)\n";
  char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-c"), const_cast<char*>(script), nullptr};
  pid_t listener = -1;
  ASSERT_EQ(::posix_spawnp(&listener, "python3", &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ready[1]);
  char word[8] = {};
  const ssize_t got = ::read(ready[0], word, sizeof word - 1);

  const auto held = portHolder(9999);
  ::kill(listener, SIGTERM);
  ::waitpid(listener, nullptr, 0);
  // Open until the listener is gone: an unbuffered print may write its line
  // end after the word, and a closed pipe would end the listener early.
  ::close(ready[0]);
  ASSERT_GT(got, 0);
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->free);
  EXPECT_EQ(held->pid, listener);
  EXPECT_EQ(held->name, "python3");
}

TEST_F(AddressProbeTest, AHeldAddressGivesItsHolderAndAFreeOneNothing) {
  const std::string box = boxNamespace(), boxDev = lanVariable("LAN_DEV_BOX"), card = lanVariable("LAN_DEV_PC");
  const std::string link = output("ip -n " + box + " -o link show " + boxDev);
  const auto at = link.find("link/ether ");
  ASSERT_NE(at, std::string::npos) << link;
  const std::string boxMac = link.substr(at + 11, 17);

  const auto held = probeAddressInUse(0x0A4D0002, card);  // 10.77.0.2, the box's namespace
  ASSERT_TRUE(held);
  EXPECT_EQ(held->mac, boxMac);
  EXPECT_EQ(held->card, card);

  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(probeAddressInUse(0x0A4D0063, card));  // 10.77.0.99: nobody
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::milliseconds(1500));
}

}  // namespace
