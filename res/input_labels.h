#pragma once
// Which text label names which input of a dialog template: what a screen
// reader should say for each input, the same on every toolkit.
#include <string>
#include <vector>

#include "res/dialog_template.h"

struct InputLabel {
  std::size_t inputRow;  // index of the input in the template's controls
  std::string name;      // the label's text, mnemonic and trailing colon gone (UTF-8)
};

// Each text label names the nearest input to its right on the same row (its
// vertical centre within the input's height). Order alone would not do: the
// main dialog's template lists its labels after the inputs.
std::vector<InputLabel> inputLabels(const DialogTemplate& dialog);

// "&Adresse IP :" -> "Adresse IP"; "&&" keeps one '&'.
std::string labelToAccessibleName(const std::string& labelText);
