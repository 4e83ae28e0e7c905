#pragma once
// Window message, command and style numbers, with their Windows values, so
// that dialogs read the same on every build.
#include <cstdint>

// windows.h defines these names as macros with the same values: set aside
// here and restored at the end, so this header reads the same before or after it.
#pragma push_macro("WM_PAINT")
#pragma push_macro("WM_QUERYDRAGICON")
#pragma push_macro("WM_COMMAND")
#pragma push_macro("WM_SYSCOMMAND")
#pragma push_macro("WM_TIMER")
#pragma push_macro("WM_APP")
#pragma push_macro("BN_CLICKED")
#pragma push_macro("SC_CLOSE")
#pragma push_macro("IDOK")
#pragma push_macro("IDCANCEL")
#pragma push_macro("SW_HIDE")
#pragma push_macro("SW_SHOW")
#pragma push_macro("ICON_SMALL")
#pragma push_macro("ICON_BIG")
#pragma push_macro("MAKEWPARAM")
#pragma push_macro("LOWORD")
#pragma push_macro("HIWORD")
#undef WM_PAINT
#undef WM_QUERYDRAGICON
#undef WM_COMMAND
#undef WM_SYSCOMMAND
#undef WM_TIMER
#undef WM_APP
#undef BN_CLICKED
#undef SC_CLOSE
#undef IDOK
#undef IDCANCEL
#undef SW_HIDE
#undef SW_SHOW
#undef ICON_SMALL
#undef ICON_BIG
#undef MAKEWPARAM
#undef LOWORD
#undef HIWORD

namespace wnd {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_QUERYDRAGICON = 0x0037;
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_SYSCOMMAND = 0x0112;
inline constexpr unsigned WM_TIMER = 0x0113;
inline constexpr unsigned WM_APP = 0x8000;

inline constexpr unsigned BN_CLICKED = 0;
inline constexpr unsigned SC_CLOSE = 0xF060;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

inline constexpr unsigned ICON_SMALL = 0;
inline constexpr unsigned ICON_BIG = 1;

constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) { return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16); }
constexpr unsigned LOWORD(WPARAM w) { return static_cast<unsigned>(w & 0xFFFFu); }
constexpr unsigned HIWORD(WPARAM w) { return static_cast<unsigned>((w >> 16) & 0xFFFFu); }

}  // namespace wnd

#pragma pop_macro("WM_PAINT")
#pragma pop_macro("WM_QUERYDRAGICON")
#pragma pop_macro("WM_COMMAND")
#pragma pop_macro("WM_SYSCOMMAND")
#pragma pop_macro("WM_TIMER")
#pragma pop_macro("WM_APP")
#pragma pop_macro("BN_CLICKED")
#pragma pop_macro("SC_CLOSE")
#pragma pop_macro("IDOK")
#pragma pop_macro("IDCANCEL")
#pragma pop_macro("SW_HIDE")
#pragma pop_macro("SW_SHOW")
#pragma pop_macro("ICON_SMALL")
#pragma pop_macro("ICON_BIG")
#pragma pop_macro("MAKEWPARAM")
#pragma pop_macro("LOWORD")
#pragma pop_macro("HIWORD")
