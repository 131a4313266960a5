#pragma once

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include "bridge/engine_records.h"

class QPainter;

namespace quvrel {

// A lettering item's picture made ready to paint at every repaint: the engine's picture read once
// into one path and one brush per path, in item units.
struct RecordedPicture {
  struct Part {
    QPainterPath path;
    QBrush brush;
  };
  QList<Part> parts;
  QRectF bounds;
  // What the engine's lists held that was not whole; empty when all was.
  QString fault;

  void paint(QPainter& painter) const;
};

// Reads the picture: each path from its start to its end in the commands, filled with the
// non-zero winding rule in its colour, or in a vertical gradient from its colour to its second
// one over its range. Every read is checked against the lists: a path cut short, a path without
// its colour or with ends out of order, a coordinate that is no number, draws what is whole before
// it, and the picture is journalled under "lettering.picture".
RecordedPicture recordVectorPicture(const VectorPicture& picture);
// Paints the picture as recordVectorPicture reads it.
void drawVectorPicture(QPainter& painter, const VectorPicture& picture);

}  // namespace quvrel
