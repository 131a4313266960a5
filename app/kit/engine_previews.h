#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <map>
#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "kit/preview_image.h"

namespace quvrel {

// The device pixel ratio of the screen a widget is on (the application's when there is none).
double devicePixelRatioOf(const QWidget* widget);

// Releases every image of a map (an image's memory goes with its last copy), then empties it.
template <typename Map>
void disposeImageMap(Map& images) {
  for (auto& entry : images) entry.second = QImage();
  images.clear();
}

// Raw RGBA pixels from the engine as an image of the given size; a buffer of another length is
// a FormatException.
QImage previewImageFromPixels(const QByteArray& pixels, QSize size);

// A fixed-size picture made by the engine, held by its loader; an empty box while it has none
// (nothing asked yet, or the render failed).
class EnginePreview : public QWidget {
  Q_OBJECT
 public:
  const QImage& image() const { return loader_->image(); }
  bool showsPlaceholder() const { return loader_->image().isNull(); }
  PreviewImage* loader() const { return loader_; }

 protected:
  EnginePreview(QSize size, QString warningTag, QWidget* parent);
  void paintEvent(QPaintEvent* event) override;

 private:
  PreviewImage* loader_;
};

// The preview of a bubble style, 146 × 92, rendered by the engine from the sheet's session. It
// asks again only when the preview key, the bubble id or the sample text change; the style patch
// alone does not re-render.
class BubblePreview : public EnginePreview {
  Q_OBJECT
 public:
  static constexpr QSize kSize{146, 92};
  struct Inputs {
    DrawingSession sheet;
    quint64 bubbleId = 0;
    QString previewKey;
    QString sampleText;
    BubbleStylePatch style;
  };

  explicit BubblePreview(QWidget* parent = nullptr);
  // The owner's rebuild: takes the inputs and renders when the key changed. A sheet that is
  // missing or disposed asks for nothing.
  void setInputs(Inputs inputs);
  static QString keyFor(const QString& previewKey, quint64 bubbleId, const QString& sampleText);
};

// A font's sample, 236 × 180, rendered by the engine in the palette's ink at 18 px times the
// clamped ratio. Its key is the font, the sample text, the third value and the ink, so a change of
// palette renders it again.
class FontSample : public EnginePreview {
  Q_OBJECT
 public:
  static constexpr QSize kSize{236, 180};

  explicit FontSample(QWidget* parent = nullptr);
  void setInputs(const QString& font, const QString& sampleText, const QString& variant);
  static QString keyFor(const QString& font, const QString& sampleText, const QString& variant, const QColor& ink);

 private:
  void render();
  std::optional<QString> font_;
  QString sampleText_;
  QString variant_;
};

}  // namespace quvrel
