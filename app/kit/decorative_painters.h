#pragma once

#include <QColor>
#include <QLineF>
#include <QSizeF>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace quvrel {

// The small painters of the drawn-paper look. Each draws on its whole area; operator== is its
// repaint test and compares only the fields that change the picture.

// Dash intervals [start, end] along a length: dashes of `on` every on + off, the last cut at the end.
std::vector<std::pair<double, double>> dashIntervals(double length, double on, double off);

struct DashedRuleLinePainter {
  bool operator==(const DashedRuleLinePainter&) const { return true; }
  void paint(QPainter& painter, QSizeF size) const;
};

struct DashedFramePainter {
  QColor colour;
  double radius = 0;
  bool operator==(const DashedFramePainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

struct DashedTilePainter {
  QColor stroke;
  std::optional<QColor> fill;
  double radius = 0;
  bool operator==(const DashedTilePainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

std::vector<QLineF> cropMarkLines(QSizeF size, double gap, double length);
struct CropMarksPainter {
  double gap = 5;
  double length = 11;
  QColor colour;
  bool operator==(const CropMarksPainter& o) const { return colour == o.colour; }
  void paint(QPainter& painter, QSizeF size) const;
};

std::vector<QLineF> rulerStripTicks(QSizeF size);
struct RulerStripPainter {
  QColor colour;
  bool operator==(const RulerStripPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

struct HalftoneDot {
  QPointF centre;
  int band;  // 0..7: size and alpha grow with the band
};
std::vector<HalftoneDot> halftoneDots(QSizeF size, double spacing, bool fade);
struct HalftonePainter {
  QColor colour;
  double spacing = 4;
  double dotRadius = 0.8;
  bool fade = false;
  bool operator==(const HalftonePainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

struct GridLine {
  QLineF line;
  bool major;  // every fifth line, in the full colour
};
std::vector<GridLine> gridLines(QSizeF size, double spacing);
struct GridLinesPainter {
  QColor colour;
  double spacing = 10;
  bool operator==(const GridLinesPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

std::vector<QPointF> dotGridCentres(QSizeF size);
struct DotGridPainter {
  bool operator==(const DotGridPainter&) const { return true; }
  void paint(QPainter& painter, QSizeF size) const;
};

std::vector<QLineF> dimensionLines(QSizeF size);
struct DimensionLinePainter {
  QColor colour;
  bool operator==(const DimensionLinePainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

struct CornerTrianglePainter {
  QColor colour;
  bool operator==(const CornerTrianglePainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

}  // namespace quvrel
