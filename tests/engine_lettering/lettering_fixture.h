#pragma once

#include <QPainterPath>
#include <QRectF>

#include <memory>
#include <string>
#include <vector>

#include "api/drawing_session_object.h"
#include "api/engine_functions.h"

namespace quvrel::engine::test {

// A sheet whose canvas shows it at one to one: canvas and sheet points are the same.
inline std::shared_ptr<DrawingSessionObject> plainSheet(int width = 2480, int height = 3508) {
  auto sheet = engineNewSheet(width, height, "Couleurs");
  engineSetViewportSize(sheet, float(width), float(height));
  return sheet;
}

// What is wrong with a picture's lists, or "" when each path ends after it starts, has one fill,
// one second colour and one gradient range, and its commands take exactly their floats.
inline std::string pictureFault(const VectorPicture& p) {
  const std::size_t n = p.ends.size();
  if (p.fillColours.size() != n || p.secondColours.size() != n || p.gradientRanges.size() != 2 * n)
    return "lists of different lengths";
  std::size_t at = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (p.ends[k] <= at) return "path " + std::to_string(k) + " ends before it starts";
    while (at < p.ends[k]) {
      const int command = int(p.commands[at]);
      const std::size_t floats = command == 0 || command == 1 ? 2 : command == 2 ? 4 : command == 3 ? 6 : 0;
      if (at + 1 + floats > p.ends[k]) return "a command of path " + std::to_string(k) + " runs past its end";
      at += 1 + floats;
    }
  }
  if (at != p.commands.size()) return "commands after the last path";
  return "";
}

// Path `k` of a well-formed picture.
inline QPainterPath pathOf(const VectorPicture& p, std::size_t k) {
  QPainterPath path;
  std::size_t i = k == 0 ? 0 : p.ends[k - 1];
  const auto f = [&](std::size_t j) { return double(p.commands[j]); };
  while (i < p.ends[k]) {
    switch (int(p.commands[i])) {
      case 0: path.moveTo(f(i + 1), f(i + 2)); i += 3; break;
      case 1: path.lineTo(f(i + 1), f(i + 2)); i += 3; break;
      case 2: path.quadTo(f(i + 1), f(i + 2), f(i + 3), f(i + 4)); i += 5; break;
      case 3: path.cubicTo(f(i + 1), f(i + 2), f(i + 3), f(i + 4), f(i + 5), f(i + 6)); i += 7; break;
      default: path.closeSubpath(); i += 1; break;
    }
  }
  return path;
}

inline QRectF boundsOf(const VectorPicture& p) {
  QRectF bounds;
  for (std::size_t k = 0; k < p.ends.size(); ++k) bounds = bounds.united(pathOf(p, k).boundingRect());
  return bounds;
}

inline bool hasColour(const VectorPicture& p, std::uint32_t colour) {
  for (std::uint32_t c : p.fillColours)
    if (c == colour) return true;
  return false;
}

inline LetteringItem itemOf(const std::shared_ptr<DrawingSessionObject>& sheet, std::uint64_t id) {
  return engineLetteringItem(sheet, id).value_or(LetteringItem{});
}

}  // namespace quvrel::engine::test
