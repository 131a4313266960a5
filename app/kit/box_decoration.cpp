/*
 * Turns a box description into painted shadows, fill, gradient and border. paintBoxDecoration()
 * builds one outline with boxPath() and stacks the layers from the shadows up. A blurred shadow is
 * rendered once by blurredShape() and kept in a shared cache, so repeated paints of an unchanged
 * box only draw an image. shadowExtent() predicts how far that image reaches, so its formula and
 * the padding in blurredShape() must change together.
 */
#include "kit/box_decoration.h"

#include <QBuffer>
#include <QCache>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace quvrel {

namespace {

// A blur of 10 gives a sigma of about 6.27; zero stays zero, without the added half.
double sigmaOf(double blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }

// One horizontal then vertical box-blur pass over an 8-bit alpha image.
void boxBlurPass(std::vector<uint8_t>& a, int w, int h, int r) {
  // A radius below 1 leaves the image as it is. Otherwise w and h must be at least 1, since the
  // edge pixels are repeated for samples outside.
  if (r < 1) return;
  std::vector<uint8_t> tmp(a.size());
  const int span = 2 * r + 1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = a.data() + size_t(y) * w;
    // The sum starts as the window around x = 0, then each step adds the pixel entering on the
    // right and drops the one leaving on the left, so the cost per pixel does not grow with r.
    int sum = 0;
    for (int x = -r; x <= r; ++x) sum += row[std::clamp(x, 0, w - 1)];
    for (int x = 0; x < w; ++x) {
      tmp[size_t(y) * w + x] = uint8_t(sum / span);
      sum += row[std::min(x + r + 1, w - 1)] - row[std::max(x - r, 0)];
    }
  }
  // The vertical pass walks the rows in memory order with one running sum per column: a panel's
  // shadow is large, and a column at a time would read it across the whole image for each pixel.
  std::vector<int> sums(size_t(w), 0);
  // Fills the sums for row 0, counting the top row again for each row above the image. Reading
  // from tmp while writing to a keeps finished rows out of later sums.
  for (int y = -r; y <= r; ++y) {
    const uint8_t* row = tmp.data() + size_t(std::clamp(y, 0, h - 1)) * w;
    for (int x = 0; x < w; ++x) sums[size_t(x)] += row[x];
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* out = a.data() + size_t(y) * w;
    const uint8_t* entering = tmp.data() + size_t(std::min(y + r + 1, h - 1)) * w;
    const uint8_t* leaving = tmp.data() + size_t(std::max(y - r, 0)) * w;
    for (int x = 0; x < w; ++x) {
      out[x] = uint8_t(sums[size_t(x)] / span);
      sums[size_t(x)] += entering[x] - leaving[x];
    }
  }
}

QByteArray shadowKey(const QPainterPath& path, const Shadow& s, double dpr) {
  QByteArray key;
  QDataStream out(&key, QIODevice::WriteOnly);
  // The offset is left out because it is applied only when drawing, so shadows differing in
  // nothing else share an image. The path holds its coordinates, so a box painted at another
  // position gets its own entry.
  out << path << s.blur << s.spread << s.colour.rgba() << dpr;
  return key;
}

struct CachedShadow {
  QImage image;
  QPointF origin;
};

QCache<QByteArray, CachedShadow>& shadowCache() {
  // The limit is in bytes because each entry is inserted with its image's byte size as its cost.
  static QCache<QByteArray, CachedShadow> cache(48 * 1024 * 1024);
  return cache;
}

}  // namespace

BoxDecoration decorationWithColour(BoxDecoration decoration, const QColor& colour) {
  decoration.fill = colour;
  return decoration;
}

BoxDecoration withoutShadows(BoxDecoration decoration) {
  decoration.shadows.clear();
  return decoration;
}

