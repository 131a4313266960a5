/*
 * Turns the list of samples the library wants into cached images, rendering a limited number at
 * once. want() replaces the wanted set and the queue, pump() starts a detached renderOne() for
 * each free slot, and renderOne() stores the image or plans a retry, then calls pump() again. The
 * key sets carry a key's state between these steps; no lock guards them, so the calls belong on
 * one thread.
 */
#include "tools/library_samples.h"

#include <QPointer>

#include <algorithm>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"

namespace quvrel {

LibrarySamples::Render LibrarySamples::engineRender() {
  return [](Request request) -> QCoro::Task<QImage> {
    // The worker gets its own copy of the request. The cast keeps the colour's 32 bits: 4279899666
    // is passed as -15067630.
    auto rendering = onWorker([request] {
      // The library's samples keep the brush's own size, opacity and steadiness (-1 each).
      return imageFromRaw(
          engineRenderBrushSample(request.id, kWidth, kHeight, qint32(request.colour), -1.0f, -1.0f, -1.0f));
    });
    co_return co_await std::move(rendering);
  };
}

QString LibrarySamples::key(const QString& id, quint32 colour) {
  return id + QLatin1Char(':') + QString::number(colour) + QLatin1Char(':') + QString::number(kWidth) +
         QLatin1Char(':') + QString::number(kHeight);
}

LibrarySamples::LibrarySamples(Render render, Report report, QObject* parent)
    : QObject(parent), render_(std::move(render)), report_(std::move(report)) {}

// The pointer leads into the cache itself, so it holds only until images_ next changes.
const QImage* LibrarySamples::image(const QString& key) const {
  const auto it = images_.constFind(key);
  return it == images_.constEnd() ? nullptr : &*it;
}

void LibrarySamples::want(const std::vector<Request>& requests) {
  if (disposed_) return;
  forgetOldColours(requests);
  // Renders under way are not cancelled: they keep their slots, and renderOne() checks wanted_
  // when they end.
  wanted_.clear();
  queue_.clear();
  for (const Request& r : requests) {
    const QString k = r.key();
    if (wanted_.contains(k)) continue;
    wanted_.insert(k);
    if (images_.contains(k) || running_.contains(k) || givenUp_.contains(k) || waitingRetry_.contains(k)) continue;
    queue_.push_back(r);
  }
  pump();
}

// The first request's colour stands for the whole list. With C, B, A kept and D asked for, the
// list becomes D, C, B and A's images go. An empty list changes nothing, so release() keeps the
// cache.
void LibrarySamples::forgetOldColours(const std::vector<Request>& requests) {
  if (requests.empty()) return;
  const quint32 colour = requests.front().colour;
  keptColours_.removeAll(colour);
  keptColours_.prepend(colour);
  if (keptColours_.size() <= kKeptColours) return;
  keptColours_.resize(kKeptColours);
  for (auto it = images_.begin(); it != images_.end();) {
    if (!keptColours_.contains(imageColours_.value(it.key()))) {
      imageColours_.remove(it.key());
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
}

int LibrarySamples::pending() const {
  int n = 0;
  for (const QString& k : wanted_)
    if (!images_.contains(k) && !givenUp_.contains(k)) ++n;
  return n;
}

void LibrarySamples::pump() {
  while (!disposed_ && running_.size() < kParallel && !queue_.empty()) {
    Request next = queue_.front();
    queue_.erase(queue_.begin());
    running_.insert(next.key());
    startDetached(renderOne(std::move(next)));
  }
}

QCoro::Task<> LibrarySamples::renderOne(Request request) {
  QPointer<LibrarySamples> self(this);
  const QString k = request.key();
  std::optional<QImage> image;
  std::exception_ptr failure;
  // The render runs on a copy of the callable held in this frame: a coroutine lambda reads its
  // captures from the callable after every resumption, and these samples (with render_) may go
  // while it is suspended.
  const Render render = render_;
  try {
    auto rendering = render(request);
    image = co_await std::move(rendering);
  } catch (...) {
    failure = std::current_exception();
  }
  // self is tested before disposed_, which cannot be read once the object is gone.
  if (!self || disposed_) co_return;
  running_.remove(k);
  if (failure) {
    if (report_) report_(QStringLiteral("brushes.sample"), failure);
    // want() does not reset this count, so a key that failed once has one try left however late it
    // is asked for again.
    const int failed = ++failures_[k];
    if (failed >= 2) {
      givenUp_.insert(k);
      Q_EMIT sampleChanged(k);
    } else {
      waitingRetry_.insert(k);
      retries_.push_back(appTimers().start(kRetryDelay, false, [self, request] {
        if (!self || self->disposed_) return;
        const QString again = request.key();
        self->waitingRetry_.remove(again);
        // Not wanted meanwhile: it is asked again, for its last try, when it is wanted again.
        if (!self->wanted_.contains(again)) return;
        // want() leaves out keys waiting for a retry, so the queue does not already hold this one.
        self->queue_.insert(self->queue_.begin(), request);
        self->pump();
      }));
    }
  } else if (wanted_.contains(k)) {
    images_.insert(k, std::move(*image));
    imageColours_.insert(k, request.colour);
    Q_EMIT sampleChanged(k);
  }
  pump();
}

void LibrarySamples::dispose() {
  disposed_ = true;
  retries_.clear();
  queue_.clear();
  wanted_.clear();
  images_.clear();
  imageColours_.clear();
}

}  // namespace quvrel
