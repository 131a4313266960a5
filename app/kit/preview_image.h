#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <QCoroTask>

#include <functional>

namespace quvrel {

// The render size of an engine-made preview: the logical size times the device pixel ratio
// clamped to 1..3, each side rounded.
QSize previewPixelSize(QSizeF logical, double devicePixelRatio);

// An engine-made preview image with the generation rule: a render is asked for only when the key
// changes; each request takes a new generation; a result that is no longer the newest, or that
// arrives after the owner is gone, is dropped unseen. A failed render leaves the held image as it
// was and goes to the kit's warnings under the warning tag.
class PreviewImage : public QObject {
  Q_OBJECT
 public:
  using Render = std::function<QCoro::Task<QImage>()>;
  explicit PreviewImage(QObject* parent = nullptr) : PreviewImage(QStringLiteral("preview"), parent) {}
  explicit PreviewImage(QString warningTag, QObject* parent = nullptr);

  // Renders when the key differs from the one asked for last; answers whether it asked.
  bool request(const QString& key, Render render);
  // Lets the image go and forgets the key asked for, so that the next request renders; a render
  // under way is dropped when it ends.
  void clear();
  const QImage& image() const { return image_; }
  const QString& imageKey() const { return imageKey_; }
  int generation() const { return generation_; }

 Q_SIGNALS:
  void imageChanged();

 private:
  static QCoro::Task<> run(QPointer<PreviewImage> self, int generation, QString key, Render render, QString tag);

  QString tag_;
  QImage image_;
  QString imageKey_;
  QString requestedKey_;
  bool requested_ = false;
  int generation_ = 0;
};

}  // namespace quvrel
