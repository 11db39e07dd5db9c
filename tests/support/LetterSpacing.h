#pragma once
// Text drawn at a device pixel ratio, judged as a reader sees it: letters spaced as the face designs
// them, and no letter split by a blank column.

#include <QFont>
#include <QString>

#include <string>
#include <vector>

namespace quarnel::test {

// The pairs of neighbouring letters in the words of text whose blank gap, drawn with font at ratio,
// is more than 2 device pixels (a pixel of rounding at each letter's edge) away from ratio times the
// gap the face's design puts between them, each as "ws: 5 drawn, 1.5 designed". Words whole means
// none: a gap as wide as a space inside a word ("brow se") is several pixels off.
std::vector<std::string> UnevenPairs(const QFont& font, qreal ratio, const QString& text);

// The letters and digits of text that, drawn alone with font at ratio, have a column without ink
// between their leftmost and rightmost inked columns.
QString LettersWithGapColumns(const QFont& font, qreal ratio, const QString& text);

}  // namespace quarnel::test
