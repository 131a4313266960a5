/*
 * Turns SVG files from the resources into single-colour images and paints them. A paint goes
 * through paintIcon to iconImage, which looks in an image cache first and only on a miss renders,
 * with a parsed file kept by name. Both stores are static and shared by all icons without a lock,
 * so calls belong on one thread.
 */
#include "kit/svg_icon.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

#include "kit/app_palette.h"
#include "kit/kit_log.h"

namespace quvrel {

namespace {

// The renderer of each name, or none once loading has failed (so the failure warns only once).
std::shared_ptr<QSvgRenderer> rendererFor(const QString& name) {
  static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
  if (auto it = renderers.constFind(name); it != renderers.constEnd()) return it.value();
  std::shared_ptr<QSvgRenderer> renderer;
  QFile file(QStringLiteral(":/assets/quvrel/icons/") + name + QStringLiteral(".svg"));
  if (!file.open(QIODevice::ReadOnly)) {
    kitWarn(QStringLiteral("icon"), name + QStringLiteral(": ") + file.errorString());
  } else {
    renderer = std::make_shared<QSvgRenderer>(file.readAll());
    if (!renderer->isValid()) {
      kitWarn(QStringLiteral("icon"), name + QStringLiteral(": not a valid SVG file"));
      renderer.reset();
    }
  }
  renderers.insert(name, renderer);
  return renderer;
}

}  // namespace

bool iconExists(const QString& name) { return QFile::exists(QStringLiteral(":/assets/quvrel/icons/") + name + QStringLiteral(".svg")); }

QImage iconImage(const QString& name, double size, const QColor& colour, double dpr) {
  static QCache<QString, QImage> cache(400);
  const QString key = QStringLiteral("%1|%2|%3|%4").arg(name).arg(size).arg(colour.rgba()).arg(dpr);
  // Returned as a copy, which shares the pixels and outlives the entry's removal from the cache.
  if (const QImage* hit = cache.object(key)) return *hit;
  // A size of 18 at a ratio of 1.25 gives 22.5, so 23 pixels; a size of 0 still gives 1.
  const int px = std::max(1, int(std::ceil(size * dpr)));
  QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (auto renderer = rendererFor(name)) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer->render(&p, QRectF(0, 0, px, px));
    // SourceIn keeps the drawn alpha and replaces the colour, so the file's own colours do not
    // matter.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
  }
  // Set after painting, since the drawing above counts in real pixels, not logical ones.
  image.setDevicePixelRatio(dpr);
  // The cache owns the new object and may delete it, so the local image is returned.
  cache.insert(key, new QImage(image));
  return image;
}

void paintIcon(QPainter& painter, const QRectF& box, const QString& name, double size, std::optional<QColor> colour) {
  const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // An unset colour is looked up at each paint, so it follows the current palette.
  const QImage image = iconImage(name, size, colour.value_or(AppPalette::current().inkSoft), dpr);
  const QPointF at = box.center() - QPointF(size / 2, size / 2);
  painter.drawImage(QRectF(at, QSizeF(size, size)), image);
}

SvgIcon::SvgIcon(const QString& name, double size, std::optional<QColor> colour, QWidget* parent)
    : QWidget(parent), name_(name), size_(size), colour_(colour) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(sizeHint());
}

void SvgIcon::setName(const QString& name) {
  if (name_ == name) return;
  name_ = name;
  update();
}

void SvgIcon::setColour(std::optional<QColor> colour) {
  if (colour_ == colour) return;
  colour_ = colour;
  update();
}

void SvgIcon::setIconSize(double size) {
  size_ = size;
  setFixedSize(sizeHint());
  update();
}

// Rounded up so that the icon is not cut: 18.5 gives 19 × 19.
QSize SvgIcon::sizeHint() const {
  const int s = int(std::ceil(size_));
  return {s, s};
}

void SvgIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintIcon(p, rect(), name_, size_, colour_);
}

}  // namespace quvrel
