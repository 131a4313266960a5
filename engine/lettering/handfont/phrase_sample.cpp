/*
 * Draws a phrase directly from pen strokes into pixels, without building a font. The drawing is
 * checked first, then the glyphs the phrase uses are gathered once each and placed along a line in
 * em units. Only when the whole advance is known is the em scaled to the card. The strokes then go
 * into a field of distances, one per pixel, which becomes colour and alpha in the last step.
 */
#include "lettering/handfont/phrase_sample.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "lettering/handfont/hand_font_builder.h"
#include "lettering/handfont/hand_font_store.h"

namespace quvrel::engine::handfont {

namespace {

constexpr int kMaxSide = 4096;
// The share of the card's height kept clear at a card's sides.
constexpr double kMargin = 0.08;

struct SetGlyph {
  std::vector<PenStroke> strokes;  // points already merged as the builder merges them
  GlyphSpan span;
};

}  // namespace

std::vector<std::uint8_t> renderPhrase(const HandFontSpec& fontDrawing, const std::string& phrase, float size, int width,
                                       int height, std::uint32_t colour) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return {};
  checkDrawing(fontDrawing);
  const TypeSetting t = typeSettingOf(fontDrawing);
  const QList<uint> text = QString::fromStdString(phrase).toUcs4();
  const std::set<char32_t> used(text.begin(), text.end());
  std::map<char32_t, SetGlyph> glyphs;
  for (const HandGlyph& g : fontDrawing.glyphs) {
    const auto code = codePointOf(g.character);
    if (!code || !used.count(*code) || glyphs.count(*code)) continue;
    SetGlyph set;
    for (PenStroke& s : penStrokesOf(g)) {
      // Points are a flat list of x, y pairs, so two values make one point: a lone dot is kept.
      s.points = mergedPoints(s.points, t.mergeDistance);
      if (s.points.size() >= 2) set.strokes.push_back(std::move(s));
    }
    // An empty glyph is not stored, so a later one for the same character can still fill the
    // place; otherwise the first drawn one wins.
    if (set.strokes.empty()) continue;
    set.span = spanOf(set.strokes);
    glyphs.emplace(*code, std::move(set));
  }

  // The pointer stays valid because the map is not changed once placing begins.
  struct Placed {
    const SetGlyph* glyph;
    double x;  // pen position, em
  };
  std::vector<Placed> placed;
  double pen = 0;
  for (char32_t c : text) {
    const auto it = glyphs.find(c);
    if (it == glyphs.end()) {
      // U+202F, the narrow no-break space, advances half as far as a space or an undrawn
      // character.
      pen += c == 0x202F ? t.space / 2 : t.space;
      continue;
    }
    placed.push_back({&it->second, pen});
    pen += it->second.span.advance(t);
  }

  double em = std::isfinite(size) && size > 0 ? std::min<double>(size, 2000) : 18.0;
  const double margin = kMargin * height;
  const double room = std::max(1.0, width - 2 * margin);
  // On a 400 × 100 card the margin is 8 and the room 384, so a line of 12.8 em asked for at 48
  // pixels (614) shrinks to 30.
  if (pen * em > room && pen > 0) em = room / pen;
  const bool strip = width >= 4 * height;
  const double left = strip ? margin : (width - pen * em) / 2;
  const double top = (height - em) / 2;

  // Each pixel keeps its distance to the nearest stroke's edge: the union of the round-nib
  // strokes, as the built font's outlines have it, with a pixel of antialiasing across the edge.
  std::vector<float> distance(std::size_t(width) * std::size_t(height), 1.0f);
  for (const Placed& g : placed) {
    // Moves the glyph so that its leftmost ink lands one side bearing after the pen.
    const double shift = g.x + t.sideBearing - g.glyph->span.inkMin;
    for (const PenStroke& s : g.glyph->strokes) {
      const double r = std::clamp(double(s.width), 0.004, 0.5) * em / 2;
      const std::size_t count = s.points.size() / 2;
      // A single point still takes one turn, with both ends equal; the zero `inv` below then makes
      // it a round dot.
      for (std::size_t k = 0; k < std::max<std::size_t>(1, count - 1); ++k) {
        const std::size_t n = std::min(k + 1, count - 1);
        const double ax = left + (s.points[2 * k] + shift) * em, ay = top + s.points[2 * k + 1] * em;
        const double bx = left + (s.points[2 * n] + shift) * em, by = top + s.points[2 * n + 1] * em;
        // The box reaches a pixel past the nib, beyond which no pixel could gain cover.
        const int x0 = std::max(0, int(std::floor(std::min(ax, bx) - r - 1)));
        const int x1 = std::min(width - 1, int(std::ceil(std::max(ax, bx) + r + 1)));
        const int y0 = std::max(0, int(std::floor(std::min(ay, by) - r - 1)));
        const int y1 = std::min(height - 1, int(std::ceil(std::max(ay, by) + r + 1)));
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        const double inv = len2 > 1e-12 ? 1.0 / len2 : 0.0;
        for (int y = y0; y <= y1; ++y) {
          const double py = y + 0.5 - ay;
          float* row = distance.data() + std::size_t(y) * std::size_t(width);
          for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5 - ax;
            const double along = std::clamp((px * dx + py * dy) * inv, 0.0, 1.0);
            const double ex = px - along * dx, ey = py - along * dy;
            const float d = float(std::sqrt(ex * ex + ey * ey) - r);
            // Keeping the minimum joins overlapping strokes, so a translucent colour does not
            // darken where they cross.
            if (d < row[x]) row[x] = d;
          }
        }
      }
    }
  }
  std::vector<std::uint8_t> out(distance.size() * 4, 0);
  const std::uint8_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
  const double alpha = double(colour >> 24);
  for (std::size_t i = 0; i < distance.size(); ++i) {
    // A pixel centre on the edge is half covered, so alpha 255 gives 128; half a pixel inside is
    // full. The starting distance of 1 gives nothing.
    const double cover = std::clamp(0.5 - double(distance[i]), 0.0, 1.0);
    const auto a = std::uint8_t(std::lround(cover * alpha));
    if (a == 0) continue;
    out[4 * i] = red;
    out[4 * i + 1] = green;
    out[4 * i + 2] = blue;
    out[4 * i + 3] = a;
  }
  return out;
}

}  // namespace quvrel::engine::handfont
