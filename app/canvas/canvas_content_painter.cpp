/*
 * Paints the sheet through the editor's view transform: tiles first, then lettering, the previous
 * panel and the guide template. The paint method finds the tiles under the painted area and picks
 * a reduction level from the zoom and the pixel ratio of the device. At strong reductions it can
 * draw one joined image kept by SheetOverview, which copies in just the tiles that changed and
 * hands back those without a usable copy to be drawn one by one.
 */
#include "canvas/canvas_content_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "canvas/canvas_editor.h"
#include "canvas/guide_templates.h"
#include "canvas/sheet_backdrop_painter.h"
#include "kit/app_palette.h"

namespace quvrel {

// Counts the whole halvings that fit, rounding down so that the copy is not coarser than the
// screen needs: 0.3 gives 1, 0.25 gives 2, 0.01 stops at 6. Zero, negative and non-finite scales
// give 0.
int mipLevelFor(double scale) {
  if (!(scale > 0) || scale >= 1 || !std::isfinite(scale)) return 0;
  return std::clamp(int(std::floor(std::log2(1 / scale))), 0, 6);
}

TileFilter tileFilterFor(double zoom) { return effectiveZoom(zoom) >= 1 ? TileFilter::low : TileFilter::medium; }

namespace {

// A transparent image whose memory comes zeroed from the system: no fill to wait for.
QImage clearImage(int width, int height) {
  // Widened before multiplying, so that a large sheet does not overflow int.
  const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
  void* memory = bytes > 0 ? std::calloc(bytes, 1) : nullptr;
  if (!memory) return QImage();
  // QImage does not own memory passed in this way; the cleanup function frees it when the last
  // image sharing it goes.
  return QImage(static_cast<uchar*>(memory), width, height, width * 4, QImage::Format_ARGB32_Premultiplied,
                [](void* m) { std::free(m); }, memory);
}

}  // namespace

int SheetOverview::tilesShown(int level) const {
  return level >= 0 && level <= kTileLevels ? int(levels_[std::size_t(level)].shown.size()) : 0;
}

// Brings the joined image of one level up to date and returns it, or a null image when it cannot
// be used. Keys are appended to leftOut, which is not cleared here, so the caller starts with an
// empty list.
const QImage& SheetOverview::update(const CanvasEditor& editor, int level, std::vector<QPoint>& leftOut) {
  static const QImage none;
  const QHash<QPoint, QImage>& tiles = editor.canvasTileImages();
  const int tileSize = editor.canvasTileSize();
  if (level <= 0 || level > kTileLevels || tileSize <= 0 || (tileSize >> level) < 1 || tiles.isEmpty()) return none;
  const int side = tileSize >> level;
  const QSize sheet = editor.canvasSize();
  // Rounds up so that a partly filled last tile counts: 1000 pixels with tiles of 256 make 4
  // columns.
  const QSize grid((sheet.width() + tileSize - 1) / tileSize, (sheet.height() + tileSize - 1) / tileSize);
  Level& at = levels_[std::size_t(level)];
  // A new grid or tile size makes every copied place wrong, so the image and its record of tiles
  // start over together. A null image means that the allocation is tried again.
  if (grid != at.grid || tileSize != at.tileSize || at.image.isNull()) {
    at.grid = grid;
    at.tileSize = tileSize;
    at.image = clearImage(grid.width() * side, grid.height() * side);
    at.shown.clear();
  }
  if (at.image.isNull()) return none;
  const QHash<QPoint, TileReductions>& reduced = editor.canvasTileReductions();
  const auto copyRows = [&](QPoint key, const QImage* from) {
    for (int y = 0; y < side; ++y) {
      // scanLine copies the whole image first if another QImage still shares it, so a copy of the
      // result should not be kept until the next update.
      uchar* to = at.image.scanLine(key.y() * side + y) + std::size_t(key.x()) * side * 4;
      if (from)
        std::memcpy(to, from->constScanLine(y), std::size_t(side) * 4);
      else
        std::memset(to, 0, std::size_t(side) * 4);
    }
  };
  for (auto it = tiles.cbegin(); it != tiles.cend(); ++it) {
    const QPoint key = it.key();
    // A key outside the grid would write beyond the image.
    if (key.x() < 0 || key.y() < 0 || key.x() >= grid.width() || key.y() >= grid.height()) continue;
    const auto copies = reduced.constFind(key);
    const QImage* copy = copies == reduced.constEnd() ? nullptr : copies->at(*it, level);
    auto shown = at.shown.find(key);
    // The row copies assume exactly this size and four bytes per pixel in this format.
    if (!copy || copy->size() != QSize(side, side) || copy->format() != QImage::Format_ARGB32_Premultiplied) {
      // Not yet: the caller draws it by itself, over a place left clear.
      if (shown != at.shown.end()) {
        // Stale pixels must go, or they would show through the transparent parts of the tile drawn
        // on top.
        copyRows(key, nullptr);
        at.shown.erase(shown);
      }
      leftOut.push_back(key);
      continue;
    }
    // An equal cache key means that these pixels are already in place.
    if (shown != at.shown.end() && *shown == copy->cacheKey()) continue;
    copyRows(key, copy);
    at.shown.insert(key, copy->cacheKey());
  }
  // Clears the places of tiles that no longer exist. Their keys lie inside the grid, since a
  // change of grid empties the record.
  for (auto it = at.shown.begin(); it != at.shown.end();) {
    if (tiles.contains(it.key())) {
      ++it;
      continue;
    }
    copyRows(it.key(), nullptr);
    it = at.shown.erase(it);
  }
  return at.image;
}

QRectF tileRectOnCanvas(const CanvasEditor& editor, QPoint key, int tileSize) {
  const std::optional<ViewState>& view = editor.viewState();
  if (!view) return {};
  const std::optional<QTransform> t =
      viewTransformOf(std::vector<float>(view->transform.begin(), view->transform.end()));
  if (!t) return {};
  // Gives the upright bounding box, which is larger than the tile when the view is rotated.
  return t->mapRect(QRectF(key.x() * tileSize, key.y() * tileSize, tileSize, tileSize));
}

void CanvasContentPainter::paint(QPainter& p, QSizeF size) const {
  if (!editor) return;
  const std::optional<ViewState>& view = editor->viewState();
  if (!view) return;
  const std::optional<QTransform> t =
      viewTransformOf(std::vector<float>(view->transform.begin(), view->transform.end()));
  const QSize sheet = editor->canvasSize();
  const int tileSize = editor->canvasTileSize();
  if (!t || tileSize <= 0 || !t->isInvertible()) return;
  const double z = effectiveZoom(view->scale);

  // Only the tiles under the area being painted.
  const QRectF area = p.hasClipping() ? p.clipBoundingRect() : QRectF(QPointF(0, 0), size);
  // The painted area taken back to sheet pixels, as a bounding box: a rotated view may include a
  // few tiles too many, but misses none.
  const QRectF onSheet = t->inverted().mapRect(area).intersected(QRectF(0, 0, sheet.width(), sheet.height()));
  if (onSheet.isEmpty()) return;
  const int c0 = std::max(0, int(std::floor(onSheet.left() / tileSize)));
  const int r0 = std::max(0, int(std::floor(onSheet.top() / tileSize)));
  // May lie one past the last column when the edge falls on a tile border; the lookup then finds
  // no tile.
  const int c1 = int(std::floor(onSheet.right() / tileSize));
  const int r1 = int(std::floor(onSheet.bottom() / tileSize));

  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  // Counts device pixels: a zoom of 0.5 on a screen with ratio 2 gives 1, so full tiles are drawn.
  const int level = tileFilterFor(z) == TileFilter::medium ? mipLevelFor(z * dpr) : 0;
  const QHash<QPoint, QImage>& tiles = editor->canvasTileImages();
  const QHash<QPoint, TileReductions>& reduced = editor->canvasTileReductions();
  auto drawTile = [&](QPoint key, const QImage& image) {
    // In sheet pixels, so a reduced copy is stretched back over the whole place of its tile.
    const QRectF target(key.x() * tileSize, key.y() * tileSize, tileSize, tileSize);
    const auto copies = level > 0 ? reduced.constFind(key) : reduced.constEnd();
    const QImage* copy = copies == reduced.constEnd() ? nullptr : copies->at(image, level);
    if (copy)
      p.drawImage(target, *copy);
    else if (level > 0)
      p.drawImage(target, image);
    else
      p.drawImage(target.topLeft(), image);
  };

  p.save();
  // Combined with the painter's own transform; from here until restore, coordinates are sheet
  // pixels.
  p.setTransform(*t, true);
  // Smoothed edges would let the background show as seams between neighbouring tiles.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  std::vector<QPoint> leftOut;
  const QImage& whole =
      overview && level >= SheetOverview::kOverviewLevel ? overview->update(*editor, level, leftOut) : QImage();
  if (!whole.isNull()) {
    // Scaled back to sheet size: 4 tiles of 32 pixels at level 3 make 128, drawn 1024 wide.
    p.drawImage(QRectF(0, 0, qreal(whole.width()) * (1 << level), qreal(whole.height()) * (1 << level)), whole);
    // The list covers the whole sheet, so it is cut to the visible range here.
    for (const QPoint key : leftOut)
      if (key.x() >= c0 && key.x() <= c1 && key.y() >= r0 && key.y() <= r1) drawTile(key, tiles.value(key));
  } else {
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        auto it = tiles.constFind(QPoint(c, r));
        if (it != tiles.constEnd() && !it->isNull()) drawTile(it.key(), *it);
      }
  }
  editor->paintLetteringItems(p, onSheet);
  // The previous panel, stretched to the sheet whatever its own size, at one third.
  if (const QImage* onion = editor->onionSkin(); onion && !onion->isNull()) {
    p.setOpacity(1.0 / 3);
    p.drawImage(QRectF(0, 0, sheet.width(), sheet.height()), *onion);
    // Put back so that the template drawn next is not faded.
    p.setOpacity(1);
  }
  paintTemplateOver(p, editor->canvasGuides(), QSizeF(sheet), z);
  p.restore();
}

