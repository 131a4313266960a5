#pragma once

#include <QPainter>

#include "kit/animated_box.h"
#include "kit/pressable_area.h"

namespace quvrel {

// The widget of a face value: it holds the face, tells it whether the pointer is over it, eases
// its frame toward the frame of its state over 120 ms and runs its action on a tap. A face has
// `hovered`, an optional eased `frame`, stateFrame(), accessibleLabel() and paint(QPainter&, QSizeF).
template <class Face>
class FaceTile : public HoverArea {
 public:
  const Face& face() const { return face_; }
  // Shows another face in place (hover and easing go on: the face's own hover and frame are not used).
  void setFace(Face face) {
    face_ = std::move(face);
    setLabel(face_.accessibleLabel());
    faceChanged();
    update();
  }

 protected:
  FaceTile(Action action, QWidget* parent) : HoverArea(parent) { setAction(std::move(action)); }
  // After each new face, before it is painted.
  virtual void faceChanged() {}
  // The face about to be painted, its hover and frame set.
  virtual void prepare(Face&) const {}

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    Face f = face_;
    f.hovered = faceHovered();
    f.frame = box_.follow(f.stateFrame());
    prepare(f);
    f.paint(p, QSizeF(size()));
  }

 private:
  Face face_;
  AnimatedBox box_{this, 120};
};

}  // namespace quvrel
