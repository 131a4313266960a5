#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace quvrel {

// One pen stroke of a glyph: its nib width and its points, in em (1 is the glyph box's height;
// origin at its top-left corner, y downwards). A stroke may hold a single point.
struct HandStroke {
  double width = 0;
  QList<QPointF> points;
  bool operator==(const HandStroke&) const = default;
};

// The four guide heights of the glyph box, top to bottom, in em; the third is the baseline.
struct HandFontMetrics {
  double ascender = 0.1;
  double xHeight = 0.38;
  double baseline = 0.76;
  double descender = 0.96;
  bool operator==(const HandFontMetrics&) const = default;
};

// How a fitted glyph is placed in a box: pixels = point × scale + offset.
struct GlyphFit {
  double scale = 0;
  QPointF offset;
};
// The fit of the strokes in a box of the given size (thumbnail mode); none without any point.
std::optional<GlyphFit> glyphThumbnailFit(const QList<HandStroke>& strokes, const HandFontMetrics& metrics, QSizeF box);
// The pixel width of a nib on a pad of the given height.
inline double nibPixels(double nib, double padHeight) { return nib * padHeight; }

// Draws one glyph: on the pad, with the guides and a faint template letter behind the strokes,
// em scaled by the box height; or as a thumbnail, fitted and centred in the box. Strokes have
// round caps and joins; a one-point stroke is a disc of the nib's diameter.
struct GlyphPainter {
  std::shared_ptr<const QList<HandStroke>> strokes;
  QColor inkColour;
  HandFontMetrics metrics;
  bool showGuides = false;
  QString referenceLetter;
  bool fitToBox = false;
  // Guide colours (the pad's theme), and the template letter's.
  QColor lineColour, lineStrongColour, mutedColour;

  // Repaint when the stroke list is another one or has another length, or a look input differs.
  bool operator==(const GlyphPainter& other) const;
  void paint(QPainter& painter, QSizeF size) const;
};

// The strokes drawn with k pixels to the em (shared by both modes and the stroke in progress).
void paintHandStrokes(QPainter& painter, const QList<HandStroke>& strokes, const QColor& ink, double k);

}  // namespace quvrel
