/*
 * Draws a glyph's strokes, either on a pad with guides and a faint reference letter, or fitted
 * into a small box. Strokes are kept in em and turned into pixels by one factor: the box height on
 * the pad, or the scale from glyphThumbnailFit in a thumbnail. Both modes end in paintHandStrokes,
 * so a glyph has the same dots, caps and joins in each. The painter's state is saved and restored
 * around the drawing.
 */
#include "lettering/handfont/glyph_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>

namespace quvrel {

std::optional<GlyphFit> glyphThumbnailFit(const QList<HandStroke>& strokes, const HandFontMetrics& metrics, QSizeF box) {
  // The range starts inverted, from plus to minus infinity, so without any point minX stays above
  // maxX and the test below catches it.
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
  for (const HandStroke& s : strokes)
    for (const QPointF& p : s.points) {
      minX = std::min(minX, p.x() - s.width / 2);
      maxX = std::max(maxX, p.x() + s.width / 2);
    }
  if (minX > maxX) return std::nullopt;
  const double top = metrics.ascender;
  // The height comes from the metrics, not from the ink, so a comma stays low and small in its
  // box. The floor of 0.2 prevents a division by zero when the two guides meet.
  const double fh = std::max(metrics.descender - metrics.ascender, 0.2);
  const double gw = std::max(maxX - minX, 0.12);
  // A glyph narrower than the least width sits in the middle of it.
  minX -= (gw - (maxX - minX)) / 2;
  // The tighter direction decides, leaving 8% of the height or 12% of the width free. With the
  // default metrics a 36 × 34 box and a narrow glyph give 0.92 * 34 / 0.86, about 36.4 pixels to
  // the em.
  const double k = std::min(0.92 * box.height() / fh, 0.88 * box.width() / gw);
  return GlyphFit{k, QPointF((box.width() - gw * k) / 2 - minX * k, (box.height() - fh * k) / 2 - top * k)};
}

// Leaves its own pen and brush set on the painter; a caller that needs the earlier ones must save
// and restore them.
void paintHandStrokes(QPainter& p, const QList<HandStroke>& strokes, const QColor& ink, double k) {
  for (const HandStroke& s : strokes) {
    if (s.points.isEmpty()) continue;
    const double width = s.width * k;
    // Points all in one place make no line to stroke: they are a dot too.
    const bool dot = std::all_of(s.points.begin(), s.points.end(), [&](const QPointF& p) { return p == s.points.first(); });
    if (dot) {
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawEllipse(s.points.first() * k, width / 2, width / 2);
      continue;
    }
    QPainterPath path(s.points.first() * k);
    for (qsizetype i = 1; i < s.points.size(); ++i) path.lineTo(s.points[i] * k);
    p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
}

bool GlyphPainter::operator==(const GlyphPainter& o) const {
  const qsizetype n = strokes ? strokes->size() : -1, on = o.strokes ? o.strokes->size() : -1;
  return fitToBox == o.fitToBox && strokes == o.strokes && n == on && inkColour == o.inkColour &&
         referenceLetter == o.referenceLetter && metrics == o.metrics && lineColour == o.lineColour &&
         lineStrongColour == o.lineStrongColour && mutedColour == o.mutedColour;
}

void GlyphPainter::paint(QPainter& p, QSizeF size) const {
  const QList<HandStroke> none;
  // A missing list is drawn as an empty one. The reference may point at `none`, which therefore
  // has to live until the end of the method.
  const QList<HandStroke>& list = strokes ? *strokes : none;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (fitToBox) {
    if (const std::optional<GlyphFit> fit = glyphThumbnailFit(list, metrics, size)) {
      // The offset is in pixels and is applied before the scaled points, as GlyphFit defines it.
      p.translate(fit->offset);
      paintHandStrokes(p, list, inkColour, fit->scale);
    }
    p.restore();
    return;
  }
  const double w = size.width(), h = size.height();
  if (showGuides) {
    const double lines[] = {metrics.ascender, metrics.xHeight, metrics.baseline, metrics.descender};
    for (int i = 0; i < 4; ++i) {
      const bool base = i == 2;
      p.setPen(QPen(base ? lineStrongColour : lineColour, base ? 1.4 : 1));
      p.drawLine(QPointF(0, lines[i] * h), QPointF(w, lines[i] * h));
    }
    if (!referenceLetter.isEmpty()) {
      QFont font = p.font();
      // With the default metrics and a height of 200 this is 0.86 * 200 * 0.72, rounded to 124.
      // The minimum of 1 is there because Qt refuses a pixel size of zero.
      font.setPixelSize(std::max(1, int(std::lround((metrics.descender - metrics.ascender) * h * 0.72))));
      const QFontMetricsF fm(font);
      const QSizeF text(fm.horizontalAdvance(referenceLetter), fm.height());
      QColor muted = mutedColour;
      muted.setAlphaF(0.22f);
      p.setFont(font);
      p.setPen(muted);
      const QPointF topLeft((w - text.width()) / 2, metrics.baseline * h - 0.78 * text.height());
      // drawText expects the text's baseline, so the ascent is added to the top edge.
      p.drawText(QPointF(topLeft.x(), topLeft.y() + fm.ascent()), referenceLetter);
    }
  }
  // The scale is the height that padPoint divides by, so the ink lands under the pointer.
  paintHandStrokes(p, list, inkColour, h);
  p.restore();
}

}  // namespace quvrel
