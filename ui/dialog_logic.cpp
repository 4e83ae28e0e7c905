/*
 * Matches system commands by block of sixteen and centres the minimised icon.
 */
#include "ui/dialog_logic.h"

#include "res/resource_ids.h"

bool isAboutCommand(unsigned commandId) { return (commandId & 0xFFF0u) == IDM_ABOUTBOX; }
bool isDiagnosisCommand(unsigned commandId) { return (commandId & 0xFFF0u) == IDM_DIAGNOSIS; }

// Client 32 wide, icon 15: (32-15+1)/2 = 9.
IconPosition minimisedIconPosition(int w, int h, int cx, int cy) { return {(w - cx + 1) / 2, (h - cy + 1) / 2}; }
