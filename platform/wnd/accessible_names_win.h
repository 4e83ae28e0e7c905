#pragma once
// Names for screen readers on Windows: each input of a dialog gets its
// label's text as its accessible name, whatever order the template lists
// them in (a reader would otherwise take the static text before the input).
#include "platform/wnd/windows_win.h"

namespace wnd {

// Annotates the inputs of a dialog made from template `templateId`; does
// nothing where the system offers no annotation service.
void nameInputsForScreenReaders(HWND dialog, int templateId);

}  // namespace wnd
