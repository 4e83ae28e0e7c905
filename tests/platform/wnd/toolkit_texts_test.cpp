// What Qt itself shows in an input, in French like everything else around it.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "platform/wnd/toolkit_texts_qt.h"

namespace {

// Builds the input's own standard context menu, owned here and freed on return, and lists its item
// texts without separators. Each & is removed and anything after a tab, the shortcut, is cut off.
QStringList menuTexts(QLineEdit& edit) {
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text().remove('&').section('\t', 0, 0);
  return texts;
}

TEST(ToolkitTexts, AnInputsContextMenuSpeaksFrench) {
  QLineEdit edit;
  ASSERT_TRUE(wnd::installFrenchToolkitTexts()) << "qt6-translations-l10n is not installed (scripts/deps installs it)";
  const QStringList texts = menuTexts(edit);
  for (const char* french : {"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Supprimer", "Tout sélectionner"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(french))) << french << " not in " << texts.join(", ").toStdString();
  // The English text must be gone, not shown beside the French.
  EXPECT_FALSE(texts.contains("Copy")) << texts.join(", ").toStdString();
}

}  // namespace
