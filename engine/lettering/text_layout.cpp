/*
 * Sets a text as one line centred in its area, in the item's own style alone. Glyph outlines and
 * metrics are taken at a fixed reference size, and a single scale brings both to the item's size,
 * so the outline and the measured box agree.
 */
#include "lettering/text_layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "lettering/lettering_items.h"

namespace quvrel::engine {

namespace {

// Glyphs are taken at this pixel size and scaled to the item's: outlines of any size come out
// alike, without the hinting of small sizes.
constexpr double kReferenceSize = 100.0;

// The item's size is deliberately not set here; it enters only through the scale in layout.
QFont letteringFont(const LetteringItem& item) {
  QFont font(QString::fromStdString(item.font.empty() ? std::string(kDefaultLetteringFont) : item.font));
  font.setPixelSize(int(kReferenceSize));
  font.setBold(item.bold);
  font.setItalic(item.italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
  return font;
}

// The width an area leaves to a line of `height` centred in it.
double widthFor(const TextArea& area, double height) {
  if (!area.oval) return area.box.width();
  const double h = area.box.height();
  // Covers an empty box and a line as tall as the ellipse, which would otherwise divide by zero or
  // take the root of a negative number. For a box 200 wide and 100 high, a line of height 60 gets
  // 200 * 0.8 = 160.
  if (h <= 0 || height >= h) return 0;
  return area.box.width() * std::sqrt(1 - (height / h) * (height / h));
}

}  // namespace

TextLayout CentredLineLayouter::layout(const ItemState& state, const QString& text, const TextArea& area) const {
  const LetteringItem& item = state.item;
  TextLayout out;
  const QPointF centre = area.box.center();
  out.lines = QRectF(centre, QSizeF(0, 0));
  QString line = text;
  line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QChar(0x2029), QLatin1Char(' '));
  if (item.uppercase) line = line.toUpper();
  const double size = std::isfinite(item.fontSize) && item.fontSize > 0 ? item.fontSize : 0;
  // Blank text or an unusable size returns no runs, an empty box at the centre and `fits` still
  // true.
  if (line.trimmed().isEmpty() || size <= 0) return out;

  const QFont font = letteringFont(item);
  const QFontMetricsF metrics(font);
  QPainterPath glyphs;
  glyphs.addText(0, 0, font, line);
  const double scale = size / kReferenceSize;
  const double width = metrics.horizontalAdvance(line) * scale;
  const double ascent = metrics.ascent() * scale;
  const double descent = metrics.descent() * scale;
  // Centres the line's box rather than the baseline: with centre 50, ascent 16 and descent 4 the
  // baseline is 56 and the box runs from 40 to 60.
  const double baseline = centre.y() + (ascent - descent) / 2;
  QTransform place;
  // Points are scaled first and moved afterwards, although the calls read the other way round;
  // swapping them would scale the offset too.
  place.translate(centre.x() - width / 2, baseline);
  place.scale(scale, scale);
  glyphs = place.map(glyphs);
  // Overlapping contours stay filled instead of cancelling each other out.
  glyphs.setFillRule(Qt::WindingFill);

  out.lines = QRectF(centre.x() - width / 2, baseline - ascent, width, ascent + descent);
  out.fits = width <= widthFor(area, ascent + descent) + 1e-6 && ascent + descent <= area.box.height() + 1e-6;
  out.runs.push_back({glyphs, static_cast<std::uint32_t>(item.textColour)});
  return out;
}

const TextLayouter& defaultTextLayouter() {
  static const CentredLineLayouter layouter;
  return layouter;
}

}  // namespace quvrel::engine
