#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "kit/box_decoration.h"

namespace quvrel {

class ShadowHost;

// Lets a small control cast a shadow wider than itself: the shadow is painted in the parent's
// area, on a layer just under the parent's shadowed children (above anything the parent shows
// beneath them), so it is never cut at the control's edge. The painter function works in the
// control's coordinates. Every shadowed child of one parent paints its own shadow, in the
// children's stacking order; a repaint that shows only part of a shadow that changed since it
// was last painted brings the rest of its reach along.
class OutsetShadow : public QObject {
 public:
  using Paint = std::function<void(QPainter&)>;
  OutsetShadow(QWidget* owner, QMargins extent, Paint paint);
  ~OutsetShadow() override;
  // The area of the parent to repaint after the control's shadow changed.
  void refresh();
  // The parent's area the shadow may cover, in the parent's coordinates.
  QRect reach() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class ShadowHost;
  void attach();
  QPointer<QWidget> owner_;
  QPointer<ShadowHost> host_;
  QMargins extent_;
  Paint paint_;
  size_t painted_ = 0;  // fingerprint of the shadow as last painted
};

// Casts the shadows of the box decoration that the owner paints over its whole rect (without
// them) on the owner's parent. The decoration is asked for at each paint, so it follows the style.
void castBoxShadows(QWidget* owner, std::function<BoxDecoration()> decoration);

}  // namespace quvrel
