#pragma once
// The texts Qt itself shows (an input's context menu, a standard button) in
// French, as the rest of the dialogs and as a French Windows shows its own.

namespace wnd {

// Loads Qt's French translations where the system has them (Debian's
// qt6-translations-l10n); false when it does not, and Qt's texts stay as
// they are. Call once the application object exists.
bool installFrenchToolkitTexts();

}  // namespace wnd
