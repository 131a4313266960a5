#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include "kit/animated_box.h"
#include "kit/box_decoration.h"
#include "kit/pressable_area.h"

#include <functional>
#include <optional>
#include <vector>

namespace quvrel {

// One action of the ring: a label, a named icon or a drawn one, the action and whether it is enabled.
struct IconLabelItem {
  QString label;
  QString icon;
  std::function<void(QPainter&, const QRectF&)> drawIcon{};  // instead of the named icon
  std::function<void()> action{};
  bool enabled = true;
};

// The ring's state: its centre (none while closed), the hovered item and the items it shows. The
// editor owns one and opens it at a point of the canvas.
class RadialMenuState : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void open(QPointF centre, std::vector<IconLabelItem> items);
  void closeRadialMenu();
  void setRadialHover(std::optional<int> index);
  std::optional<QPointF> centre() const { return centre_; }
  std::optional<int> hovered() const { return hovered_; }
  const std::vector<IconLabelItem>& items() const { return items_; }

 Q_SIGNALS:
  void changed();

 private:
  std::optional<QPointF> centre_;
  std::optional<int> hovered_;
  std::vector<IconLabelItem> items_;
};

constexpr int kRadialOpenMs = 420, kRadialCloseMs = 170;
// The value of item i at ring value t: staggered by 18 ms, each taking 260 ms on an overshooting
// curve while opening; all on one ease-in curve while closing.
double radialItemValue(int index, double t, bool opening);
// Where item i of n stands at item value a, around the centre (the first at the top, clockwise).
QPointF radialItemCentre(int index, int count, double a, QPointF centre);

// The circle of the ring's buttons: the selection colour when selected, else the surface at 0.96;
// the ink styles draw a 2 px border and a hard shadow 2.5 right and down, the balloon a 1.8 border
// and the others a soft one (their raised shadows are painted under the ring).
BoxDecoration radialButtonDecoration(bool selected);

// The round 50 × 50 face of a ring item: highlighted while hovered and enabled, the change
// animated over 120 ms; a disabled item is dimmed to 0.38 and shows the basic pointer.
class RadialItemFace : public PressableArea {
  Q_OBJECT
 public:
  explicit RadialItemFace(IconLabelItem item, QWidget* parent = nullptr);
  void setItem(IconLabelItem item);
  const IconLabelItem& item() const { return item_; }
  // The ring's spring: the face's scale about its centre and its opacity.
  void setSpring(double scale, double opacity);
  double springScale() const { return scale_; }
  // The face's opacity, dimmed when the item is disabled.
  double shownOpacity() const { return opacity_ * (item_.enabled ? 1.0 : 0.38); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IconLabelItem item_;
  double scale_ = 1, opacity_ = 1;
  AnimatedBox box_{this, 120};
};

// The ring of round action buttons that springs out around a point and folds back when dismissed.
// A press anywhere else closes it and still reaches what lies beneath.
class RadialMenu : public QWidget {
  Q_OBJECT
 public:
  RadialMenu(RadialMenuState* state, QWidget* parent);
  double value() const { return animation_.currentValue().toDouble(); }
  bool isOpening() const { return animation_.direction() == QAbstractAnimation::Forward; }
  std::optional<QPointF> shownCentre() const { return shown_; }
  const std::vector<RadialItemFace*>& faces() const { return faces_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void stateChanged();
  void layOut();

  QPointer<RadialMenuState> state_;
  QVariantAnimation animation_;
  std::optional<QPointF> shown_;
  std::vector<RadialItemFace*> faces_;
  PressableArea* close_;
  // Under the ring, beside it in the parent: the items' soft shadows, which the ring's mask (its
  // buttons only, so that the rest lets the pointer through) would cut.
  QPointer<QWidget> shadows_;
  QRegion shadowArea_;
};

}  // namespace quvrel
