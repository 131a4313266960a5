#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/clock.h"

namespace quvrel {

// What a stroke sample is drawn from: the brush, the colour, the box and the three values the
// settings panel changes. The key holds every one of them, so any change renders again.
struct StrokeSampleRequest {
  static constexpr int kWidth = 560, kHeight = 120;
  QString brush;
  quint32 colour = 0;
  int width = kWidth, height = kHeight;
  double size = -1, opacity = -1, stabilizer = -1;
  QString key() const;
};

// A screentone swatch of the fill settings. Its key rounds the scale and weight to two decimals
// and the angle to a whole degree; the render gets the values unrounded.
struct TonePreviewRequest {
  static constexpr int kSide = 46;
  QString pattern;
  quint32 colour = 0;
  int side = kSide;
  double scale = 1, weight = 0.55, angle = 0;
  QString key() const;
};

// The stroke sample of the brush in force and the screentone swatches, rendered off the UI
// thread. Only the newest sample key counts: an image that arrives for an older one is dropped,
// and the sample it replaces stays alive until the next one arrives, so a frame still painting it
// never loses it. A render that fails is reported and tried once more after kRetryDelay.
class ToolPreviews : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kRetryDelay{1500};
  struct Renderers {
    std::function<QCoro::Task<QImage>(StrokeSampleRequest)> sample;
    std::function<QCoro::Task<QImage>(TonePreviewRequest)> tone;
  };
  using Report = std::function<void(const QString& tag, const std::exception_ptr& error)>;

  // The engine's renders: the call and the decoding both on the worker pool.
  static Renderers engineRenderers();

  ToolPreviews(Renderers renderers, Report report, QObject* parent = nullptr);

  // The current sample (none before the first arrives); asks for one when the key changed.
  const QImage* sample(const StrokeSampleRequest& request);
  const QImage& previousSample() const { return previous_; }
  const QString& latestSampleKey() const { return latestKey_; }

  // The cached swatch of the key, or none while it renders (asked once per key).
  const QImage* tone(const TonePreviewRequest& request);
  void clearTones();
  bool toneRendering(const QString& key) const { return tonesRendering_.contains(key); }

  // No more renders; late images are dropped.
  void dispose();

 Q_SIGNALS:
  // A sample or swatch arrived.
  void changed();

 private:
  QCoro::Task<> renderSample(StrokeSampleRequest request, bool retry);
  QCoro::Task<> renderTone(TonePreviewRequest request, bool retry);
  void retryLater(std::function<void()> again);

  Renderers renderers_;
  Report report_;
  bool disposed_ = false;
  QString latestKey_;
  bool asked_ = false;
  QImage current_, previous_;
  QHash<QString, QImage> tones_;
  QSet<QString> tonesRendering_;
  int toneGeneration_ = 0;  // raised when the swatches are emptied: late ones are then dropped
  std::vector<std::unique_ptr<Timer>> retries_;
};

}  // namespace quvrel
