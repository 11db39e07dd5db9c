/*
 * Judges drawn text by the inked pixels of small images painted in memory. For spacing, a letter
 * is drawn alone and then with its neighbour, and the blank columns between their ink are compared
 * with the gap between the unhinted outlines, scaled by the ratio. For broken letters, one letter
 * is drawn alone and searched for a blank column inside it. Both checks use the same drawing
 * routine and ink threshold, and nothing is kept between calls.
 */
#include "tests/support/LetterSpacing.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <cmath>
#include <cstdio>

namespace quarnel::test {

namespace {

// text drawn in white on black at ratio, its baseline 20 window pixels down, 4 in.
QImage Drawn(const QFont& font, qreal ratio, const QString& text) {
  QImage image(qCeil(80 * ratio), qCeil(32 * ratio), QImage::Format_RGB32);
  // Set before the painter starts, so that the font size and the text position count in window
  // pixels.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QPointF(4, 20), text);
  return image;
}

bool Inked(const QImage& image, int x, int y) { return qRed(image.pixel(x, y)) > 127; }

// The device pixels between the ink of a, drawn alone, and the ink that b adds after it; false when
// b adds none.
bool DrawnGap(const QFont& font, qreal ratio, QChar a, QChar b, int& gap) {
  const QImage first = Drawn(font, ratio, QString(a));
  const QImage both = Drawn(font, ratio, QString(a) + b);
  int rightOfA = -1, leftOfB = both.width();
  for (int y = 0; y < both.height(); ++y) {
    for (int x = 0; x < both.width(); ++x) {
      if (Inked(first, x, y)) rightOfA = std::max(rightOfA, x);
      // Ink that the drawing of a alone lacks is taken as b's.
      if (Inked(both, x, y) && !Inked(first, x, y)) leftOfB = std::min(leftOfB, x);
    }
  }
  if (rightOfA < 0 || leftOfB == both.width()) return false;
  // With a ending in column 9 and b starting in column 12, the gap is 12 - 9 - 1 = 2; overlapping
  // letters give a negative one.
  gap = leftOfB - rightOfA - 1;
  return true;
}

// The gap, in window pixels, between the outlines of a and b as the face places them at font's pixel
// size without hinting.
qreal DesignedGap(const QFont& font, QChar a, QChar b) {
  QFont design = font;
  design.setHintingPreference(QFont::PreferNoHinting);
  QTextLayout layout(QString(a) + b, design);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QGlyphRun run = layout.glyphRuns().value(0);
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> at = run.positions();
  if (glyphs.size() != 2) return 0;
  const QRawFont face = run.rawFont();
  return at[1].x() + face.pathForGlyph(glyphs[1]).boundingRect().left() -
         (at[0].x() + face.pathForGlyph(glyphs[0]).boundingRect().right());
}

}  // namespace

std::vector<std::string> UnevenPairs(const QFont& font, qreal ratio, const QString& text) {
  QSet<QString> seen;
  std::vector<std::string> uneven;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    for (int i = 0; i + 1 < word.size(); ++i) {
      const QString pair = word.mid(i, 2);
      if (seen.contains(pair)) continue;
      seen.insert(pair);
      int drawn = 0;
      if (!DrawnGap(font, ratio, pair[0], pair[1], drawn)) continue;
      const qreal designed = ratio * DesignedGap(font, pair[0], pair[1]);
      // A designed gap of 1 window pixel at ratio 1.5 is 1.5 device pixels: 5 drawn is 3.5 off and
      // reported, 3 drawn is 1.5 off and passes.
      if (std::abs(drawn - designed) > 2.0) {
        char line[80];
        std::snprintf(line, sizeof line, ": %d drawn, %.1f designed", drawn, designed);
        uneven.push_back(pair.toStdString() + line);
      }
    }
  }
  return uneven;
}

QString LettersWithGapColumns(const QFont& font, qreal ratio, const QString& text) {
  QString split;
  for (QChar c : text) {
    if (!c.isLetterOrNumber() || split.contains(c)) continue;
    const QImage image = Drawn(font, ratio, QString(c));
    int first = -1, last = -1;
    std::vector<bool> inked(image.width());
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0; y < image.height() && !inked[x]; ++y) inked[x] = Inked(image, x, y);
      if (inked[x]) {
        if (first < 0) first = x;
        last = x;
      }
    }
    // Without ink, first is still -1 and the loop never runs. With ink in columns 4, 5 and 8,
    // column 6 is blank and the letter is listed.
    for (int x = first; x >= 0 && x <= last; ++x) {
      if (!inked[x]) {
        split += c;
        break;
      }
    }
  }
  return split;
}

}  // namespace quarnel::test
