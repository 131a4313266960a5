#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "base/clock.h"

namespace quvrel {

// The stroke samples of the brush library's cards, one image per key ("stylo:4279899666:240:56":
// the brush, the colour as a decimal ARGB number, the sample's width and height). They render off
// the UI thread, a few at a time, in the order the library asks for them (the cards in view
// first). A result for a key nobody wants any more (the library closed, the colour changed) is
// dropped. A render that fails is reported and tried once more after kRetryDelay; after a second
// failure the key is given up and its card shows no sample.
class LibrarySamples : public QObject {
  Q_OBJECT
 public:
  static constexpr int kWidth = 240, kHeight = 56;
  static constexpr int kParallel = 3;
  static constexpr std::chrono::milliseconds kRetryDelay{1500};
  // The samples of this many colours stay cached; older ones are let go.
  static constexpr int kKeptColours = 3;

  struct Request {
    QString id;
    quint32 colour = 0;
    QString key() const { return LibrarySamples::key(id, colour); }
  };
  using Render = std::function<QCoro::Task<QImage>(Request)>;
  using Report = std::function<void(const QString& tag, const std::exception_ptr& error)>;

  // The engine's sample, rendered and decoded on the worker pool.
  static Render engineRender();
  static QString key(const QString& id, quint32 colour);

  LibrarySamples(Render render, Report report, QObject* parent = nullptr);

  // The sample of the key; none while it is not ready, or once it is given up.
  const QImage* image(const QString& key) const;
  bool givenUp(const QString& key) const { return givenUp_.contains(key); }
  bool rendering(const QString& key) const { return running_.contains(key); }
  // The samples wanted now, in the order to render them. The queue becomes those that are neither
  // ready, under way, given up nor waiting for their second try; the rest are dropped from it.
  void want(const std::vector<Request>& requests);
  // Nothing is wanted any more: the queue empties and late results are dropped.
  void release() { want({}); }
  // The wanted samples that are neither ready nor given up.
  int pending() const;
  int renderingCount() const { return int(running_.size()); }

  // No more renders; every image goes and late results are dropped.
  void dispose();

 Q_SIGNALS:
  // The sample of the key arrived, or was given up.
  void sampleChanged(const QString& key);

 private:
  QCoro::Task<> renderOne(Request request);
  void pump();
  void forgetOldColours(const std::vector<Request>& requests);

  Render render_;
  Report report_;
  bool disposed_ = false;
  QHash<QString, QImage> images_;
  QHash<QString, quint32> imageColours_;
  QList<quint32> keptColours_;  // newest first
  QSet<QString> wanted_;
  std::vector<Request> queue_;
  QSet<QString> running_;
  QHash<QString, int> failures_;
  QSet<QString> waitingRetry_;
  QSet<QString> givenUp_;
  std::vector<std::unique_ptr<Timer>> retries_;
};

}  // namespace quvrel
