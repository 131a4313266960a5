#include "kit/hand_font_bubble_sample.h"

#include <QPainter>

#include <cmath>
#include <numbers>

#include "kit/appearance.h"
#include "kit/image_box.h"

namespace quvrel {

namespace {
constexpr double kStroke = 2;
}

QPainterPath bubbleSamplePath(BubbleShape shape, QSizeF size) {
  const double w = size.width(), h = size.height(), m = kStroke;
  QPainterPath path;
  switch (shape) {
    case BubbleShape::speech: {
      // The oval takes the upper part; the tail leaves its lower left toward the corner.
      const QRectF oval(m, m, w - 2 * m, h * 0.78 - m);
      QPainterPath body;
      body.addEllipse(oval);
      QPainterPath tail;
      tail.moveTo(oval.left() + oval.width() * 0.24, oval.bottom() - oval.height() * 0.2);
      tail.lineTo(oval.left() + oval.width() * 0.14, h - m);
      tail.lineTo(oval.left() + oval.width() * 0.40, oval.bottom() - oval.height() * 0.08);
      tail.closeSubpath();
      path = body.united(tail);
      break;
    }
    case BubbleShape::shout: {
      // Spikes on an oval: alternate outer and inner points, a little uneven as drawn by hand.
      const QPointF c(w / 2, h / 2);
      const double rx = w / 2 - m, ry = h / 2 - m;
      constexpr int kSpikes = 14;
      for (int i = 0; i < 2 * kSpikes; ++i) {
        const double a = std::numbers::pi * i / kSpikes - std::numbers::pi / 2;
        const double r = i % 2 == 0 ? 1.0 : (i % 4 == 1 ? 0.72 : 0.78);
        const QPointF point(c.x() + rx * r * std::cos(a), c.y() + ry * r * std::sin(a));
        if (i == 0)
          path.moveTo(point);
        else
          path.lineTo(point);
      }
      path.closeSubpath();
      break;
    }
    case BubbleShape::caption: path.addRoundedRect(QRectF(m, m, w - 2 * m, h - 2 * m), 2, 2); break;
  }
  return path;
}

void BubbleSamplePainter::paint(QPainter& p, QSizeF size) const {
  const QPainterPath path = bubbleSamplePath(shape, size);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path, shape == BubbleShape::caption ? ground : fill);
  p.setPen(QPen(outline, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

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
  BubbleSamplePainter{shape_, paper.ink, QColor(Qt::white), paper.sunken}.paint(p, QSizeF(size()));
  if (!sample_ || sample_->isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF logical = QSizeF(sample_->size()) / sample_->devicePixelRatio();
  p.drawImage(fittedImageRect(logical, sampleBox(), ImageFit::contain, Qt::AlignCenter), *sample_);
}

}  // namespace quvrel
