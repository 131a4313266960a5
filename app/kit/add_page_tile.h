#pragma once

#include <QSizeF>
#include <QString>

#include "kit/pressable_area.h"

namespace quvrel {

// The width of a page tile 230 high for a page size: 230 × width ÷ height, as the sheet cards.
double pageTileWidth(QSizeF pageSize, double height = 230);

// The last tile of a list of pages: a dashed outline of the page's shape with a plus and the
// label, which fill with the soft accent while hovered.
class AddPageTile : public PressableArea {
  Q_OBJECT
 public:
  AddPageTile(QSizeF pageSize, QString label, Action action, QWidget* parent = nullptr);
  QSizeF tileSize() const { return tileSize_; }
  QSize sizeHint() const override;

  static constexpr double kHeight = 230;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSizeF tileSize_;
  QString label_;
};

}  // namespace quvrel
