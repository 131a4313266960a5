/*
 * Turns pointer input into dabs on a layer, one mark at a time. beginMark opens the stroke buffer
 * and freezes colour and opacity, startPath and pathTo space dabs along a path, placeDab shapes a
 * dab from pressure, tilt and chance, and paintDab repeats it for symmetry before rendering. flush
 * brings the result to the layer, and finishMark keeps it or restores the saved pixels. Strokes
 * grow by adding points, while stamps and shapes are redrawn from scratch at every drag. gesture_
 * ties these steps together: a step for another gesture returns no tiles, and a brush set during a
 * mark waits in pending_.
 */
#include "brush/brush_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "brush/paper_grain.h"

namespace quvrel::engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kMaxBrushSize = 1000.0f;

// Comes before std::clamp throughout, because clamp lets NaN through: its comparisons with NaN are
// false.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Union that keeps the order of a and drops repeats: {A, B} with {B, C} gives {A, B, C}. The
// search is linear, which suits the short tile lists of one step.
std::vector<TileIndex> mergeTiles(std::vector<TileIndex> a, const std::vector<TileIndex>& b) {
  for (const TileIndex& t : b) {
    if (std::find(a.begin(), a.end(), t) == a.end()) a.push_back(t);
  }
  return a;
}

}  // namespace

BrushEngine::BrushEngine() {
  // The paper's tooth and the tip pictures are made up front, never under the pen.
  PaperGrain::instance();
  for (TipKind k : {TipKind::bristle, TipKind::star}) builtInTip(k);
  // This lookup is dereferenced unchecked, as is the fallback in resolveBrush, so the catalogue
  // must keep an entry with this id.
  settings_ = *brushDefaults("pinceau");
  resolveBrush();
}

// The result tells whether the id is known, not whether the brush is already in use: during a mark
// it is stored unclamped and comes back through here from finishMark. Setting several brushes
// during one mark keeps the last.
bool BrushEngine::setBrush(const BrushSettings& s) {
  if (gesture_ != Gesture::none) {
    // A mark keeps the brush it began with; the new one takes over when it ends.
    pending_ = s;
    return findBrushStyle(s.brush) || (external_ && external_(s.brush));
  }
  settings_ = s;
  settings_.size = std::clamp(finiteOr(s.size, 10.0f), 1.0f, kMaxBrushSize);
  settings_.opacity = std::clamp(finiteOr(s.opacity, 1.0f), 0.0f, 1.0f);
  settings_.stabilizer = std::clamp(finiteOr(s.stabilizer, 0.0f), 0.0f, 100.0f);
  settings_.fit = std::clamp(finiteOr(s.fit, 0.0f), 0.0f, 10.0f);
  settings_.toneAngle = finiteOr(s.toneAngle, 0.0f);
  resolveBrush();
  return findBrushStyle(settings_.brush) || (external_ && external_(settings_.brush));
}

// Resolving again lets an id that was kept while unknown take its real style as soon as the new
// source knows it.
void BrushEngine::setExternalBrushes(ExternalBrushSource source) {
  external_ = std::move(source);
  resolveBrush();
}

// Built-in ids win over external ones, and an id found in neither place gets the fallback style
// while settings_.brush keeps the unknown id. Clearing brush_ first matters: a built-in style sets
// neither tip nor stamp, so those of an earlier external brush would linger.
void BrushEngine::resolveBrush() {
  brush_ = {};
  if (const BrushStyle* b = findBrushStyle(settings_.brush)) {
    brush_.style = *b;
    return;
  }
  if (external_) {
    if (std::optional<ExternalBrush> e = external_(settings_.brush)) {
      brush_.style = e->style;
      // An invalid picture is dropped here, so tip() falls back to the tip kind named by the
      // style.
      brush_.tip = (e->tip && e->tip->valid()) ? e->tip : nullptr;
      brush_.stamp = e->stamp;
      return;
    }
  }
  brush_.style = *findBrushStyle("pinceau");
}

