#pragma once

#include <QColor>
#include <QString>

#include <optional>

#include "kit/pressable_area.h"
#include "kit/tween.h"

namespace quvrel {

// What the import tile shows for a hover state in the current theme.
struct BrushImportTileLook {
  QColor outline;
  std::optional<QColor> fill;
  double outlineRadius = 0;
  QColor iconBox;
  double iconBoxRadius = 0;
  QColor icon;
  QColor label;
  bool operator==(const BrushImportTileLook&) const = default;
};
BrushImportTileLook brushImportTileLook(bool hovered);

// The last tile of the imported brushes: a dashed outline with a plus and the label; a tap starts
// a brush import. Always 182 × 61, whatever its label.
class BrushImportTile : public HoverArea {
  Q_OBJECT
 public:
  BrushImportTile(QString label, QString tip, Action onTap, QWidget* parent = nullptr);
  static constexpr int kWidth = 182, kHeight = 61;
  QSize sizeHint() const override { return {kWidth, kHeight}; }
  // The icon box's fill as drawn now (it eases over 120 ms).
  QColor iconBoxFill() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  Tween iconFill_;
};

}  // namespace quvrel