// Expects a painter already in sheet pixels. A template that lies beneath the drawing is not drawn
// here, but its cross still appears while it is being placed.
void paintTemplateOver(QPainter& p, const CanvasGuides& guides, QSizeF sheet, double zoom) {
  const GuideTemplate* entry = findGuideTemplate(guides.templateKey);
  if (!entry) return;
  const double z = effectiveZoom(zoom);
  if (!entry->beneathDrawing)
    drawGuideTemplate(p, *entry, sheet, guideTemplateColour(guides.templatePlacing),
                      templateLineWidth(sheet.width(), sheet.height(), z), guides.templatePosition,
                      guides.templateScale);
  if (!guides.templatePlacing) return;
  // The cross at the template's centre keeps its size on screen: 28 pixels across.
  const QPointF c(guides.templatePosition.x() * sheet.width(), guides.templatePosition.y() * sheet.height());
  // Divided by the zoom that the transform multiplies in again: at 0.5 the arm is 28 sheet pixels,
  // shown as 14. The pen width follows the same rule.
  const double o = 14 / z;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(AppPalette::current().accentStrong, 1.5 / z);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawLine(c - QPointF(o, 0), c + QPointF(o, 0));
  p.drawLine(c - QPointF(0, o), c + QPointF(0, o));
  p.drawEllipse(c, 0.45 * o, 0.45 * o);
  p.restore();
}

}  // namespace quvrel
