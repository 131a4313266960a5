#include "lettering/handfont/phrase_sample.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

#include "lettering/handfont/hand_font_builder.h"
#include "lettering/handfont/hand_font_store.h"
#include "lettering/item_preview.h"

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

std::vector<std::uint8_t> renderPhrase(const HandFontSpec& spec, const std::string& phrase, float size, int width,
                                       int height, std::uint32_t colour) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return {};
  checkDrawing(spec);
  const TypeSetting t = typeSettingOf(spec);
  std::map<char32_t, SetGlyph> glyphs;
  for (const HandGlyph& g : spec.glyphs) {
    const auto code = codePointOf(g.character);
    if (!code || glyphs.count(*code)) continue;
    SetGlyph set;
    for (PenStroke& s : penStrokesOf(g)) {
      s.points = mergedPoints(s.points, t.mergeDistance);
      if (s.points.size() >= 2) set.strokes.push_back(std::move(s));
    }
    if (set.strokes.empty()) continue;
    set.span = spanOf(set.strokes);
    glyphs.emplace(*code, std::move(set));
  }

  struct Placed {
    const SetGlyph* glyph;
    double x;  // pen position, em
  };
  std::vector<Placed> placed;
  double pen = 0;
  for (char32_t c : QString::fromStdString(phrase).toUcs4()) {
    const auto it = glyphs.find(c);
    if (it == glyphs.end()) {
      pen += c == 0x202F ? t.space / 2 : t.space;
      continue;
    }
    placed.push_back({&it->second, pen});
    pen += it->second.span.advance(t);
  }

  QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::transparent);
  double em = std::isfinite(size) && size > 0 ? std::min<double>(size, 2000) : 18.0;
  const double margin = kMargin * height;
  const double room = std::max(1.0, width - 2 * margin);
  if (pen * em > room && pen > 0) em = room / pen;
  const bool strip = width >= 4 * height;
  const double left = strip ? margin : (width - pen * em) / 2;
  const double top = (height - em) / 2;
  if (!placed.empty()) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(QRgb(colour | 0xFF000000u));
    for (const Placed& g : placed) {
      const double shift = g.x + t.sideBearing - g.glyph->span.inkMin;
      for (const PenStroke& s : g.glyph->strokes) {
        const double w = std::clamp(double(s.width), 0.004, 0.5) * em;
        auto at = [&](std::size_t i) { return QPointF(left + (s.points[i] + shift) * em, top + s.points[i + 1] * em); };
        if (s.points.size() == 2) {
          p.setPen(Qt::NoPen);
          p.setBrush(ink);
          p.drawEllipse(at(0), w / 2, w / 2);
          continue;
        }
        QPainterPath path(at(0));
        for (std::size_t i = 2; i + 1 < s.points.size(); i += 2) path.lineTo(at(i));
        p.setPen(QPen(ink, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
      }
    }
    // Strokes that cross are one ink: the colour's own transparency is laid over the whole.
    const int alpha = int(colour >> 24);
    if (alpha < 255) {
      p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      p.fillRect(image.rect(), QColor(0, 0, 0, alpha));
    }
  }
  return straightRgba(image);
}

}  // namespace quvrel::engine::handfont
