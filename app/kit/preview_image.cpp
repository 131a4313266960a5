/*
 * Runs renders as detached coroutines and keeps the newest result: request and clear both raise
 * the generation, and run compares its own number with it after the wait.
 */
#include "kit/preview_image.h"

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "base/errors.h"
#include "kit/kit_log.h"

namespace quvrel {

QSize previewPixelSize(QSizeF logical, double dpr) {
  // At a ratio of 1.5 a side of 101 becomes 151.5, rounded to 152; a ratio of 4 counts as 3.
  const double r = std::clamp(dpr, 1.0, 3.0);
  return {int(std::lround(logical.width() * r)), int(std::lround(logical.height() * r))};
}

PreviewImage::PreviewImage(QString warningTag, QObject* parent) : QObject(parent), tag_(std::move(warningTag)) {}

bool PreviewImage::request(const QString& key, Render render) {
  // A failed render keeps its key as the one asked for, so the same key is not tried again until
  // clear or another key.
  if (requested_ && key == requestedKey_) return false;
  requested_ = true;
  requestedKey_ = key;
  const int generation = ++generation_;
  startDetached(run(QPointer<PreviewImage>(this), generation, key, std::move(render), tag_));
  return true;
}

void PreviewImage::clear() {
  ++generation_;
  requested_ = false;
  requestedKey_.clear();
  imageKey_.clear();
  if (image_.isNull()) return;
  image_ = QImage();
  Q_EMIT imageChanged();
}

// Static, with its own copies, since the object may be gone when the render ends.
QCoro::Task<> PreviewImage::run(QPointer<PreviewImage> self, int generation, QString key, Render render, QString tag) {
  QImage result;
  try {
    QCoro::Task<QImage> rendering = render();
    result = co_await std::move(rendering);
  } catch (...) {
    kitWarn(tag, errorText(std::current_exception()));
    co_return;
  }
  // Gone, or no longer the newest: the image is released here, never shown.
  if (!self || self->generation_ != generation) co_return;
  self->image_ = std::move(result);
  self->imageKey_ = std::move(key);
  Q_EMIT self->imageChanged();
}

}  // namespace quvrel
