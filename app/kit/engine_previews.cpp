/*
 * Shows pictures that the engine renders as raw pixels. A subclass builds a key from its inputs
 * and hands the loader that key with a coroutine that makes the image; the loader's imageChanged
 * signal then repaints the widget. Both subclasses ask for pixels at the device pixel ratio of
 * their screen, clamped, and the base class stretches the result over its fixed rectangle.
 */
#include "kit/engine_previews.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"

namespace quvrel {

double devicePixelRatioOf(const QWidget* widget) {
  if (widget) return widget->devicePixelRatioF();
  return qApp ? qApp->devicePixelRatio() : 1.0;
}

QImage previewImageFromPixels(const QByteArray& pixels, QSize size) {
  QImage image = imageFromRgba(pixels, size.width(), size.height());
  // A picture of 146 × 92 needs 146 × 92 × 4 = 53728 bytes.
  if (image.isNull())
    throw FormatException(QStringLiteral("the engine's preview holds %1 bytes, not %2 × %3 × 4")
                              .arg(pixels.size())
                              .arg(size.width())
                              .arg(size.height()));
  return image;
}

EnginePreview::EnginePreview(QSize size, QString warningTag, QWidget* parent)
    : QWidget(parent), loader_(new PreviewImage(std::move(warningTag), this)) {
  setFixedSize(size);
  connect(loader_, &PreviewImage::imageChanged, this, qOverload<>(&QWidget::update));
}

void EnginePreview::paintEvent(QPaintEvent*) {
  const QImage& image = loader_->image();
  if (image.isNull()) return;  // the empty box stands in until an image is ready
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The target rectangle sets the size on screen, whatever the image's pixel size or device pixel
  // ratio.
  p.drawImage(QRectF(rect()), image);
}

BubblePreview::BubblePreview(QWidget* parent) : EnginePreview(kSize, QStringLiteral("bubblePreview"), parent) {}

QString BubblePreview::keyFor(const QString& previewKey, quint64 bubbleId, const QString& sampleText) {
  return QStringList{previewKey, QString::number(bubbleId), sampleText}.join(QLatin1Char('|'));
}

void BubblePreview::setInputs(Inputs inputs) {
  // Leaves before the loader is touched, so a picture already shown stays.
  if (inputs.sheet.isDisposed()) return;
  // A ratio of 1.25 is kept, 4 becomes 3 and 0.5 becomes 1, which bounds the pixels the engine has
  // to fill.
  const double ratio = std::clamp(devicePixelRatioOf(this), 1.0, 3.0);
  const QSize pixels = previewPixelSize(QSizeF(kSize), ratio);
  const QString key = keyFor(inputs.previewKey, inputs.bubbleId, inputs.sampleText);
  // The key has to be built before this line, because inputs is moved into the closure here.
  loader()->request(key, [inputs = std::move(inputs), pixels, ratio]() -> QCoro::Task<QImage> {
    // The engine renders bubble previews synchronously, on this thread.
    const QByteArray bytes = engineBubblePreview(inputs.sheet, inputs.bubbleId, inputs.style, inputs.sampleText,
                                          pixels.width(), pixels.height());
    QImage image = previewImageFromPixels(bytes, pixels);
    image.setDevicePixelRatio(ratio);
    co_return image;
  });
}

FontSample::FontSample(QWidget* parent) : EnginePreview(kSize, QStringLiteral("fontSample"), parent) {
  // The sample is drawn in the palette's ink: a new palette asks again when the ink changed.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    if (font_) render();
  });
}

QString FontSample::keyFor(const QString& font, const QString& sampleText, const QString& variant, const QColor& ink) {
  // The ink goes in as its ARGB number (opaque black is 4278190080), so two inks that differ only
  // in alpha have different keys.
  return QStringList{font, sampleText, variant, QString::number(ink.rgba())}.join(QLatin1Char('|'));
}

void FontSample::setInputs(const QString& font, const QString& sampleText, const QString& variant) {
  font_ = font;
  sampleText_ = sampleText;
  variant_ = variant;
  render();
}

// Reads font_ without a check: setInputs fills it first, and the theme handler tests it before
// calling.
void FontSample::render() {
  const QColor ink = AppPalette::current().ink;
  const double ratio = std::clamp(devicePixelRatioOf(this), 1.0, 3.0);
  const QSize pixels = previewPixelSize(QSizeF(kSize), ratio);
  loader()->request(keyFor(*font_, sampleText_, variant_, ink),
                    [font = *font_, text = sampleText_, ink, ratio, pixels]() -> QCoro::Task<QImage> {
                      // At ratio 2 the engine is asked for text at 36 px.
                      QCoro::Task<QByteArray> rendering =
                          engineFontSample(font, text, 18 * ratio, pixels.width(), pixels.height(), qint32(ink.rgba()));
                      const QByteArray bytes = co_await std::move(rendering);
                      co_return previewImageFromPixels(bytes, pixels);
                    });
}

}  // namespace quvrel
