// A name in any alphabet, chosen or read from a hex file, is drawn letter by letter in the fields that
// show names, never as the empty box a font draws for a letter it lacks; the fixed texts keep the
// stand-in face alone. Needs the test stack's fonts (scripts/install-deps): DejaVu for Greek, Hebrew and
// Arabic, Droid Sans Fallback for Chinese.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "platform/Fonts.h"
#include "ui/converter/TBinToHexForm.h"
#include "ui/extract/TExtractSrcForm.h"

namespace quarnel::test {
namespace {

// One letter of each script the name mixes, and the name itself.
const char* const Letters[] = {"写", "真", "Ω", "μ", "έ", "ע", "ב", "ר", "ع", "ر", "ي", "L", "a"};
const char* const MixedName = "/home/user/写真 Ωμέγα עברית عربي Latin.bin";
// An unassigned code point, which no font has: what a missing letter looks like in a field.
const char* const NoFontHasIt = "\u0378";

// field as it draws text on its own, without its frame's focus or caret.
QImage Drawn(QLineEdit& field, const QString& text) {
  field.setText(text);
  field.setCursorPosition(0);
  field.deselect();
  return field.grab().toImage();
}

struct Field {
  const char* name;
  QLineEdit* (*of)(TBinToHexForm&, TExtractSrcForm&);
};

const Field Fields[] = {
    {"converter source", [](TBinToHexForm& c, TExtractSrcForm&) { return c.SrcFileEdit; }},
    {"converter destination", [](TBinToHexForm& c, TExtractSrcForm&) { return c.DestFileEdit; }},
    {"extraction destination", [](TBinToHexForm&, TExtractSrcForm& e) { return e.DestFileEdit; }},
};

class NamesInAnyScript : public ::testing::TestWithParam<Field> {
 protected:
  TBinToHexForm converter;
  TExtractSrcForm extractor{Payload{}};
  QLineEdit& FieldUnderTest() { return *GetParam().of(converter, extractor); }
};

TEST_P(NamesInAnyScript, EveryLetterIsDrawnNotTheMissingLetterBox) {
  QLineEdit& field = FieldUnderTest();
  const QImage missing = Drawn(field, QString::fromUtf8(NoFontHasIt));
  ASSERT_NE(missing, Drawn(field, QString())) << "the missing-letter box is drawn at all";
  for (const char* letter : Letters) {
    EXPECT_NE(Drawn(field, QString::fromUtf8(letter)), missing) << letter << " is drawn as the empty box";
  }
  // The whole name, as a person sees it: the same as with one letter no font has put in, it would be
  // drawn in boxes itself.
  EXPECT_NE(
      Drawn(field, QString::fromUtf8(MixedName)),
      Drawn(field, QString::fromUtf8(MixedName).replace(QString::fromUtf8("真"), QString::fromUtf8(NoFontHasIt))));
}

TEST_P(NamesInAnyScript, LettersTheStandInHasLookAsInTheFixedTexts) {
  QLineEdit& field = FieldUnderTest();
  EXPECT_EQ(QFontInfo(field.font()).family(), StandInFontFamily);
  EXPECT_EQ(field.font().pixelSize(), StandInFont(8).pixelSize());
  // The same Latin text drawn with the fixed texts' face, which merges in no other font.
  const QImage asName = Drawn(field, QStringLiteral("Click browse --> /home/user/photo.jpg"));
  const QFont name = field.font();
  field.setFont(StandInFont(8));
  const QImage asFixedText = Drawn(field, QStringLiteral("Click browse --> /home/user/photo.jpg"));
  field.setFont(name);
  EXPECT_EQ(asName, asFixedText);
}

INSTANTIATE_TEST_SUITE_P(Fields, NamesInAnyScript, ::testing::ValuesIn(Fields),
                         [](const ::testing::TestParamInfo<Field>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) name += *c == ' ' ? '_' : *c;
                           return name;
                         });

// The fixed texts draw Liberation Sans alone: their letters and sizes are the window's design.
TEST(FixedTexts, KeepTheStandInFaceWithoutOtherFonts) {
  TBinToHexForm converter;
  TExtractSrcForm extractor{Payload{}};
  for (QWidget* fixed : {static_cast<QWidget*>(converter.Label2), static_cast<QWidget*>(converter.BrowseSrcBtn),
                         static_cast<QWidget*>(converter.ProgressEdit), static_cast<QWidget*>(extractor.ExtractBtn)}) {
    EXPECT_TRUE(fixed->font().styleStrategy() & QFont::NoFontMerging) << fixed->metaObject()->className();
  }
}

}  // namespace
}  // namespace quarnel::test
