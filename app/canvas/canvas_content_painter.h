#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <vector>

#include "canvas/tile_reductions.h"

namespace quvrel {

class CanvasEditor;
struct CanvasGuides;

// The sheet drawn small as one image, for zooms at which its tiles are drawn a few pixels wide
// each (from kOverviewLevel on), where drawing thousands of tiny images one by one would hold the
// UI thread: made of the tiles' reduced copies of one level, brought up to date with the tiles
// that changed since it was last drawn, and drawn in one call.
class SheetOverview {
 public:
  static constexpr int kOverviewLevel = 4;
  // The image for `level`, up to date with the editor's tiles (null while there is no tile); the
  // tiles it cannot show yet, having no copies of their own, go to `leftOut`.
  const QImage& update(const CanvasEditor& editor, int level, std::vector<QPoint>& leftOut);
  // Tiles the image of `level` holds.
  int tilesShown(int level) const;

 private:
  struct Level {
    QSize grid;
    int tileSize = 0;
    QImage image;
    QHash<QPoint, qint64> shown;  // the reduced copy each place shows
  };
  // One per level drawn so far: zooming back and forth finds them made.
  std::array<Level, kTileLevels + 1> levels_;
};

// The level of reduction for a sheet drawn at `scale` device pixels per sheet pixel.
int mipLevelFor(double scale);

// Low filtering draws the tiles as they are; medium smooths them from their reduced copies.
enum class TileFilter { low, medium };
TileFilter tileFilterFor(double zoom);

// The middle layer of the canvas: the engine's tiles through the view transform, the lettering
// items over them, the onion skin, then the template when it lies over the drawing, and its
// centre's cross while it is placed. Tiles are drawn without anti-aliasing and with low filtering
// at zoom 1 and above, smoothed from their reduced copies below it (the tile itself where it has
// none). Repaints on canvasRevision; equal while it draws the same editor.
struct CanvasContentPainter {
  const CanvasEditor* editor = nullptr;
  SheetOverview* overview = nullptr;

  bool operator==(const CanvasContentPainter& other) const { return editor == other.editor; }
  void paint(QPainter& p, QSizeF size) const;
};

// The template over the drawing and the placing cross, in sheet pixels (the painter's transform
// is the view's).
void paintTemplateOver(QPainter& p, const CanvasGuides& guides, QSizeF sheet, double zoom);

// Where the tile (column, row) of side `tileSize` lands on the canvas, in canvas pixels.
QRectF tileRectOnCanvas(const CanvasEditor& editor, QPoint key, int tileSize);

}  // namespace quvrel
