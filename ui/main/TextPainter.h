#pragma once
// Draws the window's one-line texts. A frame draws the same few texts again and again (labels, and
// numbers that change only now and then), and laying out a text is most of what drawing it costs, so
// the layouts of recent texts are kept.

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QString>

#include <cstdint>
#include <unordered_map>

class QPainter;

namespace quarnel {

class TextPainter {
 public:
  // Draws text in font and colour with the top-left corner of its box at (x, y); the box is the text's
  // advance width by the font's line height. Opaque: the box is filled with black first. Advances are
  // kept unrounded: at a device pixel ratio above 1 the face is unhinted and its advances fractional.
  void Draw(QPainter& painter, const QFont& font, int x, int y, const QString& text, const QColor& colour, bool opaque);
  // Draws label followed directly by value in decimal, exactly as Draw would draw the joined text. The
  // number is set digit by digit from kept layouts: the labels never change, the numbers often do.
  // Relies on the face having no kerning into or between digits; the tests check that it has none.
  void DrawLabelled(QPainter& painter, const QFont& font, int x, int y, const QString& label, std::int32_t value,
                    const QColor& colour, bool opaque);

 private:
  struct Layout;
  const Layout& LayoutOf(const QFont& font, const QString& text);

  struct Layout {
    QStaticText text;
    qreal advance = 0;
    int lineHeight = 0;
  };
  struct Key {
    QString text;
    int pixelSize;
    int hinting;  // a hinted and an unhinted face lay a text out differently
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return qHash(key.text) ^ static_cast<std::size_t>(key.pixelSize * 4 + key.hinting);
    }
  };

  // Bounded: a long continuous run shows ever new numbers.
  static constexpr std::size_t MaxLayouts = 256;
  std::unordered_map<Key, Layout, KeyHash> layouts_;
};

}  // namespace quarnel
