#pragma once
// Small rules of the main dialog that need no window.

// System commands 16 to 31 all open the About box.
bool isAboutCommand(unsigned commandId);

struct IconPosition {
  int x, y;
};
// Where the icon of a minimised window is drawn: centred, truncating toward zero.
IconPosition minimisedIconPosition(int clientWidth, int clientHeight, int iconWidth, int iconHeight);