QPainterPath boxPath(const QRectF& rect, const CornerRadii& r, BoxShape shape) {
  QPainterPath path;
  if (shape == BoxShape::circle) {
    // The circle takes the shorter side and is centred: in 100 × 60 it is 60 across and starts 20
    // from the left. The radii are ignored.
    const double d = std::min(rect.width(), rect.height());
    path.addEllipse(QRectF(rect.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
    return path;
  }
  // Capping at half the shorter side keeps neighbouring corners from overlapping: a radius of 14
  // on a box 20 high becomes 10.
  const double cap = std::min(rect.width(), rect.height()) / 2;
  const double tl = std::clamp(r.topLeft, 0.0, cap), tr = std::clamp(r.topRight, 0.0, cap);
  const double br = std::clamp(r.bottomRight, 0.0, cap), bl = std::clamp(r.bottomLeft, 0.0, cap);
  if (tl == tr && tr == br && br == bl) {
    if (tl <= 0)
      path.addRect(rect);
    else
      path.addRoundedRect(rect, tl, tl);
    return path;
  }
  const double x0 = rect.left(), y0 = rect.top(), x1 = rect.right(), y1 = rect.bottom();
  // Runs clockwise from the top edge. arcTo() counts angles anticlockwise from three o'clock,
  // hence the sweeps of −90. A zero radius skips its arc and leaves a sharp corner.
  path.moveTo(x0 + tl, y0);
  path.lineTo(x1 - tr, y0);
  if (tr > 0) path.arcTo(QRectF(x1 - 2 * tr, y0, 2 * tr, 2 * tr), 90, -90);
  path.lineTo(x1, y1 - br);
  if (br > 0) path.arcTo(QRectF(x1 - 2 * br, y1 - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(x0 + bl, y1);
  if (bl > 0) path.arcTo(QRectF(x0, y1 - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(x0, y0 + tl);
  if (tl > 0) path.arcTo(QRectF(x0, y0, 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

QMargins shadowExtent(const Shadows& shadows) {
  QMargins m;
  for (const Shadow& s : shadows) {
    // A blurred shape's image reaches 3 sigma past the shape, plus up to two pixels of rounding
    // (see blurredShape).
    const double reach = std::max(s.spread, 0.0) + (s.blur > 0 ? 3 * sigmaOf(s.blur) + 2 : 0);
    // An offset widens one side and narrows the opposite one, never below zero. Blur 10 with
    // offset (0, 4) reaches about 20.8, giving 25 below, 17 above and 21 at each side.
    const auto side = [reach](double shift) { return std::max(0, int(std::ceil(reach + shift))); };
    m.setLeft(std::max(m.left(), side(-s.offset.x())));
    m.setRight(std::max(m.right(), side(s.offset.x())));
    m.setTop(std::max(m.top(), side(-s.offset.y())));
    m.setBottom(std::max(m.bottom(), side(s.offset.y())));
  }
  return m;
}

QImage blurredShape(const QPainterPath& path, double sigma, const QColor& colour, double dpr, QPointF* origin) {
  // sigma is in device pixels but the path is in logical units, hence the division: sigma 12.6 at
  // a ratio of 2 gives 38 / 2 + 1 = 20.
  const double pad = std::ceil(sigma * 3) / dpr + 1;
  const QRectF bounds = path.boundingRect().adjusted(-pad, -pad, pad, pad);
  // A wide blur has no detail finer than a few pixels: it is worked out at a fraction of the
  // resolution and drawn scaled up, so that a tall panel's shadow costs a sixteenth of its pixels.
  const int reduction = std::clamp(int(sigma / 3), 1, 4);
  // From here both values describe the reduced image. A sigma of 12 is reduced by 4 to 3, and a
  // ratio of 2 becomes 0.5.
  dpr /= reduction;
  sigma /= reduction;
  const int w = std::max(1, int(std::ceil(bounds.width() * dpr)));
  const int h = std::max(1, int(std::ceil(bounds.height() * dpr)));
  QImage mask(w, h, QImage::Format_Alpha8);
  mask.fill(0);
  {
    // The block ends the painter before the mask's pixels are read. The mask stores only alpha, so
    // black serves as full coverage.
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(dpr, dpr);
    p.translate(-bounds.topLeft());
    p.fillPath(path, Qt::black);
  }
  std::vector<uint8_t> a(size_t(w) * h);
  // Copied row by row because QImage pads its scan lines to four bytes, while the blur expects
  // rows of exactly w.
  for (int y = 0; y < h; ++y) std::copy_n(mask.constScanLine(y), w, a.data() + size_t(y) * w);
  // Three box passes approximate a Gaussian of the given sigma.
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
  // A sigma of 3 gives an ideal width of about 6.1 and r = 3, a window of seven pixels. A very
  // small sigma rounds to 0 and leaves the shape unblurred.
  const int r = std::max(0, int(std::lround((ideal - 1) / 2)));
  for (int i = 0; i < 3; ++i) boxBlurPass(a, w, h, r);
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  const QRgb c = colour.rgba();
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Coverage scales the colour's own opacity: 128 of 255 on a colour of alpha 128 gives 64.
      // The image format then needs the channels premultiplied.
      const int alpha = a[size_t(y) * w + x] * qAlpha(c) / 255;
      line[x] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
    }
  }
  // The reduced ratio travels with the image, so its logical size still matches the padded bounds
  // whose corner is returned as the origin.
  out.setDevicePixelRatio(dpr);
  if (origin) *origin = bounds.topLeft();
  return out;
}

void paintShadow(QPainter& painter, const QPainterPath& path, const Shadow& shadow) {
  if (shadow.colour.alpha() == 0) return;
  QPainterPath shape = path;
  if (shadow.spread != 0) {
    QPainterPathStroker stroker;
    // A stroke lies half on each side of the outline, so it is twice the spread. Adding the ring
    // grows the shape by the spread; for −4, cutting away an 8 wide ring takes 4 off the inside.
    stroker.setWidth(std::abs(shadow.spread) * 2);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath ring = stroker.createStroke(path);
    shape = shadow.spread > 0 ? path.united(ring) : path.subtracted(ring);
  }
  if (shadow.blur <= 0) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape.translated(shadow.offset), shadow.colour);
    painter.restore();
    return;
  }
  const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QByteArray key = shadowKey(shape, shadow, dpr);
  CachedShadow* cached = shadowCache().object(key);
  if (!cached) {
    auto* entry = new CachedShadow;
    entry->image = blurredShape(shape, sigmaOf(shadow.blur) * dpr, shadow.colour, dpr, &entry->origin);
    const qsizetype cost = std::max<qsizetype>(1, entry->image.sizeInBytes());
    shadowCache().insert(key, entry, cost);
    // Looked up again because the cache owns the entry after insert() and deletes it at once if
    // its cost exceeds the limit. The pointer is good only until a later insertion evicts it.
    cached = shadowCache().object(key);
    if (!cached) return;
  }
  const QImage& image = cached->image;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);  // a wide shadow's image is scaled up
  // The target is given in logical units: 100 image pixels at a ratio of 0.5 cover 200.
  painter.drawImage(QRectF(cached->origin + shadow.offset, QSizeF(image.size()) / image.devicePixelRatio()), image,
                    QRectF(image.rect()));
  painter.restore();
}

void paintBoxDecoration(QPainter& painter, const QRectF& rect, const BoxDecoration& d) {
  if (rect.isEmpty()) return;
  const QPainterPath outer = boxPath(rect, d.radius, d.shape);
  // Drawn in list order, later ones on top. They are not cut out beneath the box, so a translucent
  // fill lets them show through.
  for (const Shadow& s : d.shadows) paintShadow(painter, outer, s);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (d.fill && d.fill->alpha() > 0) painter.fillPath(outer, *d.fill);
  if (d.gradient) painter.fillPath(outer, QBrush(*d.gradient));
  const Border& b = d.border;
  if (!b.isNone()) {
    if (b.isUniform()) {
      const double w = b.top.width;
      // The pen is centred on its path, so moving in by half the width keeps the border inside
      // rect. For a width of 3 and a radius of 8 the path has a radius of 6.5.
      const double inset = w / 2;
      CornerRadii r = d.radius;
      r.topLeft = std::max(0.0, r.topLeft - inset);
      r.topRight = std::max(0.0, r.topRight - inset);
      r.bottomRight = std::max(0.0, r.bottomRight - inset);
      r.bottomLeft = std::max(0.0, r.bottomLeft - inset);
      QPen pen(b.top.colour, w);
      pen.setJoinStyle(Qt::MiterJoin);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(boxPath(rect.adjusted(inset, inset, -inset, -inset), r, d.shape));
    } else {
      // Per-side widths: the band between the outline and the outline shrunk by each side's width.
      const QRectF inner = rect.adjusted(b.left.width, b.top.width, -b.right.width, -b.bottom.width);
      // Each inner corner shrinks by the wider of its two sides. With only a left border of 3 and
      // radius 8, the left corners become 5 and the right ones stay 8.
      CornerRadii r = d.radius;
      r.topLeft = std::max(0.0, r.topLeft - std::max(b.left.width, b.top.width));
      r.topRight = std::max(0.0, r.topRight - std::max(b.right.width, b.top.width));
      r.bottomRight = std::max(0.0, r.bottomRight - std::max(b.right.width, b.bottom.width));
      r.bottomLeft = std::max(0.0, r.bottomLeft - std::max(b.left.width, b.bottom.width));
      const QPainterPath band = outer.subtracted(boxPath(inner, r, d.shape));
      // The two arrays must keep the same order, as the loop pairs them by index.
      const BorderSide* sides[] = {&b.top, &b.right, &b.bottom, &b.left};
      const QRectF clips[] = {QRectF(rect.left(), rect.top(), rect.width(), b.top.width),
                              QRectF(rect.right() - b.right.width, rect.top(), b.right.width, rect.height()),
                              QRectF(rect.left(), rect.bottom() - b.bottom.width, rect.width(), b.bottom.width),
                              QRectF(rect.left(), rect.top(), b.left.width, rect.height())};
      // Where two sides meet, both clips cover the corner and the later side paints over the
      // earlier, so the left side ends up on top at its corners.
      for (int i = 0; i < 4; ++i) {
        if (sides[i]->width <= 0) continue;
        QPainterPath clip;
        clip.addRect(clips[i]);
        painter.fillPath(band.intersected(clip), sides[i]->colour);
      }
    }
  }
  painter.restore();
}

}  // namespace quvrel
