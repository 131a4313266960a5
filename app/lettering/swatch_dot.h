#pragma once

#include <QSizeF>
#include <QString>

#include "kit/pressable_area.h"

class QPainter;

namespace quvrel {

// A colour as a 22 × 22 circle; a value without alpha (below 2^24) shows the no-colour mark on a
// neutral ground. The ring is 2 wide while hovered or open, else 1.2, and stronger then.
struct SwatchDotPainter {
  static constexpr double kSide = 22;
  quint32 colour = 0;
  bool hovered = false;
  bool open = false;
  bool operator==(const SwatchDotPainter&) const = default;
  double ringWidth() const { return hovered || open ? 2.0 : 1.2; }
  void paint(QPainter& painter, QSizeF size) const;
};

// A swatch as a button: the dot alone, or the dot, 6 of space and a label (size 11.5). An open
// row's label is heavier and in the accent colour; a row that lights on hover takes the accent
// colour while hovered.
class SwatchButton : public PressableArea {
  Q_OBJECT
 public:
  struct Face {
    quint32 colour = 0;
    QString label;  // empty: the dot alone
    bool open = false;
    bool accentOnHover = false;
    bool operator==(const Face&) const = default;
  };
  SwatchButton(Face face, Action action, QWidget* parent = nullptr);
  void setFace(const Face& face);
  const Face& face() const { return face_; }
  QSize sizeHint() const override;

 private:
  void paintFace(QPainter& p, const QRectF& box, bool hovered) const;
  Face face_;
};

}  // namespace quvrel
