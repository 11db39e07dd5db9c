/*
 * Paints single-line texts from a cache of prepared layouts. Draw and DrawLabelled both get their
 * layouts through LayoutOf, which measures and prepares a text when it is not in the cache. Both
 * then fill the optional black box before drawing the glyphs, and leave the painter's font and pen
 * changed.
 */
#include "ui/main/TextPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstdio>

namespace quarnel {

const TextPainter::Layout& TextPainter::LayoutOf(const QFont& font, const QString& text) {
  // Family and weight are not in the key, so fonts given to one TextPainter must differ only in
  // pixel size or hinting.
  const Key key{text, font.pixelSize(), static_cast<int>(font.hintingPreference())};
  auto found = layouts_.find(key);
  if (found == layouts_.end()) {
    if (layouts_.size() >= MaxLayouts) layouts_.clear();
    Layout layout;
    layout.text.setText(text);
    layout.text.setTextFormat(Qt::PlainText);
    layout.text.setPerformanceHint(QStaticText::AggressiveCaching);
    layout.text.prepare(QTransform(), font);
    layout.advance = QFontMetricsF(font).horizontalAdvance(text);
    layout.lineHeight = QFontMetrics(font).height();
    found = layouts_.emplace(key, std::move(layout)).first;
  }
  return found->second;
}

void TextPainter::Draw(QPainter& painter, const QFont& font, int x, int y, const QString& text, const QColor& colour,
                       bool opaque) {
  const Layout& layout = LayoutOf(font, text);
  painter.setFont(font);
  if (opaque) painter.fillRect(QRectF(x, y, layout.advance, layout.lineHeight), Qt::black);
  painter.setPen(colour);
  painter.drawStaticText(x, y, layout.text);
}

void TextPainter::DrawLabelled(QPainter& painter, const QFont& font, int x, int y, const QString& label,
                               std::int32_t value, const QColor& colour, bool opaque) {
  // The longest value, -2147483648, takes 11 characters plus the terminator.
  char digits[16];
  const int count = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  const Layout* parts[17];
  qreal width = 0;
  parts[0] = &LayoutOf(font, label);
  width += parts[0]->advance;
  // A value of -12 gives three parts after the label: the minus sign, 1 and 2. Widths are summed
  // first because the box must be filled before any glyph is drawn.
  for (int i = 0; i < count; ++i) {
    parts[i + 1] = &LayoutOf(font, QString(QLatin1Char(digits[i])));
    width += parts[i + 1]->advance;
  }
  painter.setFont(font);
  if (opaque) painter.fillRect(QRectF(x, y, width, parts[0]->lineHeight), Qt::black);
  painter.setPen(colour);
  qreal at = x;
  for (int i = 0; i <= count; ++i) {
    painter.drawStaticText(QPointF(at, y), parts[i]->text);
    at += parts[i]->advance;
  }
}

}  // namespace quarnel
