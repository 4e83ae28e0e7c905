#include <gtest/gtest.h>

#include "tests/platform/wnd/qt_printers.h"

#include <QDialog>

#include "platform/wnd/template_dialog_qt.h"
#include "res/resource_ids.h"

namespace {

// The main dialog's names for screen readers are checked through the
// accessibility interface in the keyboard tests.
TEST(ShippedTemplates, EachBuildsWithAllItsControls) {
  for (int id : {IDD_ABOUTBOX, IDD_NESTIQ_DIALOG, IDD_CONFIGURED}) {
    const DialogTemplate* t = findDialogTemplate(id);
    ASSERT_NE(t, nullptr) << id;
    QDialog dialog;
    const TemplateControls built = buildTemplateDialog(dialog, *t);
    EXPECT_EQ(built.inOrder.size(), t->controls.size()) << id;
    for (const ControlTemplate& row : t->controls)
      if (row.id != IDC_STATIC_NONE) {
        EXPECT_NE(built.control(row.id), nullptr) << id << ": control " << row.id;
      }
  }
}

}  // namespace
