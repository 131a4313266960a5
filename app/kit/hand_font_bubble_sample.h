#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

#include "kit/bubble_shape.h"

namespace quvrel {

// A 176 × 104 tile showing a bubble with a hand-made font's sample: the outline in ink, the inside
// white (the caption's in the sunken colour; both of the light palette while the dark one is in
// use) and the sample image fitted in 134 × 56 in the middle, raised by 16 in the speech bubble to
// leave its tail free.
class HandFontBubbleSample : public QWidget {
  Q_OBJECT
 public:
  explicit HandFontBubbleSample(BubbleShape shape, std::optional<QImage> sample = std::nullopt, QWidget* parent = nullptr);
  void setSample(std::optional<QImage> sample);
  // Where the sample image goes in the tile (before it is fitted).
  QRectF sampleBox() const;

  static constexpr int kWidth = 176, kHeight = 104;
  static constexpr double kSampleWidth = 134, kSampleHeight = 56, kSpeechRaise = 16;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BubbleShape shape_;
  std::optional<QImage> sample_;
};

}  // namespace quvrel
