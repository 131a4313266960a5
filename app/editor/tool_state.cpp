/*
 * Keeps the tool, brush, colour, fill and shape choices and builds the engine's settings records
 * from them. choose() sets the current tool and the last brush, from which brushInForce() picks
 * the entry of brushSettings_ that the brush getters and setters work on. That entry must have
 * been put in before brushToSend(), fillSettings() or gradientSettings() is called, since they
 * throw a StateError without it.
 */
#include "editor/tool_state.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"

namespace quvrel {

namespace {

const QList<quint32>& initialRecentColours() {
  // The first entry equals the initial colour_, and the list already holds the 14 that setColour()
  // allows, so the first new colour remembered pushes out the last one.
  static const QList<quint32> colours{0xFF1A1612, 0xFF6E6862, 0xFFFFFFFF, 0xFFB5483A, 0xFFE8A93C,
                                      0xFFF2DC5C, 0xFF7FB45C, 0xFF3E7A52, 0xFF4FB3A5, 0xFF2F5C8A,
                                      0xFF6B4FB0, 0xFFD96E9A, 0xFF8A5A2B, 0xFFD9B27C};
  return colours;
}

}  // namespace

ToolState::ToolState() : recentColours_(initialRecentColours()) {}

void ToolState::setEngineLists(QStringList brushIds, QStringList blendModes, QStringList screentoneIds) {
  brushIds_ = std::move(brushIds);
  blendModes_ = std::move(blendModes);
  screentoneIds_ = std::move(screentoneIds);
}

bool ToolState::canChoose(const QString& id) const {
  return brushSettings_.contains(id) || quvrel::isNonBrushTool(id);
}

// The id is taken as it is; canChoose() is not consulted here.
void ToolState::choose(const QString& id) {
  currentTool_ = id;
  // An eraser becomes current without becoming the last brush. Going from a pen to an eraser and
  // then to the fill tool therefore puts the pen's settings in force again.
  if (quvrel::isEraserTool(id) || quvrel::isNonBrushTool(id)) return;
  lastBrush_ = id;
  // Removing the id first keeps it unique: with A, B, C in the list, choosing C gives C, A, B.
  recentBrushes_.removeAll(id);
  recentBrushes_.prepend(id);
  while (recentBrushes_.size() > kRecentBrushes) recentBrushes_.removeLast();
}

bool ToolState::forgetBrushes(const QStringList& ids) {
  for (const QString& id : ids) {
    brushSettings_.remove(id);
    recentBrushes_.removeOne(id);
  }
  if (ids.contains(lastBrush_)) lastBrush_ = tool_ids::brush;
  // The current tool is left as it was even when its settings are gone, so on true the caller has
  // to choose another.
  return ids.contains(currentTool_);
}

BrushSettings ToolState::currentBrushSettings() const {
  const QString& id = brushInForce();
  auto it = brushSettings_.constFind(id);
  if (it == brushSettings_.constEnd()) throw StateError(QStringLiteral("no settings for the brush ") + id);
  return *it;
}

BrushSettings ToolState::brushToSend() const {
  BrushSettings brush = currentBrushSettings();
  // The colour keeps its 32 bits but turns negative when opaque: 0xFF1A1612 becomes -15067630.
  // Only the returned copy is altered, not the stored settings.
  brush.colour = qint32(colour_);
  brush.toneAngle = fill_.toneAngle;
  return brush;
}

double ToolState::brushSize() const {
  const auto it = brushSettings_.constFind(brushInForce());
  return it == brushSettings_.constEnd() ? kMinBrushSize : it->size;
}

double ToolState::brushOpacity() const {
  const auto it = brushSettings_.constFind(brushInForce());
  return it == brushSettings_.constEnd() ? kMaxBrushOpacity : it->opacity;
}

// Edits the stored entry in place. True means that settings were found, even if the new value
// equals the old one.
bool ToolState::changeBrushInForce(const std::function<void(BrushSettings&)>& change) {
  auto brush = brushSettings_.find(brushInForce());
  if (brush == brushSettings_.end()) return false;
  change(*brush);
  return true;
}

bool ToolState::setBrushSize(double size) {
  // Both limits are whole numbers, so rounding after the clamp cannot leave the range: 300 gives
  // 120 and 2.5 gives 3.
  return changeBrushInForce(
      [&](BrushSettings& b) { b.size = std::round(std::clamp(size, kMinBrushSize, kMaxBrushSize)); });
}

bool ToolState::setBrushStabilizer(double stabilizer) {
  return changeBrushInForce([&](BrushSettings& b) { b.stabilizer = std::round(std::clamp(stabilizer, 0.0, 100.0)); });
}

bool ToolState::setBrushFit(double fit) {
  // Scaling by ten around the rounding keeps one decimal: 3.14 becomes 31.4, then 31, then 3.1.
  return changeBrushInForce([&](BrushSettings& b) { b.fit = std::round(std::clamp(fit, 0.0, 10.0) * 10) / 10; });
}

bool ToolState::setBrushOpacity(double opacity) {
  return changeBrushInForce(
      [&](BrushSettings& b) { b.opacity = std::clamp(opacity, kMinBrushOpacity, kMaxBrushOpacity); });
}

bool ToolState::setColour(quint32 argb, bool remember) {
  constexpr qsizetype kRecentColours = 14;
  const quint32 opaque = argb | 0xFF000000u;
  bool changed = opaque != colour_;
  if (!remember) {
    // A drag passes through many colours; the one it started from is what its end replaces.
    if (changed && !passingFrom_) passingFrom_ = colour_;
  } else {
    // If A is current and a drag passes through B to C, colour_ is already C when C is remembered,
    // but passingFrom_ still holds A, which becomes the previous colour. A drag that ends back on
    // A leaves the previous colour alone.
    const quint32 replaced = passingFrom_.value_or(colour_);
    passingFrom_.reset();
    if (replaced != opaque && previousColour_ != replaced) {
      previousColour_ = replaced;
      changed = true;
    }
    if (recentColours_.isEmpty() || recentColours_.first() != opaque) {
      recentColours_.removeAll(opaque);
      recentColours_.prepend(opaque);
      if (recentColours_.size() > kRecentColours) recentColours_.resize(kRecentColours);
      changed = true;
    }
  }
  // Assigned last because the steps above need the colour being replaced.
  colour_ = opaque;
  return changed;
}

bool ToolState::setLetteringPanelWaiting(bool on) {
  if (letteringPanelWaiting_ == on) return false;
  letteringPanelWaiting_ = on;
  return true;
}

bool ToolState::setFill(const FillOptions& options) {
  if (options == fill_) return false;
  // Compared before fill_ is overwritten. Other options, such as the tolerance, leave the previews
  // in place.
  const bool toneChanged = options.screentone != fill_.screentone || options.toneScale != fill_.toneScale ||
                           options.toneWeight != fill_.toneWeight || options.toneAngle != fill_.toneAngle;
  fill_ = options;
  if (toneChanged) screentonePreviews_.clear();
  return true;
}

FillSettings ToolState::fillSettings() const {
  FillSettings f;
  f.tolerance = fill_.tolerance;
  f.allLayers = fill_.allLayers;
  f.gap = qint32(std::lround(fill_.gap));
  f.tone = fill_.screentone;
  f.toneScale = fill_.toneScale;
  f.toneWeight = fill_.toneWeight;
  f.toneAngle = fill_.toneAngle;
  // While the fill tool is current, the brush in force is the last brush, so its opacity is used.
  f.opacity = currentBrushSettings().opacity;
  f.colour = qint32(colour_);
  return f;
}

GradientSettings ToolState::gradientSettings() const {
  GradientSettings g;
  g.flag1 = fill_.gradientRadial;
  g.flag2 = fill_.gradientToTransparent;
  g.startColour = qint32(colour_);
  // Until some colour has been replaced there is no previous one, and both ends get the current
  // colour.
  g.endColour = qint32(previousColour_.value_or(colour_));
  g.opacity = currentBrushSettings().opacity;
  return g;
}

bool ToolState::setShapes(const ShapeOptions& options) {
  if (options == shapes_) return false;
  shapes_ = options;
  return true;
}

const QStringList& ToolState::shapeKinds() {
  static const QStringList kinds{QStringLiteral("ligne"),    QStringLiteral("rectangle"), QStringLiteral("ellipse"),
                                 QStringLiteral("polygone"), QStringLiteral("focus"),     QStringLiteral("vitesse")};
  return kinds;
}

ShapeSettings ToolState::shapeSettings() const {
  ShapeSettings s;
  s.value1 = shapes_.polygonCorners;
  s.lineCount = shapes_.lineCount;
  s.effect1 = shapes_.firstRatio;
  s.effect2 = shapes_.spread;
  s.effect3 = shapes_.jitter;
  // The seed stays the same until finishShape() raises it, so repeated calls during one shape give
  // the same variation.
  s.variation = shapes_.seed;
  s.shift = shapes_.constrain;
  return s;
}

}  // namespace quvrel