void BrushEngine::setHand(const HandSettings& h) {
  hand_.handFloor = std::clamp(finiteOr(h.handFloor, 0.0f), 0.0f, 0.9f);
  // The ceiling stays at least 0.05 above the floor, so mapPressure never divides by zero. With
  // the floor at most 0.9, the lower bound reaches 0.95 and stays below the upper one, as
  // std::clamp requires.
  hand_.handCeiling = std::clamp(finiteOr(h.handCeiling, 1.0f), hand_.handFloor + 0.05f, 1.0f);
  hand_.handFirmness = std::clamp(finiteOr(h.handFirmness, 1.0f), 0.2f, 5.0f);
  hand_.handSteady = std::clamp(finiteOr(h.handSteady, 0.0f), 0.0f, 1.0f);
  hand_.handTidy = std::clamp(finiteOr(h.handTidy, 0.0f), 0.0f, 20.0f);
}

void BrushEngine::setPenTilt(float tilt, float orientation) {
  tilt_ = std::clamp(finiteOr(tilt, 0.0f), 0.0f, 1.0f);
  orientation_ = finiteOr(orientation, 0.0f);
}

// Counts outside 1 to 12 switch symmetry off. The upper limit matches the 12 slots of carried_,
// which paintDab indexes by copy.
void BrushEngine::setSymmetry(int count) { symmetry_ = (count == 1 || (count >= 2 && count <= 12)) ? count : 0; }

// Reports the waiting brush's size during a mark, clamped as setBrush will clamp it, so the cursor
// already shows the next brush.
float BrushEngine::brushCursorSize() const {
  return pending_ ? std::clamp(finiteOr(pending_->size, 10.0f), 1.0f, kMaxBrushSize) : settings_.size;
}

bool BrushEngine::isStampBrush() const { return brush_.stamp || brush_.style.stamp != StampKind::none; }

// Stretches the range between floor and ceiling to 0..1, then bends it by firmness. With floor
// 0.2, ceiling 0.8 and firmness 2, a pressure of 0.5 gives t = 0.5 and returns 0.25. A non-finite
// pressure counts as 0.5.
float BrushEngine::mapPressure(float x) const {
  const float f = hand_.handFloor, c = hand_.handCeiling, k = hand_.handFirmness;
  const float t = std::clamp((std::clamp(finiteOr(x, 0.5f), 0.0f, 1.0f) - f) / (c - f), 0.0f, 1.0f);
  return k == 1.0f ? t : std::pow(t, k);
}

// Null stands for the analytic ellipse. An external brush's own picture goes before the style's
// tip kind.
const TipImage* BrushEngine::tip() const {
  if (brush_.tip) return brush_.tip.get();
  return brush_.style.tip == TipKind::round ? nullptr : &builtInTip(brush_.style.tip);
}

DabShape BrushEngine::dabShape() const {
  const BrushStyle& s = brush_.style;
  return {s.hardness, s.grain, s.grainScale, s.grainFill, s.wash, tip()};
}

