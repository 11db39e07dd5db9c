#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quarnel {

bool LoadQtTranslations(QCoreApplication& application) {
  // Qt turns the whole application right to left as soon as a translation for such a language loads;
  // a direction set beforehand stays, whatever translation comes.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  auto* translator = new QTranslator(&application);
  // qtbase_<language>[_<territory>].qm, the most specific one there is for the locale's UI languages.
  if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

Qt::LayoutDirection QtWordsDirection() {
  // The question every Qt translation answers, asked with Qt's own words (text and comment must match).
  const QString answer = QCoreApplication::translate(
      "QGuiApplication", "QT_LAYOUT_DIRECTION",
      "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in right-to-left "
      "languages (such as Hebrew and Arabic) to get proper widget layout.");
  return answer == QLatin1String("RTL") ? Qt::RightToLeft : Qt::LeftToRight;
}

}  // namespace quarnel
