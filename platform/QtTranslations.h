#pragma once
// Qt's own words in the desktop's language. Qt only.

class QCoreApplication;

namespace quarnel {

// Installs Qt's translations of its own texts (the file dialogs, the standard buttons and questions)
// for the system locale, from where this Qt keeps them. The program's own texts are not translated.
// False when there is none for the locale (English, or the translations are not installed).
bool LoadQtTranslations(QCoreApplication& application);

}  // namespace quarnel
