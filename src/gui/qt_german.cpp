/*
 * Installs Qt's German texts at most once: the translator is a named direct child of the
 * application, so a later call finds it and returns true.
 */
#include "gui/qt_german.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vmk::gui {

namespace {

constexpr const char* kTranslatorName = "germanQtTexts";

}  // namespace

bool UseGermanQtTexts() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return false;
  if (application->findChild<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly) != nullptr)
    return true;
  auto* translator = new QTranslator(application);
  translator->setObjectName(kTranslatorName);
  if (!translator->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // A translator that failed must not stay a child, or the lookup above would report success on
    // the next call.
    delete translator;
    return false;
  }
  return true;
}

}  // namespace vmk::gui
