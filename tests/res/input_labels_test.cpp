// What a screen reader says for each input: its label, found by place, the
// same on both toolkits.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "res/dialog_template.h"
#include "res/input_labels.h"
#include "res/resource_ids.h"

namespace {

TEST(InputLabels, EachInputOfTheMainDialogIsNamedByItsLabel) {
  const DialogTemplate* main = findDialogTemplate(IDD_NESTIQ_DIALOG);
  ASSERT_TRUE(main);
  std::map<int, std::string> names;
  for (const InputLabel& l : inputLabels(*main)) names[main->controls[l.inputRow].id] = l.name;
  const std::map<int, std::string> expected = {{IDC_LICENCE, "Licence"},
                                               {IDC_IPADDRESS, "Adresse IP"},
                                               {IDC_MASK, "Masque de sous-réseau"},
                                               {IDC_GATEWAY, "Passerelle par défaut"},
                                               {IDC_DNS, "Serveur DNS"}};
  EXPECT_EQ(names, expected);
}

TEST(InputLabels, ALabelNamesTheNearestInputToItsRightOnItsRow) {
  const ControlTemplate rows[] = {
      {10, "EDIT", "", 0, 100, 10, 50, 12, 0},        // listed before its label
      {-1, "STATIC", "&Nom :", 0, 10, 12, 40, 8, 0},  // its row: 10..22
      {11, "EDIT", "", 0, 200, 10, 50, 12, 0},        // further right: not this label's
      {-1, "STATIC", "Autre", 0, 10, 40, 40, 8, 0},   // nothing on its row
      {12, "EDIT", "", 0, 100, 60, 50, 12, 0},
      {-1, "STATIC", "Droite", 0, 160, 62, 40, 8, 0},  // to the right of input 12
  };
  const DialogTemplate t{1, false, "t", 0, 0, 300, 100, 0, 0, "MS Sans Serif", 8, 0, false, 0, rows};
  const auto labels = inputLabels(t);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].inputRow, 0u);
  EXPECT_EQ(labels[0].name, "Nom");
}

TEST(InputLabels, AccessibleNameWithoutColonBlanksAndMarks) {
  EXPECT_EQ(labelToAccessibleName("Adresse IP : "), "Adresse IP");
  EXPECT_EQ(labelToAccessibleName("Passerelle par défaut :"), "Passerelle par défaut");
  EXPECT_EQ(labelToAccessibleName("&Nom && prénom:"), "Nom & prénom");
  EXPECT_EQ(labelToAccessibleName("Licence"), "Licence");
}

}  // namespace