bool BrushEngine::beginMark(PaintSurface& layer, bool locked, Gesture g) {
  // An unfinished mark is kept, even when the new one is then refused. Finishing it first also
  // brings in a pending brush before the settings are read below.
  if (gesture_ != Gesture::none) finishMark(true);
  if (locked) return false;
  // The first mark readies a few stroke tiles at once (later marks reuse those of earlier ones),
  // so the events under the pen find them waiting.
  const int tiles = ((layer.width() + kTileSize - 1) / kTileSize) * ((layer.height() + kTileSize - 1) / kTileSize);
  buffer_.reserveTiles(std::size_t(std::clamp(tiles, 0, 64)));
  buffer_.begin(layer);
  const auto argb = std::uint32_t(settings_.colour);
  const BrushStyle& s = brush_.style;
  coverage_ = {};
  coverage_.red = std::uint8_t(argb >> 16);
  coverage_.green = std::uint8_t(argb >> 8);
  coverage_.blue = std::uint8_t(argb);
  // The colour's own alpha scales the brush opacity: alpha 128 with opacity 0.5 gives about 0.25.
  coverage_.opacity = settings_.opacity * float(argb >> 24) / 255.0f;
  coverage_.blend = s.blend;
  coverage_.wetEdge = s.wetEdge;
  tone_.reset();
  if (s.tone && *s.tone) {
    tone_ = std::make_unique<Screentone>(s.tone, s.toneScale, s.toneWeight, settings_.toneAngle);
    // coverage_ borrows this pointer, so tone_ has to live until the mark's last composite. It is
    // replaced at the next beginMark, after coverage_ has been cleared.
    coverage_.tone = tone_.get();
    coverage_.halftone = s.halftone;
  }
  for (auto& c : carried_) c = {0, 0, 0, -1};
  // Each mark scatters differently; one mark redrawn while dragged scatters the same.
  markSeed_ = 0x5EED + 7919u * ++marks_;
  random_ = Random(markSeed_);
  gesture_ = g;
  markPaths_.clear();
  finished_.reset();
  return true;
}

// Smudge and blur work on pixels directly and bypass coverage_, so colour, tone and wet edge have
// no part in them.
std::vector<TileIndex> BrushEngine::flush() {
  const DabBlend b = brush_.style.blend;
  return (b == DabBlend::smudge || b == DabBlend::blur) ? buffer_.flushDirect() : buffer_.composite(coverage_);
}

std::vector<TileIndex> BrushEngine::finishMark(bool keep) {
  std::vector<TileIndex> dirty = keep ? flush() : buffer_.restore();
  // Runs before the pending brush is adopted, so the record holds the brush that drew the mark. A
  // shape that was never dragged has no paths and leaves no record.
  if (keep && (gesture_ == Gesture::stroke || gesture_ == Gesture::shape) && !markPaths_.empty())
    finished_ = FinishedMark{std::move(markPaths_), settings_, symmetry_, brush_.style.blend, bool(tone_)};
  markPaths_.clear();
  buffer_.end();
  // Must come before setBrush below, which would otherwise see a running gesture and put the brush
  // back into pending_.
  gesture_ = Gesture::none;
  if (pending_) {
    const BrushSettings next = *pending_;
    pending_.reset();
    setBrush(next);
  }
  return dirty;
}

// The check makes a late or repeated end harmless to a gesture of another kind.
std::vector<TileIndex> BrushEngine::finishGesture(Gesture g, bool keep) {
  if (gesture_ != g) return {};
  return finishMark(keep);
}

void BrushEngine::startPath(const StrokePoint& p) {
  last_ = p;
  travelled_ = 0;
  haveDirection_ = false;
  if (brush_.style.followDirection) {
    // A flat nib waits for the first move to know which way it faces.
    firstDabPending_ = true;
    // Zero makes the first real move in pathTo put a dab exactly at the starting point, now with a
    // known heading.
    untilNextDab_ = 0;
    return;
  }
  placeDab(p, 0.0f);
  const float diameter = settings_.size * (brush_.style.minSize + (1 - brush_.style.minSize) * p.pressure);
  untilNextDab_ = std::max(0.25f, brush_.style.spacing * diameter);
}

