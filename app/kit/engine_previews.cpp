#include "kit/engine_previews.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"
#include "core/async.h"
#include "core/error_report.h"
#include "core/errors.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"

namespace quvrel {

double devicePixelRatioOf(const QWidget* widget) {
  if (widget) return widget->devicePixelRatioF();
  return qApp ? qApp->devicePixelRatio() : 1.0;
}

QImage previewImageFromPixels(const QByteArray& pixels, QSize size) {
  QImage image = imageFromRgba(pixels, size.width(), size.height());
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
  p.drawImage(QRectF(rect()), image);
}

BubblePreview::BubblePreview(QWidget* parent) : EnginePreview(kSize, QStringLiteral("bubblePreview"), parent) {}

QString BubblePreview::keyFor(const QString& previewKey, quint64 bubbleId, const QString& sampleText) {
  return QStringList{previewKey, QString::number(bubbleId), sampleText}.join(QLatin1Char('|'));
}

void BubblePreview::setInputs(Inputs inputs) {
  if (inputs.sheet.isDisposed()) return;
  const QSize pixels = previewPixelSize(QSizeF(kSize), devicePixelRatioOf(this));
  const QString key = keyFor(inputs.previewKey, inputs.bubbleId, inputs.sampleText);
  loader()->request(key, [inputs = std::move(inputs), pixels]() -> QCoro::Task<QImage> {
    // The engine renders bubble previews synchronously, on this thread.
    const QByteArray bytes = engineBubblePreview(inputs.sheet, inputs.bubbleId, inputs.style, inputs.sampleText,
                                          pixels.width(), pixels.height());
    co_return previewImageFromPixels(bytes, pixels);
  });
}

FontSample::FontSample(QWidget* parent) : EnginePreview(kSize, QStringLiteral("fontSample"), parent) {
  // The sample is drawn in the palette's ink: a new palette asks again when the ink changed.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    if (font_) render();
  });
}

QString FontSample::keyFor(const QString& font, const QString& sampleText, const QString& variant, const QColor& ink) {
  return QStringList{font, sampleText, variant, QString::number(ink.rgba())}.join(QLatin1Char('|'));
}

void FontSample::setInputs(const QString& font, const QString& sampleText, const QString& variant) {
  font_ = font;
  sampleText_ = sampleText;
  variant_ = variant;
  render();
}

void FontSample::render() {
  const QColor ink = AppPalette::current().ink;
  const double ratio = std::clamp(devicePixelRatioOf(this), 1.0, 3.0);
  const QSize pixels = previewPixelSize(QSizeF(kSize), ratio);
  loader()->request(keyFor(*font_, sampleText_, variant_, ink),
                    [font = *font_, text = sampleText_, ink, ratio, pixels]() -> QCoro::Task<QImage> {
                      QCoro::Task<QByteArray> rendering =
                          engineFontSample(font, text, 18 * ratio, pixels.width(), pixels.height(), qint32(ink.rgba()));
                      const QByteArray bytes = co_await std::move(rendering);
                      co_return previewImageFromPixels(bytes, pixels);
                    });
}

ProjectThumbnails::ProjectThumbnails(QObject* parent) : QObject(parent) {}

ProjectThumbnails::~ProjectThumbnails() { disposeImageMap(images_); }

QImage ProjectThumbnails::image(quint64 panelId) const {
  const auto found = images_.find(panelId);
  return found == images_.end() ? QImage() : found->second;
}

void ProjectThumbnails::setProject(const ProjectHandle& project) {
  if (project == project_) return;
  project_ = project;
  const int generation = ++generation_;
  disposeImageMap(images_);
  outline_.reset();
  loading_ = false;
  if (project.isDisposed()) return;
  try {
    outline_ = engineProjectInfo(project);
  } catch (...) {
    reportError(QStringLiteral("project.thumbnail"), std::current_exception());
    return;
  }
  QList<quint64> panels;
  for (const PageInfo& page : outline_->pages)
    for (const PanelInfo& panel : page.panels) panels.append(panel.id);
  loading_ = true;
  startDetached(load(QPointer<ProjectThumbnails>(this), generation, project, std::move(panels)));
}

QCoro::Task<> ProjectThumbnails::load(QPointer<ProjectThumbnails> self, int generation, ProjectHandle project,
                                      QList<quint64> panels) {
  for (const quint64 panel : panels) {
    if (!self || !self->current(generation)) co_return;
    std::optional<QByteArray> bytes;
    try {
      QCoro::Task<std::optional<QByteArray>> asking = engineProjectThumbnail(project, panel);
      bytes = co_await std::move(asking);
    } catch (...) {
      if (self && self->current(generation)) reportError(QStringLiteral("project.thumbnail"), std::current_exception());
      continue;
    }
    if (!bytes) continue;  // nothing drawn in that panel yet
    if (!self || !self->current(generation)) co_return;
    // Decoded on a worker; an image that comes back to a holder that moved on is released here.
    auto decoding = onWorker([encoded = std::move(*bytes)] { return imageFromEncoded(encoded); });
    QImage image = co_await std::move(decoding);
    if (!self || !self->current(generation)) co_return;
    if (image.isNull()) {
      reportError(QStringLiteral("project.thumbnail"),
                  QStringLiteral("the thumbnail of panel %1 is not a readable image").arg(panel));
      continue;
    }
    self->images_[panel] = std::move(image);
    Q_EMIT self->thumbnailArrived(panel);
  }
  if (self && self->current(generation)) {
    self->loading_ = false;
    Q_EMIT self->finished();
  }
}

}  // namespace quvrel
