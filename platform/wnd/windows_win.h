#pragma once
// windows.h for the framework's Win32 files. windows.h turns several of the
// framework's names into macros: WM_PAINT, IDOK, LOWORD... (same values;
// messages.h sets them aside while it declares its own) and MessageBox,
// LoadString, PostMessage, SetWindowText, GetWindowText into their A/W forms,
// which windows_aw_undef.h undoes, so the Win32 files call the W functions by
// their full names.
#include "platform/wnd/app.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

// Again after windows.h: the framework headers may have come first or last.
#include "platform/wnd/windows_aw_undef.h"
