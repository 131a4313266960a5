#include "canvas/sheet_backdrop_painter.h"

#include <QCache>
#include <QPainterPath>

#include <cmath>

#include "canvas/canvas_editor.h"
#include "canvas/guide_templates.h"
#include "kit/app_palette.h"
#include "kit/box_decoration.h"
#include "kit/theme.h"

namespace quvrel {

std::array<double, 16> viewMatrix(const std::vector<float>& t) {
  if (t.size() < 6) return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  return {t[0], t[1], 0, 0, t[2], t[3], 0, 0, 0, 0, 1, 0, t[4], t[5], 0, 1};
}

std::optional<QTransform> viewTransformOf(const std::vector<float>& t) {
  if (t.size() < 6) return std::nullopt;
  const std::array<double, 16> m = viewMatrix(t);
  return QTransform(m[0], m[1], m[4], m[5], m[12], m[13]);
}

double effectiveZoom(double zoom) { return zoom > 0 && std::isfinite(zoom) ? zoom : 1.0; }

std::vector<float> dotGridPoints(QSizeF size) {
  const int columns = size.width() > 0 ? int(std::ceil(size.width() / 22)) : 0;
  const int rows = size.height() > 0 ? int(std::ceil(size.height() / 22)) : 0;
  std::vector<float> points;
  points.reserve(std::size_t(columns) * rows * 2);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      points.push_back(float(22 * i + 11));
      points.push_back(float(22 * j + 11));
    }
  return points;
}

SheetBackdropPainter SheetBackdropPainter::of(const CanvasEditor& editor) {
  SheetBackdropPainter b;
  const QSize sheet = editor.canvasSize();
  b.sheetWidth = sheet.width();
  b.sheetHeight = sheet.height();
  if (const std::optional<ViewState>& view = editor.viewState()) {
    b.viewTransform = std::vector<float>(view->transform.begin(), view->transform.end());
    b.zoom = view->scale;
  }
  const CanvasGuides guides = editor.canvasGuides();
  if (findGuideTemplate(guides.templateKey)) {
    b.templateKey = guides.templateKey;
    b.templatePosition = guides.templatePosition;
    b.templateScale = guides.templateScale;
    b.templatePlacing = guides.templatePlacing;
  }
  return b;
}

QColor guideTemplateColour(bool placing) {
  return placing ? AppPalette::current().accentStrong : QColor::fromRgba(TemplatePreviewPainter::kLineColour);
}

namespace {

// The dot grid of an area as a transparent image with the dots on it, the last one kept.
QImage dotGridImage(QSizeF size, double dpr, const QColor& colour) {
  static QImage kept;
  static QSizeF keptSize;
  static double keptDpr = 0;
  static QRgb keptColour = 0;
  if (!kept.isNull() && keptSize == size && keptDpr == dpr && keptColour == colour.rgba()) return kept;
  QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  const std::vector<float> dots = dotGridPoints(size);
  if (!dots.empty()) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    std::vector<QPointF> points(dots.size() / 2);
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = QPointF(dots[2 * i], dots[2 * i + 1]);
    p.drawPoints(points.data(), int(points.size()));
  }
  kept = image;
  keptSize = size;
  keptDpr = dpr;
  keptColour = colour.rgba();
  return kept;
}

// A blurred square whose corners and edge profiles make any blurred rectangle of at least its
// size: the corners are drawn as they are and the edges stretched from the middle row and column.
struct ShadowNinePatch {
  QImage image;
  double pad = 0;   // from the image's edge to the square's edge, logical pixels
  double half = 0;  // half the square's side
};

const ShadowNinePatch& ninePatchFor(double sigma, const QColor& colour, double dpr) {
  static QCache<QString, ShadowNinePatch> cache(32);
  const QString key = QStringLiteral("%1/%2/%3").arg(sigma).arg(colour.rgba()).arg(dpr);
  if (ShadowNinePatch* hit = cache.object(key)) return *hit;
  auto* patch = new ShadowNinePatch;
  patch->half = std::ceil(3 * sigma) + 1;
  QPainterPath square;
  square.addRect(QRectF(0, 0, 2 * patch->half, 2 * patch->half));
  QPointF origin;
  patch->image = blurredShape(square, sigma * dpr, colour, dpr, &origin);
  patch->pad = -origin.x();
  cache.insert(key, patch);
  return *cache.object(key);
}

void paintShadowPieces(QPainter& p, const QRectF& r, double sigma, const QColor& colour);

}  // namespace

void paintRectShadow(QPainter& p, const QRectF& rect, double offset, double sigma, const QColor& colour) {
  QRectF r = rect.translated(0, offset);
  p.save();
  if (p.transform().type() <= QTransform::TxTranslate) {
    // Upright: on whole pixels, so that the pieces drawn as they are and the stretched ones meet
    // without a seam.
    r = p.transform().mapRect(r);
    r = QRectF(QPointF(std::round(r.left()), std::round(r.top())), QPointF(std::round(r.right()), std::round(r.bottom())));
    p.resetTransform();
  }
  paintShadowPieces(p, r, sigma, colour);
  p.restore();
}

