#pragma once
// Small rules of the main dialog that need no window.

// System commands 16 to 31 all open the About box.
bool isAboutCommand(unsigned commandId);
// System commands 32 to 47 open the diagnosis.
bool isDiagnosisCommand(unsigned commandId);

struct IconPosition {
  int x, y;
};
// Where the icon of a minimised window is drawn: centred, truncating toward zero.
IconPosition minimisedIconPosition(int clientWidth, int clientHeight, int iconWidth, int iconHeight);
