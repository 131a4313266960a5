/*
 * Turns the grip's separate deltas into window positions, counted from the corner the window had
 * at the press.
 */
#include "kit/floating_title_bar.h"

#include <utility>

namespace quvrel {

FloatingTitleBar::FloatingTitleBar(QWidget* window, std::function<void(QPointF)> place, std::function<void()> dropped,
                                   QWidget* parent)
    : DragGrip({}, parent), window_(window) {
  Options o;
  o.pressed = [this] {
    placeAtPress_ = window_->pos();
    movedSincePress_ = {};
  };
  o.moved = [this, place = std::move(place)](QPointF delta) {
    // A press at (100, 50) followed by deltas (3, 0) and (4, 2) places the window at (107, 52).
    movedSincePress_ += delta;
    if (place) place(placeAtPress_ + movedSincePress_);
  };
  o.ended = std::move(dropped);
  setOptions(std::move(o));
}

}  // namespace quvrel
