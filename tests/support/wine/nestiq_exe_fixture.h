#pragma once
// A fresh nestiq.exe per test, its start-up notices answered as IP Helper
// predicts, its main dialog found; closed and waited for at the end.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "res/resource_ids.h"
#include "tests/support/wine/host_expectation.h"
#include "tests/support/wine/window_probe.h"

inline const std::wstring kMainTitle = L"Param\u00e9trages Box";
inline const std::wstring kAboutTitle = L"Version 3.2";
inline const std::wstring kConfiguredTitle = L"Box configur\u00e9e";

// A Linux path as Wine shows it, through drive Z:.
std::wstring windowsPath(const std::wstring& path);

// Makes the folder and names it as the desktop: the per-user Shell Folders value.
void useDesktopFolder(const wchar_t* folder);

// The program NESTIQ_EXE names, as Wine sees it.
std::wstring nestiqExePath();

// Waits for the main dialog of a program just started, answering first the
// start-up notices that the host's answer predicts; null when none shows.
HWND openMainDialog(const probe::Program& program, const HostAnswer& host);

// Waits for the message box with this caption of that process, presses OK
// and returns its text once it has gone ("" and a failure when none shows).
std::wstring answerBox(DWORD processId, const std::wstring& caption, DWORD milliseconds = 10000);

class NestiqExe : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  DWORD pid() const { return program_->id(); }
  // answerBox() for this program.
  std::wstring answerBox(const std::wstring& caption, DWORD milliseconds = 10000) {
    return ::answerBox(pid(), caption, milliseconds);
  }

  std::uint32_t hostValue() const { return addressValue(host_.hostIp); }
  std::uint32_t maskValue() const { return addressValue(host_.mask); }
  // A box address that passes both address rules against this host.
  std::uint32_t validBoxAddress() const;
  // A licence and that box address; the rest as pre-filled.
  void fillValidForm(const std::wstring& licence = L"L1C3NCE");
  // A valid form launched while the port is held: the worker's set-up
  // notice, or nullptr when none shows.
  HWND launchIntoSetUpNotice();

  HostAnswer host_;
  std::unique_ptr<probe::Program> program_;
  HWND main_ = nullptr;
};
