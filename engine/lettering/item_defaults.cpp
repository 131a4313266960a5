/*
 * Gives new lettering items their starting values and brings the values of existing ones into
 * range. A new item takes its look from a table row chosen by kind, with sizes scaled to the
 * sheet's width, and gets a tail if the row asks for one. Sanitising works in place: numbers that
 * are not finite get a fallback, others are clamped, and long strings are cut between characters.
 */
#include "lettering/item_defaults.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/drawing_session.h"
#include "lettering/balloon_geometry.h"
#include "lettering/item_drag.h"
#include "lettering/text_layout.h"

namespace quvrel::engine {

namespace {

constexpr std::uint32_t kInk = 0xFF1A1612u;
constexpr std::uint32_t kPaper = 0xFFFFFFFFu;
constexpr std::uint32_t kCaptionPaper = 0xFFF2E3C9u;
constexpr std::uint32_t kEffectInk = 0xFF3F3B36u;

// How each kind starts: its balloon, its line (as a multiple of the sheet's line unit), its box
// (as shares of the sheet's width) and whether it points at a speaker.
struct KindLook {
  std::string_view kind;
  std::string_view shape;
  std::string_view border;
  double line;
  double width;
  double height;
  bool tail;
  double fontScale;
  bool bold;
  std::uint32_t fill;
};
constexpr KindLook kKinds[] = {
    {"speech", "oval", "solid", 1.5, 0.2, 0.12, true, 1.0, false, kPaper},
    {"thought", "cloud", "solid", 1.3, 0.22, 0.14, true, 1.0, false, kPaper},
    {"shout", "burst", "solid", 2.0, 0.24, 0.16, true, 1.15, true, kPaper},
    {"whisper", "oval", "dashed", 1.2, 0.2, 0.12, true, 0.9, false, kPaper},
    {"caption", "box", "solid", 1.2, 0.3, 0.08, false, 1.0, false, kCaptionPaper},
    {"sfx", "none", "solid", 1.5, 0.26, 0.12, false, 2.4, true, kPaper},
    {"text", "none", "solid", 1.5, 0.22, 0.07, false, 1.0, false, kPaper},
};

// An unknown kind looks like the first row, speech, though the new item keeps the kind it was
// given.
const KindLook& lookOf(const std::string& kind) {
  for (const KindLook& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

// The finite test is needed because std::clamp lets NaN through. An infinity also becomes the
// fallback, not the nearer limit.
float finiteIn(float v, float low, float high, float fallback) {
  return std::isfinite(v) ? std::clamp(v, low, high) : fallback;
}

}  // namespace

LetteringItem newLetteringItem(const std::string& kind, QPointF centre, std::optional<QSizeF> size, int sheetWidth,
                               std::uint64_t id) {
  const KindLook& look = lookOf(kind);
  const double sheet = std::max(100, sheetWidth);
  // About a printer's point on an A4 sheet at 300 dpi.
  const double unit = std::max(1.0, sheet / 600);
  LetteringItem item;
  item.id = id;
  item.kind = kind;
  item.shape = std::string(look.shape);
  item.centreX = float(centre.x());
  item.centreY = float(centre.y());
  const QSizeF box = size ? *size : QSizeF(sheet * look.width, sheet * look.height);
  // The least side holds for a size passed in as well as for the table's shares.
  item.width = float(std::max(ItemDrag::kMinSide, box.width()));
  item.height = float(std::max(ItemDrag::kMinSide, box.height()));
  item.outline = float(unit * look.line);
  item.lineColour = static_cast<std::int32_t>(kInk);
  item.border = std::string(look.border);
  item.fillColour = static_cast<std::int32_t>(look.fill);
  item.font = kDefaultLetteringFont;
  // A sheet 2480 wide gives 40, and 96 for sfx. The floor of 12 comes before the scale, so a
  // whisper on a small sheet gets 10.8.
  item.fontSize = float(std::max(12.0, sheet / 62) * look.fontScale);
  item.bold = look.bold;
  item.textColour = static_cast<std::int32_t>(kInk);
  item.align = "center";
  item.measure23 = 1.0f;  // line spacing, in lines
  item.measure24 = 0.0f;  // letter spacing, in ems
  item.textOutlineColour = static_cast<std::int32_t>(kPaper);
  item.effect = "none";
  item.effectColour = static_cast<std::int32_t>(kEffectInk);
  // The multiplication scatters neighbouring ids over 0 to 1000, and the same id gives the same
  // seed: 1 gives 357.61, 2 gives 715.22.
  item.seed = float((id * 2654435761ull) % 100000ull) / 100.0f;
  item.curve = "none";
  item.textFits = true;
  item.unit = float(unit);
  if (look.tail) {
    // Worked out from the item itself, so the box and shape must be set by now.
    const QPointF tip = newTailTip(item);
    item.tail.push_back({float(tip.x()), float(tip.y()), 0.0f, 0.0f});
  }
  return item;
}

// Cuts to at most `limit` bytes, not characters. With limit 4, "abcé" is 5 bytes and byte 4 is the
// second half of "é", so the cut moves back to 3 and leaves "abc".
void capUtf8(std::string& s, std::size_t limit) {
  if (s.size() <= limit) return;
  // Never half a sequence: back to the start of the character the limit falls in.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
}

void sanitise(LetteringItem& item) {
  constexpr float kFar = float(4 * DrawingSession::kMaxSide);
  item.centreX = finiteIn(item.centreX, -kFar, kFar, 0);
  item.centreY = finiteIn(item.centreY, -kFar, kFar, 0);
  // The fallback is the least side of a new item, but a finite side may be as small as 1.
  item.width = finiteIn(item.width, 1, kFar, ItemDrag::kMinSide);
  item.height = finiteIn(item.height, 1, kFar, ItemDrag::kMinSide);
  // Folds the angle into -180 to 180: 350 becomes -10.
  item.rotation = std::isfinite(item.rotation) ? float(std::remainder(double(item.rotation), 360.0)) : 0.0f;
  // Points past the eighth are dropped from the end.
  if (item.tail.size() > 8) item.tail.resize(8);
  for (TailPoint& t : item.tail) {
    // Tips may lie twice as far out as the item's centre.
    t.tipX = finiteIn(t.tipX, -2 * kFar, 2 * kFar, 0);
    t.tipY = finiteIn(t.tipY, -2 * kFar, 2 * kFar, 0);
    t.rootWidth = finiteIn(t.rootWidth, 0, kFar, 0);
    t.bend = finiteIn(t.bend, -1, 1, 0);
  }
  item.outline = finiteIn(item.outline, 0, 10000, 0);
  item.wobble = finiteIn(item.wobble, 0, 10, 0);
  item.fontSize = finiteIn(item.fontSize, 1, 5000, 12);
  item.measure23 = finiteIn(item.measure23, -1000, 1000, 1);
  item.measure24 = finiteIn(item.measure24, -1000, 1000, 0);
  item.textOutline = finiteIn(item.textOutline, 0, 1, 0);
  item.seed = finiteIn(item.seed, -1e6f, 1e6f, 0);
  item.value35 = finiteIn(item.value35, -1e6f, 1e6f, 0);
  item.value37 = finiteIn(item.value37, -1e6f, 1e6f, 0);
  // The lower limit keeps the unit above zero.
  item.unit = finiteIn(item.unit, 0.001f, 10000, 1);
  capUtf8(item.text, kMaxItemText);
  for (std::string* name : {&item.kind, &item.shape, &item.border, &item.font, &item.align, &item.effect, &item.curve,
                            &item.text39, &item.styleKey})
    capUtf8(*name, kMaxItemName);
}

}  // namespace quvrel::engine
