// nestiq.exe at 150 % (Wine's LogPixels 144) against itself at 100 %: the main
// dialog, its inputs, the busy clip and the About picture grow with the
// screen's DPI, and at both every field of every address input has room for
// "255" and the dots between them.
#include <windows.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tests/support/wine/nestiq_exe_fixture.h"

namespace {

constexpr int kAddressInputs[] = {IDC_IPADDRESS, IDC_MASK, IDC_GATEWAY, IDC_DNS};

// The screen's DPI in the prefix's registry, where Wine's winecfg puts it;
// each program reads it as it starts. Restored when this goes.
class LogPixels {
 public:
  explicit LogPixels(DWORD dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    nullptr, &key_, nullptr);
    DWORD size = sizeof before_;
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&before_), &size) ==
           ERROR_SUCCESS;
    set(dpi);
  }
  ~LogPixels() {
    if (had_)
      set(before_);
    else
      RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
  }
  LogPixels(const LogPixels&) = delete;
  LogPixels& operator=(const LogPixels&) = delete;

 private:
  void set(DWORD dpi) { RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dpi), sizeof dpi); }

  HKEY key_ = nullptr;
  DWORD before_ = 0;
  bool had_ = false;
};

struct Field {
  RECT box;       // screen coordinates
  int textRoom;   // client width less the edit's margins
  int textWidth;  // of the "255" it shows, in its own font
};

struct Look {
  SIZE dialog{};  // client area
  SIZE addressInput{};
  SIZE busyClip{};                           // the animation control, sized by the clip it opened
  SIZE aboutPicture{};                       // the About box's picture, sized by its bitmap
  std::map<int, std::vector<Field>> fields;  // by address input, left to right
};

SIZE sizeOf(const RECT& r) { return {r.right - r.left, r.bottom - r.top}; }

Look lookOf(HWND dialog) {
  Look look;
  RECT r;
  GetClientRect(dialog, &r);
  look.dialog = sizeOf(r);
  GetWindowRect(GetDlgItem(dialog, IDC_MASK), &r);
  look.addressInput = sizeOf(r);
  GetWindowRect(GetDlgItem(dialog, IDC_BUSY_ANIMATION), &r);
  look.busyClip = sizeOf(r);
  for (int id : kAddressInputs) {
    for (HWND edit : probe::addressFieldWindows(dialog, id)) {
      Field field{};
      GetWindowRect(edit, &field.box);
      RECT client;
      GetClientRect(edit, &client);
      DWORD_PTR margins = 0;
      SendMessageTimeoutW(edit, EM_GETMARGINS, 0, 0, SMTO_ABORTIFHUNG, 5000, &margins);
      field.textRoom = client.right - LOWORD(margins) - HIWORD(margins);
      // Where the edit puts each of the three digits: their advances, the
      // last one's being its twin's.
      int x[3] = {};
      for (int i = 0; i < 3; ++i) {
        DWORD_PTR at = 0;
        SendMessageTimeoutW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(i), 0, SMTO_ABORTIFHUNG, 5000, &at);
        x[i] = static_cast<short>(LOWORD(at));
      }
      field.textWidth = x[2] - x[0] + (x[2] - x[1]);
      look.fields[id].push_back(field);
    }
  }
  return look;
}

