/*
 * Keeps a row of buttons and separators in step with a list of items, in a strip that scrolls
 * sideways inside a painted panel. setItems reuses or creates a child widget for each item key,
 * deletes those whose key is gone, then calls layOut, which places the children in list order and
 * sizes the strip. A resize runs layOut again, while a theme change only asks for a repaint.
 */
#include "workspace/main_rail_widget.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

#include <cmath>

#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "kit/quiet_scroll_area.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// The 1 × 22 line between groups, with 5 on each side.
class RailSeparator : public QWidget {
 public:
  explicit RailSeparator(QWidget* parent) : QWidget(parent) {
    setFixedSize(int(kRailSeparatorWidth), int(kRailButtonSize));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(5, (height() - 22) / 2.0, 1, 22), AppPalette::current().lineStrong);
  }
};

void paintSwatch(QPainter& p, const QRectF& box, const QColor& colour) {
  const double d = kRailIconSize;
  const QRectF circle(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
  p.setPen(QPen(AppPalette::current().lineStrong, 1.5));
  p.setBrush(colour);
  // The 1.5 pen straddles the outline, so the inset of 0.75 keeps its outer half within the
  // circle's box.
  p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
}

IconButton::Options buttonOptions(const RailItem& item, const QColor& swatch) {
  IconButton::Options o;
  o.label = item.label;
  o.tipShortcut = item.shortcutLabel;
  o.tipSide = TooltipSide::below;
  o.action = item.action;
  o.icon = item.icon;
  // The lambda holds its own copy of the colour, so a new swatch shows only once setOptions
  // replaces the lambda.
  if (item.swatch) o.customIcon = [swatch](QPainter& p, const QRectF& box, const QColor&) { paintSwatch(p, box, swatch); };
  o.selected = item.highlighted;
  o.width = kRailButtonSize;
  o.iconSize = kRailIconSize;
  o.radius = kRailButtonRadius;
  return o;
}

}  // namespace

MainRailWidget::MainRailWidget(QWidget* parent) : QWidget(parent) {
  scroll_ = quietScrollArea(this);
  strip_ = scroll_->widget();
  castPanelShadow(this, kRailRadius);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
}

// Null for an unknown key and for a separator, which is no IconButton.
IconButton* MainRailWidget::button(const QString& key) const {
  return qobject_cast<IconButton*>(widgets_.value(key));
}

void MainRailWidget::setItems(const std::vector<RailItem>& items, QColor swatch) {
  items_ = items;
  swatch_ = swatch;
  QSet<QString> keep;
  for (const RailItem& item : items_) {
    keep.insert(item.key);
    // A new key inserts a null pointer here; the reference lets the branches below store the
    // widget they create straight into the hash.
    QWidget*& w = widgets_[item.key];
    if (item.separator) {
      if (!w) w = new RailSeparator(strip_);
      continue;
    }
    if (auto* b = qobject_cast<IconButton*>(w))
      b->setOptions(buttonOptions(item, swatch_));
    else
      w = new IconButton(buttonOptions(item, swatch_), strip_);
  }
  for (auto it = widgets_.begin(); it != widgets_.end();) {
    if (keep.contains(it.key())) {
      ++it;
      continue;
    }
    delete it.value();
    it = widgets_.erase(it);
  }
  layOut();
  updateGeometry();
}

QSize MainRailWidget::sizeHint() const {
  return QSize(int(std::ceil(railWidth(items_))), int(kRailButtonSize + 2 * kRailPadding));
}

void MainRailWidget::layOut() {
  double x = 0;
  for (const RailItem& item : items_) {
    QWidget* w = widgets_.value(item.key);
    if (!w) continue;
    // x itself stays unrounded, so that rounding errors do not add up along the row.
    w->move(int(std::round(x)), 0);
    // A child added to a parent already on screen stays hidden until it is shown.
    w->show();
    x += railItemWidth(item) + kRailGap;
  }
  // Takes off the gap added after the last item; with no items x is 0 and the max keeps the width
  // from going negative.
  strip_->resize(int(std::ceil(std::max(x - kRailGap, 0.0))), int(kRailButtonSize));
  // The 6 of padding on the left: 5 of the panel and 1 so that item centres fall where the
  // layout computes them.
  scroll_->setGeometry(6, int(kRailPadding), std::max(width() - 12, 0), int(kRailButtonSize));
}

void MainRailWidget::resizeEvent(QResizeEvent*) { layOut(); }

void MainRailWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(kRailRadius));
}

}  // namespace quvrel
