#pragma once

#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace quvrel {

// A measure beside a page or panel: a 16-high ruler strip with the text in monospace over it, on
// the background colour, scaled down when it is longer than the strip. A vertical label is the
// same strip turned three quarter turns, read from the bottom up.
struct DimensionLabelFace {
  QString text{};
  bool vertical = false;
  bool operator==(const DimensionLabelFace&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};
// The scale of the text in a strip of the given length (1 when it fits).
double dimensionTextScale(double textWidth, double length);

class DimensionLabel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kThickness = 16;
  explicit DimensionLabel(DimensionLabelFace face, QWidget* parent = nullptr);
  void setFace(DimensionLabelFace face);
  const DimensionLabelFace& face() const { return face_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DimensionLabelFace face_;
};

}  // namespace quvrel
