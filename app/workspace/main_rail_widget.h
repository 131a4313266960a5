#pragma once

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include "workspace/workspace_rail.h"

class QScrollArea;

namespace quvrel {

class IconButton;

// The main rail: a rounded panel of round buttons and separators that scrolls sideways when the
// workspace is narrower than it. Its buttons are kept across updates and matched by key, so an
// update keeps hover and press states and only adds or removes what changed.
class MainRailWidget : public QWidget {
  Q_OBJECT
 public:
  explicit MainRailWidget(QWidget* parent = nullptr);

  // The items to show and the colour of the colour button's swatch.
  void setItems(const std::vector<RailItem>& items, QColor swatch);
  const std::vector<RailItem>& items() const { return items_; }
  IconButton* button(const QString& key) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut();

  std::vector<RailItem> items_;
  QColor swatch_;
  QScrollArea* scroll_;
  QWidget* strip_;
  QHash<QString, QWidget*> widgets_;  // by item key
};

}  // namespace quvrel
