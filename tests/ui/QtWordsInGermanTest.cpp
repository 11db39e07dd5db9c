// Under a German desktop (the program's environment says LANG=de_DE.UTF-8), Qt's own words are German,
// loaded as the program loads them at start-up; the program's own texts stay the specified English.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <set>

#include "platform/QtDialogs.h"
#include "platform/QtTranslations.h"
#include "tests/support/NextModal.h"
#include "ui/converter/TBinToHexForm.h"
#include "ui/extract/TExtractSrcForm.h"

namespace quarnel::test {
namespace {

// The visible texts of the buttons and labels of widget, as a person reads them.
std::set<QString> TextsIn(QWidget& widget) {
  std::set<QString> texts;
  for (auto* button : widget.findChildren<QPushButton*>()) {
    if (button->isVisible()) texts.insert(button->text());
  }
  for (auto* label : widget.findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) texts.insert(label->text());
  }
  return texts;
}

class QtWordsInGerman : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(QLocale().name(), "de_DE") << "the test runs under LANG=de_DE.UTF-8";
    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()))
        << "no qtbase_de.qm (scripts/install-deps installs qt6-translations-l10n)";
  }
};

TEST_F(QtWordsInGerman, TheFileDialogSpeaksGerman) {
  QtDialogs dialogs;
  std::set<QString> texts;
  QString lookIn;
  OnNextModal<QFileDialog> look([&texts, &lookIn](QFileDialog& dialog) {
    texts = TextsIn(dialog);
    if (auto* label = dialog.findChild<QLabel*>("lookInLabel")) lookIn = label->text();
    dialog.reject();
  });
  EXPECT_EQ(dialogs.OpenFile(FileDialogRequest{"Any File (*.*)|*.*", 0, ""}), std::nullopt);
  // Cancel, Open and "File name:", and the label of the folder list ("Look in:").
  for (const char* word : {"Abbrechen", "&Öffnen", "Datei&name:"}) {
    EXPECT_EQ(texts.count(QString::fromUtf8(word)), 1u) << word;
  }
  EXPECT_EQ(lookIn, "Suchen in:");
}

TEST_F(QtWordsInGerman, TheButtonsOfAQuestionSpeakGermanButItsTextStaysAsWritten) {
  QtDialogs dialogs;
  std::set<QString> texts;
  OnNextModal<QMessageBox> look([&texts](QMessageBox& box) {
    texts = TextsIn(box);
    box.button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(dialogs.ShowMessage("Overwrite this file?", MessageKind::Error, MessageButtons::YesNoCancel),
            MessageResult::Cancel);
  EXPECT_EQ(texts, (std::set<QString>{"&Ja", "&Nein", "Abbrechen", "Overwrite this file?"}));
}

TEST_F(QtWordsInGerman, TheProgramsOwnCaptionsStayEnglish) {
  TBinToHexForm converter;
  TExtractSrcForm extractor(Payload{});
  EXPECT_EQ(converter.windowTitle(), "Binary to Hex to Binary File Converter");
  EXPECT_EQ(converter.BrowseSourceButton()->text(), "&Bro&wse...");
  EXPECT_EQ(converter.ToHexButton()->text(), "Convert to &Hex");
  EXPECT_EQ(converter.StopButton()->text(), "&Stop");
  EXPECT_EQ(converter.PairsCaption()->text(), "He&x pairs per line:");
  EXPECT_EQ(extractor.BrowseDestinationButton()->text(), "B&rowse...");
  EXPECT_EQ(extractor.ExtractButton()->text(), "Extract &Now!");
}

}  // namespace
}  // namespace quarnel::test