namespace {

void paintShadowPieces(QPainter& p, const QRectF& r, double sigma, const QColor& colour) {
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const ShadowNinePatch& n = ninePatchFor(sigma, colour, dpr);
  const double m = n.half, pad = n.pad;
  if (r.width() < 2 * m || r.height() < 2 * m) {
    // Too small for the pieces: blur the rectangle itself (a small image).
    QPainterPath path;
    path.addRect(r);
    QPointF origin;
    const QImage image = blurredShape(path, sigma * dpr, colour, dpr, &origin);
    p.drawImage(origin, image);
    return;
  }
  // Source pieces, in the image's device pixels.
  const double s = dpr;
  const double outer = pad + m;  // the corner piece reaches from the edge to the square's middle
  const QRectF srcTL(0, 0, outer * s, outer * s);
  const double w = n.image.width(), h = n.image.height();
  const QRectF srcTR(w - outer * s, 0, outer * s, outer * s);
  const QRectF srcBL(0, h - outer * s, outer * s, outer * s);
  const QRectF srcBR(w - outer * s, h - outer * s, outer * s, outer * s);
  const double mid = outer * s;
  const QRectF srcTop(mid - 0.5, 0, 1, outer * s), srcBottom(mid - 0.5, h - outer * s, 1, outer * s);
  const QRectF srcLeft(0, mid - 0.5, outer * s, 1), srcRight(w - outer * s, mid - 0.5, outer * s, 1);

  const double x0 = r.left() - pad, y0 = r.top() - pad;
  const double ix0 = r.left() + m, iy0 = r.top() + m, ix1 = r.right() - m, iy1 = r.bottom() - m;
  p.drawImage(QRectF(x0, y0, outer, outer), n.image, srcTL);
  p.drawImage(QRectF(ix1, y0, outer, outer), n.image, srcTR);
  p.drawImage(QRectF(x0, iy1, outer, outer), n.image, srcBL);
  p.drawImage(QRectF(ix1, iy1, outer, outer), n.image, srcBR);
  if (ix1 > ix0) {
    p.drawImage(QRectF(ix0, y0, ix1 - ix0, outer), n.image, srcTop);
    p.drawImage(QRectF(ix0, iy1, ix1 - ix0, outer), n.image, srcBottom);
  }
  if (iy1 > iy0) {
    p.drawImage(QRectF(x0, iy0, outer, iy1 - iy0), n.image, srcLeft);
    p.drawImage(QRectF(ix1, iy0, outer, iy1 - iy0), n.image, srcRight);
  }
  // The middle lies under the opaque sheet and is left out.
}

}  // namespace

void SheetBackdropPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& palette = AppPalette::current();
  p.save();
  p.fillRect(QRectF(QPointF(0, 0), size), palette.sunken);
  // The dots, drawn once for the size in one call and kept: the desk does not move.

  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  p.drawImage(QPointF(0, 0), dotGridImage(size, dpr, withAlpha(palette.ink, 0.07)));

  const std::optional<QTransform> t = viewTransform ? viewTransformOf(*viewTransform) : std::nullopt;
  if (!t) {
    p.restore();
    return;
  }
  const double z = effectiveZoom(zoom);
  // The shadows are drawn in screen pixels over a frame that turns and mirrors with the sheet but
  // does not scale: offsets of 10/z and 2/z sheet pixels and blurs of 15/z and 3/z are 10, 2, 15
  // and 3 pixels there, at every zoom.
  const QTransform frame = QTransform::fromScale(1 / z, 1 / z) * *t;
  const QRectF onScreen(0, 0, sheetWidth * z, sheetHeight * z);
  p.setPen(Qt::NoPen);
  p.setTransform(frame, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  paintRectShadow(p, onScreen, 10, 15, overlayLineColor());
  paintRectShadow(p, onScreen, 2, 3, overlayInkColor());
  // An upright sheet keeps crisp edges, on the same pixels as its tiles.
  const bool upright = t->m12() == 0 && t->m21() == 0;
  p.setRenderHint(QPainter::Antialiasing, !upright);
  p.fillRect(onScreen, QColor(0xFF, 0xFF, 0xFF));
  p.restore();
  const GuideTemplate* entry = findGuideTemplate(templateKey);
  if (entry && entry->beneathDrawing) {
    p.save();
    p.setTransform(*t, true);
    drawGuideTemplate(p, *entry, QSizeF(sheetWidth, sheetHeight), guideTemplateColour(templatePlacing),
                      templateLineWidth(sheetWidth, sheetHeight, z), templatePosition, templateScale);
    p.restore();
  }
}

}  // namespace quvrel