// The window as it is on the screen, as a 24-bit BMP file.
void saveWindowPicture(HWND window, const std::wstring& path) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(300);  // the program's own thread paints
  RECT r;
  GetWindowRect(window, &r);
  const SIZE size = sizeOf(r);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, size.cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ before = SelectObject(memory, picture);
  BitBlt(memory, 0, 0, size.cx, size.cy, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD rowBytes = (static_cast<DWORD>(size.cx) * 3 + 3) & ~3u;
  const DWORD pixelBytes = rowBytes * static_cast<DWORD>(size.cy);
  BITMAPFILEHEADER file{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  file.bfSize = file.bfOffBits + pixelBytes;
  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(out, &file, sizeof file, &written, nullptr);
  WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr);
  WriteFile(out, bits, pixelBytes, &written, nullptr);
  CloseHandle(out);
  SelectObject(memory, before);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// nestiq.exe's main dialog as it opens with the screen at this DPI.
Look mainDialogAt(DWORD dpi) {
  const LogPixels screen(dpi);
  probe::Program program(nestiqExePath());
  EXPECT_TRUE(program.started());
  HWND dialog = openMainDialog(program, askIpHelper());
  if (!dialog) {
    ADD_FAILURE() << "no main dialog at " << dpi << " dpi";
    return {};
  }
  std::map<int, std::array<std::wstring, 4>> shown;
  for (int id : kAddressInputs) shown[id] = probe::addressFields(dialog, id);
  for (int id : kAddressInputs) probe::setAddressFields(dialog, id, {L"255", L"255", L"255", L"255"});
  Look look = lookOf(dialog);
  if (const wchar_t* folder = _wgetenv(L"NESTIQ_SHOT_DIR")) {
    // The pictures of the README, with the form as the host fills it.
    for (int id : kAddressInputs) probe::setAddressFields(dialog, id, shown[id]);
    saveWindowPicture(dialog, std::wstring(folder) + L"\\windows-main-dialog-" + std::to_wstring(dpi) + L".bmp");
  }
  probe::click(dialog, IDC_VERSION);
  if (HWND about = probe::waitDialog(program.id(), kAboutTitle)) {
    RECT r;
    GetWindowRect(GetWindow(about, GW_CHILD), &r);
    look.aboutPicture = sizeOf(r);
    PostMessageW(about, WM_CLOSE, 0, 0);
    EXPECT_TRUE(probe::waitNoDialog(program.id(), kAboutTitle));
  } else {
    ADD_FAILURE() << "no About box at " << dpi << " dpi";
  }
  PostMessageW(dialog, WM_CLOSE, 0, 0);
  DWORD code = 0;
  EXPECT_TRUE(program.waitExit(10000, code));
  return look;
}

double ratio(LONG scaled, LONG normal) { return normal ? static_cast<double>(scaled) / normal : 0.0; }

TEST(NestiqExeOnAScaledScreen, DialogAndPicturesGrowWithTheDpiAndAddressFieldsShowTheirNumbersAndDots) {
  // Physical pixels, whatever this process's own awareness.
  SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  std::map<int, Look> looks;
  for (int dpi : {96, 144}) looks[dpi] = mainDialogAt(static_cast<DWORD>(dpi));
  const Look& normal = looks[96];
  const Look& scaled = looks[144];

  for (const auto& [what, big, small] :
       {std::tuple{"dialog width", scaled.dialog.cx, normal.dialog.cx},
        std::tuple{"dialog height", scaled.dialog.cy, normal.dialog.cy},
        std::tuple{"address input width", scaled.addressInput.cx, normal.addressInput.cx},
        std::tuple{"address input height", scaled.addressInput.cy, normal.addressInput.cy},
        // Drawn again at that size, not stretched nor left small.
        std::tuple{"busy clip width", scaled.busyClip.cx, normal.busyClip.cx},
        std::tuple{"busy clip height", scaled.busyClip.cy, normal.busyClip.cy},
        std::tuple{"About picture width", scaled.aboutPicture.cx, normal.aboutPicture.cx},
        std::tuple{"About picture height", scaled.aboutPicture.cy, normal.aboutPicture.cy}}) {
    EXPECT_NEAR(ratio(big, small), 1.5, 0.1) << what << ": " << big << " px at 144 dpi, " << small << " at 96";
  }

  // Every field shows "255" whole, with the gap for the dot after it.
  for (const auto& [dpi, look] : looks) {
    for (int id : kAddressInputs) {
      SCOPED_TRACE("address input " + std::to_string(id) + " at " + std::to_string(dpi) + " dpi");
      const std::vector<Field>& fields = look.fields.at(id);
      ASSERT_EQ(fields.size(), 4u);
      for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_GT(fields[i].textWidth, 0);
        EXPECT_GE(fields[i].textRoom, fields[i].textWidth)
            << "field " << i << " cuts \"255\" (" << fields[i].textWidth << " px in " << fields[i].textRoom << ")";
        if (i + 1 < fields.size()) {
          // A dot takes about half a digit.
          EXPECT_GE(fields[i + 1].box.left - fields[i].box.right, fields[i].textWidth / 6)
              << "no room for the dot after field " << i;
        }
      }
    }
  }
}

}  // namespace
