/*
 * Loads Qt's own French "qtbase" translation from Qt's translations directory and installs it once
 * per process, keeping the translator in a static pointer.
 */
#include "platform/wnd/toolkit_texts_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace wnd {

bool installFrenchToolkitTexts() {
  static QTranslator* translator = nullptr;  // for as long as the application
  // A second call after success returns true without loading again; after a failure nothing is
  // kept, so a later call tries again.
  if (translator) return true;
  // Parented to the application object, which deletes it when the application ends.
  auto* loaded = new QTranslator(QCoreApplication::instance());
  if (!loaded->load(QLocale(QLocale::French, QLocale::France), "qtbase", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete loaded;
    return false;
  }
  QCoreApplication::installTranslator(loaded);
  translator = loaded;
  return true;
}

}  // namespace wnd
