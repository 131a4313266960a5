/*
 * Renders stroke samples and screentone swatches in coroutines and keeps the images for painting.
 * sample() and tone() return at once with what is stored and start a render when the request's key
 * calls for one; the coroutine later stores its image and emits changed(), after which asking
 * again finds it. Late results are filtered by the latest key for samples and by a generation
 * number for swatches.
 */
#include "editor/tool_previews.h"

#include <QPointer>
#include <QStringList>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"

namespace quvrel {

// With the default values, brush "a" and colour 0 give "a:0:560:120:-1:-1:-1".
QString StrokeSampleRequest::key() const {
  return QStringList{brush,
                     QString::number(colour),
                     QString::number(width),
                     QString::number(height),
                     QString::number(size),
                     QString::number(opacity),
                     QString::number(stabilizer)}
      .join(QLatin1Char(':'));
}

// Weights 0.551 and 0.554 both give "0.55" and so share one swatch, drawn with the values of
// whichever request came first.
QString TonePreviewRequest::key() const {
  return QStringList{pattern,
                     QString::number(colour),
                     QString::number(side),
                     QString::number(scale, 'f', 2),
                     QString::number(weight, 'f', 2),
                     QString::number(angle, 'f', 0)}
      .join(QLatin1Char(':'));
}

ToolPreviews::Renderers ToolPreviews::engineRenderers() {
  Renderers r;
  r.sample = [](StrokeSampleRequest q) -> QCoro::Task<QImage> {
    // The worker's lambda holds its own copy of the request, so it does not depend on the
    // coroutine's frame.
    auto rendering = onWorker([q] {
      return imageFromRaw(engineRenderBrushSample(q.brush, q.width, q.height, qint32(q.colour), q.size, q.opacity,
                                                  q.stabilizer));
    });
    co_return co_await std::move(rendering);
  };
  r.tone = [](TonePreviewRequest q) -> QCoro::Task<QImage> {
    auto rendering = onWorker([q] {
      return imageFromRaw(
          engineRenderTonePreview(q.pattern, q.side, qint32(q.colour), q.scale, q.weight, q.angle));
    });
    co_return co_await std::move(rendering);
  };
  return r;
}

ToolPreviews::ToolPreviews(Renderers renderers, Report report, QObject* parent)
    : QObject(parent), renderers_(std::move(renderers)), report_(std::move(report)) {}

const QImage* ToolPreviews::sample(const StrokeSampleRequest& request) {
  const QString key = request.key();
  if (!disposed_ && (!asked_ || key != latestKey_)) {
    // Recorded before the render starts, because renderSample() drops any result whose key is not
    // the latest. It also keeps repeated calls with the same key from starting a second render,
    // even after a failure.
    latestKey_ = key;
    asked_ = true;
    startDetached(renderSample(request, false));
  }
  // While a new sample renders this is still the older image. The pointer is to the member itself,
  // so what it shows changes when the next sample arrives.
  return current_.isNull() ? nullptr : &current_;
}

QCoro::Task<> ToolPreviews::renderSample(StrokeSampleRequest request, bool retry) {
  QPointer<ToolPreviews> self(this);
  const QString key = request.key();
  std::optional<QImage> image;
  std::exception_ptr failure;
  // On a copy held in this frame: a coroutine lambda reads its captures from the callable after
  // every resumption, and these previews (with renderers_) may go while it is suspended.
  const auto render = renderers_.sample;
  try {
    auto rendering = render(request);
    image = co_await std::move(rendering);
  } catch (...) {
    failure = std::current_exception();
  }
  // self must be tested first: after the await the object may be gone, and reading any member
  // would then be invalid. A failure for an outdated key ends here too, unreported.
  if (!self || disposed_ || key != latestKey_) co_return;  // a newer sample was asked meanwhile
  if (failure) {
    if (report_) report_(QStringLiteral("engine.brushSample"), failure);
    if (!retry)
      retryLater([this, request] {
        // The key is compared again because other settings may have been asked for during the
        // delay. Passing true makes this the last attempt.
        if (request.key() == latestKey_) startDetached(renderSample(request, true));
      });
    co_return;
  }
  // With A shown, the arrival of B leaves A as previous and B as current; when C arrives, A is let
  // go.
  previous_ = std::exchange(current_, std::move(*image));
  Q_EMIT changed();
}

const QImage* ToolPreviews::tone(const TonePreviewRequest& request) {
  const QString key = request.key();
  const auto it = tones_.constFind(key);
  // The pointer leads into the hash, so it must not be kept past the next insertion or clearing.
  if (it != tones_.constEnd()) return &*it;
  if (!disposed_ && !tonesRendering_.contains(key)) {
    tonesRendering_.insert(key);
    startDetached(renderTone(request, false));
  }
  return nullptr;
}

void ToolPreviews::clearTones() {
  tones_.clear();
  tonesRendering_.clear();
  // A render started under generation 0 finds 1 on its return and drops its image. Since the marks
  // are emptied as well, the same key can be asked again at once.
  ++toneGeneration_;
}

QCoro::Task<> ToolPreviews::renderTone(TonePreviewRequest request, bool retry) {
  QPointer<ToolPreviews> self(this);
  const QString key = request.key();
  const int generation = toneGeneration_;
  std::optional<QImage> image;
  std::exception_ptr failure;
  // On a copy held in this frame: a coroutine lambda reads its captures from the callable after
  // every resumption, and these previews (with renderers_) may go while it is suspended.
  const auto render = renderers_.tone;
  try {
    auto rendering = render(request);
    image = co_await std::move(rendering);
  } catch (...) {
    failure = std::current_exception();
  }
  // The key is not unmarked here: after clearTones() a mark under the same key belongs to a newer
  // render.
  if (!self || disposed_ || generation != toneGeneration_) co_return;
  if (failure) {
    if (report_) report_(QStringLiteral("engine.tonePreview"), failure);
    // The key stays marked while the retry waits, so that rebuilds do not ask again meanwhile.
    if (!retry) {
      retryLater([this, request, generation] {
        if (generation == toneGeneration_) startDetached(renderTone(request, true));
      });
    } else {
      // Once the retry has failed too, the next tone() call for this key starts afresh.
      tonesRendering_.remove(key);
    }
    co_return;
  }
  tonesRendering_.remove(key);
  tones_.insert(key, std::move(*image));
  Q_EMIT changed();
}

void ToolPreviews::retryLater(std::function<void()> again) {
  QPointer<ToolPreviews> self(this);
  // The list owns the timer; letting the returned pointer go would stop it before it fired.
  // Clearing the list in dispose() cancels the retries still waiting in the same way.
  retries_.push_back(appTimers().start(kRetryDelay, false, [self, again = std::move(again)] {
    if (self && !self->disposed_) again();
  }));
}

void ToolPreviews::dispose() {
  // Renders already under way are not cancelled; they see this flag when they resume and leave the
  // emptied members alone.
  disposed_ = true;
  retries_.clear();
  current_ = QImage();
  previous_ = QImage();
  tones_.clear();
  tonesRendering_.clear();
}

}  // namespace quvrel
