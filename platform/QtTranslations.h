#pragma once
// Qt's own words in the desktop's language. Qt only.

#include <Qt>

class QCoreApplication;

namespace quarnel {

// Installs Qt's translations of its own texts (the file dialogs, the standard buttons and questions)
// for the system locale, from where this Qt keeps them. The program's own texts are not translated, and
// its windows, menus and message boxes stay left to right, as their fixed layouts and English texts are
// written, in every locale. False when there is none for the locale (English, or the translations are
// not installed).
bool LoadQtTranslations(QCoreApplication& application);

// The direction of Qt's own words as loaded: right to left when Qt speaks Arabic, Hebrew or another
// language written so, left to right otherwise (no translation loaded included).
Qt::LayoutDirection QtWordsDirection();

}  // namespace quarnel