void BrushEngine::pathTo(const StrokePoint& p) {
  const float dx = p.x - last_.x, dy = p.y - last_.y;
  const float len = std::hypot(dx, dy);
  // The position is left alone, so tiny moves add up until they count. It also keeps the division
  // by len below away from zero.
  if (len < 1e-4f) {
    last_.pressure = p.pressure;
    return;
  }
  // Only the part of the way that can leave a mark on the sheet gets dabs: a pen dragged far off
  // the sheet costs nothing.
  const PaintSurface& sheet = *buffer_.surface();
  const float m = settings_.size * 2 + 4;
  float t0 = 0, t1 = 1;
  // Narrows t0..t1 against one edge of the sheet widened by m. With size 10, m is 24: going from x
  // = -74 by dx = 100, the left edge gives q = -100, r = -50, so t0 becomes 0.5 and the entry lies
  // at x = -24. A move parallel to the edge passes or fails as a whole.
  auto clip = [&](float q, float r) {  // keeps t where q * t <= r
    if (q == 0) return r >= 0;
    const float t = r / q;
    if (q < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    return true;
  };
  const bool inside = clip(-dx, last_.x + m) && clip(dx, sheet.width() + m - last_.x) && clip(-dy, last_.y + m) &&
                      clip(dy, sheet.height() + m - last_.y) && t0 <= t1;
  if (!inside || t0 > 0 || t1 < 1) {
    if (inside) {
      const auto at = [&](float t) {
        return StrokePoint{last_.x + dx * t, last_.y + dy * t, last_.pressure + (p.pressure - last_.pressure) * t};
      };
      const StrokePoint entry = at(t0), exit = at(t1);
      if (t0 > 0) {
        last_ = entry;
        untilNextDab_ = 0;
      }
      // The visible piece goes through this method again as a segment of its own, with position
      // and pressure interpolated at both ends.
      pathTo(exit);
    }
    // The recursive call counts the visible length, so this adds just the skipped part. The taper
    // thus follows the whole distance, on the sheet or off it.
    travelled_ += len * (1 - (inside ? t1 - t0 : 0.0f));
    last_ = p;
    if (!inside || t1 < 1) untilNextDab_ = 0;
    return;
  }
  const float heading = std::atan2(dy, dx);
  if (!haveDirection_) {
    direction_ = heading;
    haveDirection_ = true;
  } else {
    // Turn the nib smoothly: tiny pointer steps would otherwise make it flicker.
    float turn = std::remainder(heading - direction_, 2 * kPi);
    direction_ += turn * std::min(1.0f, len / std::max(2.0f, settings_.size * 0.25f));
  }
  const float startTravel = travelled_;
  float done = 0;
  const BrushStyle& s = brush_.style;
  firstDabPending_ = false;
  // The leftover distance carries over between segments, so spacing doesn't depend on how often
  // the pointer reports. With a step of 4, 3 left to go and a segment of 10, dabs fall at 3 and 7,
  // and the next comes 1 into the following segment.
  while (untilNextDab_ <= len - done) {
    done += untilNextDab_;
    const float t = done / len;
    const StrokePoint q{last_.x + dx * t, last_.y + dy * t, last_.pressure + (p.pressure - last_.pressure) * t};
    travelled_ = startTravel + done;
    placeDab(q, direction_);
    const float diameter = settings_.size * (s.minSize + (1 - s.minSize) * q.pressure);
    // The minimum of 0.25 pixels keeps the loop advancing when the spacing or the width at low
    // pressure is zero.
    untilNextDab_ = std::max(0.25f, s.spacing * diameter);
  }
  untilNextDab_ -= len - done;
  travelled_ = startTravel + len;
  last_ = p;
}

void BrushEngine::placeDab(const StrokePoint& q, float direction) {
  const BrushStyle& s = brush_.style;
  const float p = std::clamp(q.pressure, 0.0f, 1.0f);
  float sizeFactor = s.minSize + (1 - s.minSize) * p;
  if (s.taper > 0 && gesture_ == Gesture::stroke) {
    const float t = std::min(1.0f, travelled_ / (s.taper * settings_.size));
    // Eases from 15% of the width to full. With taper 2 and size 10, after 10 pixels t is 0.5 and
    // the factor 0.575. Stamps and shapes skip this, but replay runs as a stroke and tapers.
    sizeFactor *= 0.15f + 0.85f * t * t * (3 - 2 * t);
  }
  Dab d;
  d.x = q.x;
  d.y = q.y;
  d.pressure = p;
  d.radius = settings_.size * sizeFactor * 0.5f;
  d.alpha = s.flow * (s.minOpacity + (1 - s.minOpacity) * p);
  d.roundness = s.roundness;
  d.angle = s.angle * kPi / 180.0f;
  if (s.followDirection && haveDirection_) d.angle = direction + kPi / 2;
  if (s.tilt > 0 && tilt_ > 0) {
    // A tilted pencil lays its side down: a broader, flatter mark along the pen's lean.
    const float k = tilt_ * s.tilt;
    // At full tilt with a style tilt of 0.5, the radius grows by 1.4 and the roundness shrinks to
    // 0.7 of its value.
    d.radius *= 1 + 0.8f * k;
    d.roundness *= 1 - 0.6f * k;
    if (!s.followDirection) d.angle = orientation_;
  }
  if (s.sizeJitter > 0) d.radius *= 1 - s.sizeJitter * random_.uniform();
  if (s.opacityJitter > 0) d.alpha *= 1 - s.opacityJitter * random_.uniform();
  if (s.scatter > 0 && !s.sprayOnly) {
    // The square root spreads offsets evenly over the disc's area; a plain uniform radius would
    // crowd them in the middle.
    const float a = random_.uniform() * 2 * kPi, r = std::sqrt(random_.uniform()) * s.scatter * settings_.size;
    d.x += r * std::cos(a);
    d.y += r * std::sin(a);
  }
  const DabShape shape = dabShape();
  if (!s.sprayOnly) paintDab(d, shape);
  if (s.halo > 0) {
    Dab h = d;
    h.radius *= s.halo;
    h.alpha *= 0.35f;
    h.roundness = 1;
    // The halo keeps its strength where dabs overlap, so it glows instead of filling in.
    paintDab(h, {0.0f, 0.0f, 1.0f, 0.6f, true, nullptr});
  }
  // Droplets spread around the path point q, not the scattered centre, but take their reach and
  // coverage from the dab after pressure, tilt and jitter. That is why d is worked out even when
  // sprayOnly leaves it undrawn.
  for (int i = 0; i < s.spray; ++i) {
    Dab drop = d;
    const float a = random_.uniform() * 2 * kPi;
    const float r = std::sqrt(random_.uniform()) * d.radius * (1 + s.scatter);
    drop.x = q.x + r * std::cos(a);
    drop.y = q.y + r * std::sin(a);
    drop.radius = std::max(0.4f, settings_.size * s.sprayDot * (1 - s.sizeJitter * random_.uniform()));
    drop.alpha = d.alpha * (1 - s.opacityJitter * random_.uniform());
    drop.roundness = 1;
    drop.angle = random_.uniform() * 2 * kPi;
    paintDab(drop, shape);
  }
}

void BrushEngine::paintDab(const Dab& dab, const DabShape& shape) {
  const PaintSurface& surface = *buffer_.surface();
  const float cx = surface.width() * 0.5f, cy = surface.height() * 0.5f;
  const int copies = symmetry_ == 0 ? 1 : (symmetry_ == 1 ? 2 : symmetry_);
  dabs_ += std::uint64_t(copies);
  for (int k = 0; k < copies; ++k) {
    Dab d = dab;
    if (symmetry_ == 1 && k == 1) {
      // On a sheet 100 wide, x = 30 lands at 70. The angle is mirrored too, so a slanted nib leans
      // the other way.
      d.x = 2 * cx - dab.x;
      d.angle = kPi - dab.angle;
    } else if (k > 0) {
      const float a = 2 * kPi * k / copies, c = std::cos(a), s = std::sin(a);
      d.x = cx + (dab.x - cx) * c - (dab.y - cy) * s;
      d.y = cy + (dab.x - cx) * s + (dab.y - cy) * c;
      d.angle = dab.angle + a;
    }
    switch (brush_.style.blend) {
      // Opacity is passed here as the strength because this path never meets coverage_. Each copy
      // has its own carried paint, since the copies pick up from different places.
      case DabBlend::smudge: renderer_.smudge(buffer_, shape, d, settings_.opacity, carried_[std::size_t(k)].data()); break;
      case DabBlend::blur: renderer_.blur(buffer_, shape, d, settings_.opacity); break;
      default: renderer_.render(buffer_, shape, d); break;
    }
  }
}

bool BrushEngine::beginStroke(PaintSurface& layer, bool locked, float x, float y, float pressure) {
  // A stroke that starts outside the selection cannot draw; the caller may drop the selection.
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  if (!locked && ix >= 0 && iy >= 0 && ix < layer.width() && iy < layer.height()) {
    const std::uint8_t* sel = layer.selectionTile(ix / kTileSize, iy / kTileSize);
    // A missing selection tile does not hold the stroke back; a zero at the starting pixel does.
    // An earlier mark is still finished before the refusal, as beginMark would have done.
    if (sel && sel[(iy % kTileSize) * kTileSize + ix % kTileSize] == 0) {
      if (gesture_ != Gesture::none) finishMark(true);
      return false;
    }
  }
  if (!beginMark(layer, locked, Gesture::stroke)) return false;
  const StrokePoint p{finiteOr(x, 0), finiteOr(y, 0), mapPressure(pressure)};
  smoother_.begin(hand_, settings_.stabilizer, settings_.fit, p);
  startPath(p);
  markPaths_.push_back({p});
  flush();
  return true;
}

std::vector<TileIndex> BrushEngine::strokeTo(float x, float y, float pressure) {
  if (gesture_ != Gesture::stroke || !std::isfinite(x) || !std::isfinite(y)) return {};
  // One event may yield several smoothed points or none. The same points go to markPaths_, so the
  // finished record matches what was drawn, and one flush serves them all.
  for (const StrokePoint& p : smoother_.add({x, y, mapPressure(pressure)})) {
    pathTo(p);
    markPaths_.back().push_back(p);
  }
  return flush();
}

std::vector<TileIndex> BrushEngine::endStroke() {
  if (gesture_ != Gesture::stroke) return {};
  for (const StrokePoint& p : smoother_.finish()) {
    pathTo(p);
    markPaths_.back().push_back(p);
  }
  if (firstDabPending_) placeDab(last_, 0.0f);  // a touch without a move still leaves its mark
  firstDabPending_ = false;
  return finishMark(true);
}

std::vector<TileIndex> BrushEngine::stopStroke() { return finishGesture(Gesture::stroke, false); }

void BrushEngine::polyline(const Polyline& line) {
  if (line.empty()) return;
  startPath(line.front());
  for (std::size_t i = 1; i < line.size(); ++i) pathTo(line[i]);
  if (firstDabPending_) placeDab(last_, 0.0f);
  firstDabPending_ = false;
}

// Seeding again gives the figure the same random numbers at every drag, as long as it draws them
// in the same order. Restored tiles are merged into the answer because the new figure may no
// longer touch them.
std::vector<TileIndex> BrushEngine::redraw(const std::function<void()>& paint) {
  std::vector<TileIndex> restored;
  const DabBlend b = brush_.style.blend;
  if (b == DabBlend::smudge || b == DabBlend::blur) {
    // Paint moved on the layer itself cannot be taken back from coverage: start from the saved pixels.
    restored = buffer_.restore();
    for (auto& c : carried_) c = {0, 0, 0, -1};
  } else {
    buffer_.clearCoverage();
  }
  random_ = Random(markSeed_);  // the same figure redraws the same while it is dragged
  paint();
  return mergeTiles(std::move(restored), flush());
}

bool BrushEngine::beginStamp(PaintSurface& layer, bool locked) { return beginMark(layer, locked, Gesture::stamp); }

std::vector<TileIndex> BrushEngine::stampDrag(float x0, float y0, float x1, float y1) {
  // One test covers four values: an infinity or NaN in any of them makes the sum non-finite, and
  // opposite infinities add up to NaN.
  if (gesture_ != Gesture::stamp || !std::isfinite(x0 + y0 + x1 + y1)) return {};
  if (brush_.style.stamp != StampKind::none) {
    const std::vector<Polyline> figure = stampFigure(brush_.style.stamp, settings_.size, x0, y0, x1, y1);
    return redraw([&] {
      for (const Polyline& line : figure) polyline(line);
    });
  }
  // A stamp brush of its own tip: the tip picture fills the rectangle.
  return redraw([&] {
    float w = std::abs(x1 - x0), h = std::abs(y1 - y0);
    // A tap with hardly any drag stamps at the brush size.
    if (w < 2 && h < 2) w = h = settings_.size;
    Dab d;
    d.x = (x0 + x1) / 2;
    d.y = (y0 + y1) / 2;
    d.radius = std::max(w, h) / 2;
    // The longer side sets the radius and the shorter one the roundness: 40 by 10 gives radius 20
    // and roundness 0.25. A tall rectangle gets the same dab turned a quarter.
    d.roundness = std::max(0.05f, std::min(w, h) / std::max(w, h));
    d.angle = w >= h ? 0.0f : kPi / 2;
    d.alpha = 1;
    paintDab(d, dabShape());
  });
}

std::vector<TileIndex> BrushEngine::endStamp() { return finishGesture(Gesture::stamp, true); }

std::vector<TileIndex> BrushEngine::stopStamp() { return finishGesture(Gesture::stamp, false); }

bool BrushEngine::beginShape(PaintSurface& layer, bool locked, std::string_view kind, const ShapeSettings& settings) {
  // Returning early keeps the seed and the saved pixels, so the next drag redraws the same mark
  // with the new kind. Another layer goes through beginMark, which keeps the old shape and starts
  // a new mark.
  if (gesture_ == Gesture::shape && buffer_.surface() == &layer) {
    shapeKind_ = std::string(kind);
    shapeSettings_ = settings;
    return true;
  }
  if (!beginMark(layer, locked, Gesture::shape)) return false;
  shapeKind_ = std::string(kind);
  shapeSettings_ = settings;
  return true;
}

std::vector<TileIndex> BrushEngine::shapeDrag(float x0, float y0, float x1, float y1) {
  if (gesture_ != Gesture::shape || !std::isfinite(x0 + y0 + x1 + y1)) return {};
  std::vector<Polyline> figure = shapeFigure(shapeKind_, shapeSettings_, x0, y0, x1, y1);
  std::vector<TileIndex> dirty = redraw([&] {
    for (const Polyline& line : figure) polyline(line);
  });
  // Replaces the paths of the previous drag, so the record holds the last figure alone. The move
  // has to wait until redraw is done, as its lambda reads figure by reference.
  markPaths_ = std::move(figure);
  return dirty;
}

std::optional<BrushEngine::FinishedMark> BrushEngine::takeFinishedMark() {
  std::optional<FinishedMark> mark = std::move(finished_);
  // A moved-from optional still holds a value, so without this reset a second call would return an
  // emptied mark instead of none.
  finished_.reset();
  return mark;
}

// Points go straight to polyline, past the smoother and mapPressure, which the recorded paths have
// already been through. Symmetry and pen tilt are the engine's current ones, and the mark gets a
// new seed, so scattered dabs fall differently from the first time.
std::vector<TileIndex> BrushEngine::replay(PaintSurface& layer, const std::vector<Polyline>& paths) {
  if (gesture_ != Gesture::none) finishMark(true);
  if (!beginMark(layer, false, Gesture::stroke)) return {};
  for (const Polyline& path : paths) polyline(path);
  std::vector<TileIndex> dirty = finishMark(true);
  finished_.reset();
  return dirty;
}

std::vector<TileIndex> BrushEngine::endShape() { return finishGesture(Gesture::shape, true); }

std::vector<TileIndex> BrushEngine::stopShape() { return finishGesture(Gesture::shape, false); }

}  // namespace quvrel::engine
