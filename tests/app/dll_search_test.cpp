// A copy of nestiq.exe in a folder where someone left a ws2_32.dll of their
// own: Winsock, loaded at the first Launch, still comes from the system
// folder. Wine prefers its own ws2_32 unless told otherwise, so the test
// tells it to take a native one first, as Windows would look for it.
#include <windows.h>

#include <string>

#include "tests/support/wine/nestiq_exe_fixture.h"

namespace {

// HKCU\Software\Wine\DllOverrides for one DLL, put back when this goes.
class NativeFirst {
 public:
  explicit NativeFirst(const wchar_t* dll) : dll_(dll) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    nullptr, &key_, nullptr);
    DWORD size = sizeof before_;
    had_ = RegQueryValueExW(key_, dll_, nullptr, nullptr, reinterpret_cast<BYTE*>(before_), &size) == ERROR_SUCCESS;
    const wchar_t order[] = L"native,builtin";
    RegSetValueExW(key_, dll_, 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order);
  }
  ~NativeFirst() {
    if (had_)
      RegSetValueExW(key_, dll_, 0, REG_SZ, reinterpret_cast<const BYTE*>(before_),
                     static_cast<DWORD>((lstrlenW(before_) + 1) * sizeof(wchar_t)));
    else
      RegDeleteValueW(key_, dll_);
    RegCloseKey(key_);
  }
  NativeFirst(const NativeFirst&) = delete;
  NativeFirst& operator=(const NativeFirst&) = delete;

 private:
  const wchar_t* dll_;
  HKEY key_ = nullptr;
  wchar_t before_[64] = L"";
  bool had_ = false;
};

TEST(NestiqExeBesidePlantedDll, LaunchTakesWinsockFromTheSystemFolder) {
  const wchar_t* planted = _wgetenv(L"NESTIQ_PLANTED_DLL");
  if (!planted) GTEST_SKIP() << "NESTIQ_PLANTED_DLL names no DLL";
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"nestiq-planted";
  const std::wstring program = folder + L"\\nestiq.exe", dll = folder + L"\\ws2_32.dll",
                     mark = folder + L"\\planted-dll-loaded";
  const auto clear = [&] {
    for (const std::wstring& file : {mark, dll, program}) DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
  };
  clear();  // what an earlier run left
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(nestiqExePath().c_str(), program.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(windowsPath(planted).c_str(), dll.c_str(), FALSE));
  {
    const NativeFirst nativeWinsock(L"ws2_32");
    probe::Program copy(program);
    ASSERT_TRUE(copy.started());
    const HostAnswer host = askIpHelper();
    HWND main = openMainDialog(copy, host);
    ASSERT_NE(main, nullptr);
    // A valid form, so that Launch starts the exchange and its sockets.
    const std::uint32_t hostIp = addressValue(host.hostIp), mask = addressValue(host.mask);
    std::uint32_t box = 0x0A000006u;
    for (std::uint32_t candidate : {(hostIp & mask) | 1u, (hostIp & mask) | 2u, 0x0A000005u})
      if (candidate != hostIp && (candidate & mask) != candidate) {
        box = candidate;
        break;
      }
    probe::setControlText(main, IDC_LICENCE, L"L1C3NCE");
    probe::setAddressFields(main, IDC_IPADDRESS, fieldTexts(box));
    probe::click(main, IDC_LAUNCH);
    EXPECT_TRUE(probe::waitUntil([&] { return probe::controlText(main, IDC_LAUNCH).empty(); })) << "no exchange";
    EXPECT_EQ(GetFileAttributesW(mark.c_str()), INVALID_FILE_ATTRIBUTES) << "the ws2_32.dll beside it was loaded";
    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD code = 0;
    EXPECT_TRUE(copy.waitExit(10000, code));
  }
  clear();
}

}  // namespace
