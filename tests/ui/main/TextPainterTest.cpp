#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/Fonts.h"
#include "ui/main/TextPainter.h"

namespace quarnel {
namespace {

// An image of 260 x 40 window pixels at ratio device pixels each, all blue.
QImage Blank(qreal ratio = 1) {
  QImage image(qRound(260 * ratio), qRound(40 * ratio), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor(0, 0, 255));
  return image;
}

// The reference: the text laid out afresh, baseline one ascent below the box's top (a fraction of a
// window pixel, which counts at ratio 1.5).
QImage Plain(const QFont& font, int x, int y, const QString& text, bool opaque, qreal ratio = 1) {
  QImage image = Blank(ratio);
  QPainter painter(&image);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  if (opaque) painter.fillRect(QRectF(x, y, metrics.horizontalAdvance(text), QFontMetrics(font).height()), Qt::black);
  painter.setPen(QColor(254, 255, 255));
  painter.drawText(QPointF(x, y + metrics.ascent()), text);
  return image;
}

TEST(TextPainter, DrawsExactlyWhatAFreshLayoutDrawsAndReusesLayouts) {
  TextPainter texts;
  for (int points : {8, 10, 14}) {
    const QFont font = StandInFont(points);
    for (const char* text : {"Total boards evaluated: 12345", "Waiting on player O", "GAME OVER", "Ties: 0"}) {
      for (bool opaque : {true, false}) {
        for (int round = 0; round < 2; ++round) {  // the second round draws from the kept layout
          QImage image = Blank();
          {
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
  const std::int32_t values[] = {0, 1, 7, 10, 42, 509, 1234567890, -3, -2147483647 - 1, 2147483647, 11111, 98760};
  const QFont font = StandInFont(8);
  for (const char* label : labels) {
    for (std::int32_t value : values) {
      for (bool opaque : {true, false}) {
        QImage image = Blank();
        {
          QPainter painter(&image);
          texts.DrawLabelled(painter, font, 3, 5, QString::fromLatin1(label), value, QColor(254, 255, 255), opaque);
        }
        EXPECT_EQ(image, Plain(font, 3, 5, QString::fromLatin1(label) + QString::number(value), opaque))
            << label << value << ", opaque " << opaque;
      }
    }
  }
}

TEST(TextPainter, AtRatiosAboveOneLabelAndNumberStillLookExactlyLikeTheJoinedText) {
  // There the face is unhinted and its advances fractional: the number starts where the label ends,
  // not at a whole window pixel, or a gap opens between them.
  for (qreal ratio : {1.25, 1.5, 2.0}) {
    TextPainter texts;
    const QFont font = StandInFont(8, ratio);
    for (const char* label : {"Total boards evaluated: ", "Max evaluated in 1 move: ", "Wins X: "}) {
      for (std::int32_t value : {0, 7, 1234567890, -2147483647 - 1}) {
        for (bool opaque : {true, false}) {
          QImage image = Blank(ratio);
          {
            QPainter painter(&image);
            texts.DrawLabelled(painter, font, 3, 5, QString::fromLatin1(label), value, QColor(254, 255, 255), opaque);
          }
          EXPECT_EQ(image, Plain(font, 3, 5, QString::fromLatin1(label) + QString::number(value), opaque, ratio))
              << label << value << " at ratio " << ratio << ", opaque " << opaque;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
