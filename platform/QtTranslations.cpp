#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quarnel {

bool LoadQtTranslations(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  // qtbase_<language>[_<territory>].qm, the most specific one there is for the locale's UI languages.
  if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace quarnel
