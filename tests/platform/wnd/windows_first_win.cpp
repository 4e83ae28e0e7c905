// Built, never run: windows.h before the framework headers. The framework's
// names must keep their own spelling (a member renamed MessageBoxW would not
// link) and messages.h must compile under windows.h's macros.
#include <windows.h>

#include "platform/wnd/controls.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/platform.h"

int main(int argc, char**) {
  if (argc < 0) {  // never: the calls are here for the linker
    wnd::Dialog dialog(0);
    dialog.MessageBox("");
    dialog.PostMessage(0, 0, 0);
    dialog.SetWindowText("");
    wnd::Control control;
    control.SetWindowText("");
    return static_cast<int>(control.GetWindowText().size() + wnd::LoadString(0).size());
  }
  // windows.h's own macros are back after the framework headers.
  static_assert(WM_PAINT == 0x000F && IDOK == 1 && LOWORD(0x20001) == 1);
  return 0;
}
