/*
 * Holds TextPainter to pixel-for-pixel equality with text drawn directly by QPainter. Plain
 * renders the reference, and the tests draw the same text at the same place on an equal blue image
 * and compare the two. One test repeats whole strings; the other passes label and number
 * separately and compares with the joined string.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/Fonts.h"
#include "ui/main/TextPainter.h"

namespace quarnel {
namespace {

// The reference: the text laid out afresh, baseline one ascent below the box's top.
QImage Plain(const QFont& font, int x, int y, const QString& text, bool opaque) {
  QImage image(260, 40, QImage::Format_RGB32);
  // Blue differs from the black box, so a box that is missing or of the wrong size changes the
  // comparison.
  image.fill(QColor(0, 0, 255));
  QPainter painter(&image);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  // Filled before the text, which it would otherwise cover; it spans the text's advance and the
  // font's full height.
  if (opaque) painter.fillRect(x, y, metrics.horizontalAdvance(text), metrics.height(), Qt::black);
  painter.setPen(QColor(254, 255, 255));
  painter.drawText(x, y + metrics.ascent(), text);
  return image;
}

TEST(TextPainter, DrawsExactlyWhatAFreshLayoutDrawsAndReusesLayouts) {
  // Shared by all cases, so a layout kept for one font or text and wrongly used for another would
  // show.
  TextPainter texts;
  for (int points : {8, 10, 14}) {
    const QFont font = StandInFont(points);
    for (const char* text : {"Total boards evaluated: 12345", "Waiting on player O", "GAME OVER", "Ties: 0"}) {
      for (bool opaque : {true, false}) {
        for (int round = 0; round < 2; ++round) {  // the second round draws from the kept layout
          QImage image(260, 40, QImage::Format_RGB32);
          image.fill(QColor(0, 0, 255));
          {
            // The inner scope ends the painter before the image is compared.
            QPainter painter(&image);
            texts.Draw(painter, font, 3, 5, QString::fromLatin1(text), QColor(254, 255, 255), opaque);
          }
          EXPECT_EQ(image, Plain(font, 3, 5, QString::fromLatin1(text), opaque))
              << text << " at " << points << " pt, opaque " << opaque << ", round " << round;
        }
      }
    }
  }
}

TEST(TextPainter, LabelAndNumberSetApartLookExactlyLikeTheJoinedText) {
  TextPainter texts;
  const char* labels[] = {"Total boards evaluated: ",
                          "Max evaluated in 1 move: ",
                          "Boards evaluated current move: ",
                          "Games Played: ",
                          "Wins X: ",
                          "Wins O: ",
                          "Ties: ",
                          "Frames Drawn: "};
  // The smallest 32-bit value is written as a difference because 2147483648 does not fit a 32-bit
  // int before negation.
  const std::int32_t values[] = {0, 1, 7, 10, 42, 509, 1234567890, -3, -2147483647 - 1, 2147483647, 11111, 98760};
  const QFont font = StandInFont(8);
  for (const char* label : labels) {
    for (std::int32_t value : values) {
      for (bool opaque : {true, false}) {
        QImage image(260, 40, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        {
          QPainter painter(&image);
          texts.DrawLabelled(painter, font, 3, 5, QString::fromLatin1(label), value, QColor(254, 255, 255), opaque);
        }
        // For "Ties: " and -3 the reference draws "Ties: -3" in one piece.
        EXPECT_EQ(image, Plain(font, 3, 5, QString::fromLatin1(label) + QString::number(value), opaque))
            << label << value << ", opaque " << opaque;
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
