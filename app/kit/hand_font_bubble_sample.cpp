#include "kit/hand_font_bubble_sample.h"

#include <QPainter>

#include "kit/appearance.h"
#include "kit/bubble_kind_icon_painter.h"
#include "kit/image_box.h"

namespace quvrel {

HandFontBubbleSample::HandFontBubbleSample(BubbleShape shape, std::optional<QImage> sample, QWidget* parent)
    : QWidget(parent), shape_(shape), sample_(std::move(sample)) {
  setFixedSize(kWidth, kHeight);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
}

void HandFontBubbleSample::setSample(std::optional<QImage> sample) {
  sample_ = std::move(sample);
  update();
}

QRectF HandFontBubbleSample::sampleBox() const {
  QRectF box(0, 0, kSampleWidth, kSampleHeight);
  box.moveCenter(QPointF(kWidth / 2.0, kHeight / 2.0 - (shape_ == BubbleShape::speech ? kSpeechRaise : 0)));
  return box;
}

void HandFontBubbleSample::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The bubble stands for lettering on paper: with the dark palette it keeps the light one's ink
  // and ground, so that the dark strokes of the sample stay readable.
  const AppPalette& current = AppPalette::current();
  const AppPalette paper = paletteIsDark(current) ? AppPalette{} : current;
  BubbleKindIconPainter{shape_, paper.ink, paper.sunken}.paint(p, QSizeF(size()));
  if (!sample_ || sample_->isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF logical = QSizeF(sample_->size()) / sample_->devicePixelRatio();
  p.drawImage(fittedImageRect(logical, sampleBox(), ImageFit::contain, Qt::AlignCenter), *sample_);
}

}  // namespace quvrel
