#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace quvrel {

// A named interface icon ("assets/quvrel/icons/<name>.svg") rendered at size × size in one colour:
// every painted pixel takes the colour, keeping the shape's coverage. Rendered images are cached
// per (name, size, colour, device pixel ratio). An icon that cannot be loaded warns once under
// "icon" and renders as an empty (transparent) image of the same size.
QImage iconImage(const QString& name, double size, const QColor& colour, double dpr);
bool iconExists(const QString& name);

// Draws the icon centred in box at size × size (the colour defaults to the palette's inkSoft).
void paintIcon(QPainter& painter, const QRectF& box, const QString& name, double size,
               std::optional<QColor> colour = std::nullopt);

class SvgIcon : public QWidget {
  Q_OBJECT
 public:
  SvgIcon(const QString& name, double size, std::optional<QColor> colour = std::nullopt, QWidget* parent = nullptr);

  void setName(const QString& name);
  void setColour(std::optional<QColor> colour);
  void setIconSize(double size);
  const QString& name() const { return name_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString name_;
  double size_;
  std::optional<QColor> colour_;
};

}  // namespace quvrel
