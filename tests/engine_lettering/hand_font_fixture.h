#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "api/engine_records.h"

namespace quvrel::engine::test {

// A stroke through the given points (em, y downwards).
inline GlyphStroke penLine(std::vector<float> points, float nib = 0.06f) { return {nib, std::move(points)}; }

// A closed ring of `steps` points around (cx, cy).
inline GlyphStroke penRing(float cx, float cy, float radius, float nib = 0.06f, int steps = 48) {
  GlyphStroke s{nib, {}};
  for (int i = 0; i <= steps; ++i) {
    const double a = 2 * M_PI * i / steps;
    s.points.push_back(float(cx + radius * std::cos(a)));
    s.points.push_back(float(cy + radius * std::sin(a)));
  }
  return s;
}

// Rough pen letters, enough to tell them apart: an "o" is a ring (its counter must stay open),
// the others a few straight strokes and a dot.
inline HandGlyph penLetter(const std::string& c) {
  HandGlyph g{c, {}};
  if (c == "o" || c == "O") {
    g.strokes.push_back(penRing(0.4f, 0.57f, 0.19f));
  } else if (c == "j" || c == "i") {
    g.strokes.push_back(penLine({0.3f, 0.38f, 0.3f, c == "j" ? 0.92f : 0.76f}));
    g.strokes.push_back(penLine({0.3f, 0.24f}, 0.09f));
  } else {
    g.strokes.push_back(penLine({0.1f, 0.1f, 0.1f, 0.76f}));
    g.strokes.push_back(penLine({0.1f, 0.4f, 0.45f, 0.45f, 0.5f, 0.76f}, 0.04f));
    g.strokes.push_back(penLine({0.1f, 0.76f, 0.55f, 0.76f}, 0.025f));
  }
  return g;
}

// A drawing of the letters of `characters` (each once), with the new font's guides and measures.
inline HandFontSpec penFont(const std::string& name, const std::vector<std::string>& characters) {
  HandFontSpec fontDrawing;
  fontDrawing.name = name;
  fontDrawing.box = {0.1f, 0.38f, 0.76f, 0.96f};
  fontDrawing.measure4 = 0.035f;
  fontDrawing.measure5 = 0.26f;
  fontDrawing.measure6 = 0.006f;
  for (const std::string& c : characters) fontDrawing.glyphs.push_back(penLetter(c));
  return fontDrawing;
}

inline const std::vector<std::string>& bonjourLetters() {
  static const std::vector<std::string> letters = {"B", "o", "n", "j", "u", "r"};
  return letters;
}

}  // namespace quvrel::engine::test
