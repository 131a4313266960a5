#pragma once

#include <QList>
#include <QPointF>

#include <vector>

namespace quvrel {

// The points of a flat list x0, y0, x1, y1, …, as the engine hands outlines and handles; an odd
// number at the end is left out.
inline std::vector<QPointF> pointPairs(const QList<float>& flat) {
  std::vector<QPointF> points;
  points.reserve(std::size_t(flat.size() / 2));
  for (qsizetype i = 0; i + 1 < flat.size(); i += 2) points.emplace_back(flat[i], flat[i + 1]);
  return points;
}

}  // namespace quvrel
