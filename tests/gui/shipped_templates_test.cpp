/*
 * Builds a Qt dialog from each of three dialog templates and checks that every template control
 * becomes one widget. For the main dialog it also checks that each input field carries the
 * expected accessible name.
 */
#include <gtest/gtest.h>

#include "tests/gui/qt_printers.h"

#include <QDialog>

#include "platform/wnd/template_dialog_qt.h"
#include "res/resource_ids.h"

namespace {

TEST(ShippedTemplates, EachBuildsAndTheMainDialogInputsAreNamedByTheirLabels) {
  for (int id : {IDD_ABOUTBOX, IDD_NESTIQ_DIALOG, IDD_CONFIGURED}) {
    const DialogTemplate* t = findDialogTemplate(id);
    ASSERT_NE(t, nullptr) << id;
    QDialog dialog;
    const TemplateControls built = buildTemplateDialog(dialog, *t);
    EXPECT_EQ(built.inOrder.size(), t->controls.size()) << id;
    // Only the main dialog has its input names checked; the other templates are checked for their
    // control count alone.
    if (id != IDD_NESTIQ_DIALOG) continue;
    EXPECT_EQ(built.control(IDC_LICENCE)->accessibleName(), "Licence");
    EXPECT_EQ(built.control(IDC_IPADDRESS)->accessibleName(), "Adresse IP");
    EXPECT_EQ(built.control(IDC_MASK)->accessibleName(), "Masque de sous-réseau");
    EXPECT_EQ(built.control(IDC_GATEWAY)->accessibleName(), "Passerelle par défaut");
    EXPECT_EQ(built.control(IDC_DNS)->accessibleName(), "Serveur DNS");
  }
}

}  // namespace
