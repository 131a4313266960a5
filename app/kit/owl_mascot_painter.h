#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

namespace quvrel {

// The farewell owl: one frame from its animation values. It breathes with the phase, closes its
// eyes with sleepiness and, at night, tilts its head and lets "z" letters rise.
struct OwlMascotPainter {
  double sleepiness = 0;  // 0..1, already eased
  double phase = 0;       // 0..1, repeating
  bool night = false;
  QColor letterColour;
  bool operator==(const OwlMascotPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// The eyelid (how far it has come down, 0..1) and the closed-eye line's strength for a sleepiness.
double owlLid(double sleepiness);
double owlShut(double sleepiness);
// The alpha of "z" letter j (0..2), or 0 when none is drawn.
double owlLetterAlpha(int j, double sleepiness, double phase, bool night);

}  // namespace quvrel
