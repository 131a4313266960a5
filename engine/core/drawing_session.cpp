/*
 * Keeps a stack of tiled layers, records edits to it as undoable steps, and composites it for the
 * canvas, thumbnails and export. A structural edit closes any open step, changes the stack while
 * gathering the replaced values in a HistoryStep, and ends in pushStep. Painting goes another way:
 * replaced tiles arrive through tileReplaced, collect in open_, and are pruned by commitOpenStep
 * before they reach the same pushStep. Changes flag canvas tiles in dirty_, and takeDirtyTiles
 * composites those near the view and clears their flags. A value must be recorded before it is
 * overwritten, since undo works by swapping it back.
 */
#include "core/drawing_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "core/engine_errors.h"
#include "core/parallel.h"

namespace quvrel::engine {

namespace {

LayerInfo infoOf(const Layer& l) {
  const LayerProps& p = l.props();
  LayerInfo i;
  i.id = l.id();
  i.name = p.name;
  i.visible = p.visible;
  i.opacity = p.opacity;
  i.blend = std::string(blendModeName(p.blend));
  i.alphaLocked = p.alphaLocked;
  i.locked = p.locked;
  i.clipping = p.clipping;
  i.sketch = p.sketch;
  i.lines = p.lines;
  i.lineColour = p.lineColour;
  i.lineWidth = p.lineWidth;
  // Counted from what the layer keeps: a project file keeps the lines' count but not the lines.
  i.lineCount = p.kept ? p.kept->lineCount() : 0;
  i.group = p.group;
  i.hasMask = l.mask() != nullptr;
  // The maskShown property can stay true on a layer that has no mask; the caller is then told
  // false.
  i.maskShown = i.hasMask && p.maskShown;
  i.paintingMask = l.paintingMask();
  return i;
}

// What a layer keeps when it begins to keep its lines, or when a change finds it keeping them
// with nothing kept yet (a layer read from a project file): its pixels as they are.
std::shared_ptr<KeptLines> freshKeptLines(const Layer& l) {
  // The base shares the layer's tile buffers instead of copying pixels. Entry i stands for tile i,
  // null where the layer is empty, so the vector has tileCount() entries whatever the layer holds.
  auto kept = std::make_shared<KeptLines>();
  kept->base.reserve(static_cast<std::size_t>(l.tileCount()));
  for (int i = 0; i < l.tileCount(); ++i) kept->base.push_back(l.tile(i));
  return kept;
}

// Sets the kept lines and their count together so that the two agree. A null pointer forgets the
// lines and sets the count to 0.
void setKept(LayerProps& p, std::shared_ptr<const KeptLines> kept) {
  // The count is read before the next line moves the pointer away.
  p.lineCount = kept ? kept->lineCount() : 0;
  p.kept = std::move(kept);
}

// Bits naming which properties a record changes, so that a run of the same change (a slider
// drag) makes one step.
std::uint32_t changedFields(const LayerProps& a, const LayerProps& b) {
  std::uint32_t m = 0;
  int bit = 0;
  auto mark = [&](bool differs) {
    if (differs) m |= 1u << bit;
    ++bit;
  };
  // The order of these calls fixes the bit numbers: name is bit 0, visible 1, opacity 2, up to
  // lineWidth at 10. A change of opacity and blend gives 4 + 8 = 12. kLookFields and
  // kLineStyleFields are written against this order, so a new property goes at the end or those
  // masks change with it. The group, the mask flag and the kept lines are not compared.
  mark(a.name != b.name);
  mark(a.visible != b.visible);
  mark(a.opacity != b.opacity);
  mark(a.blend != b.blend);
  mark(a.alphaLocked != b.alphaLocked);
  mark(a.locked != b.locked);
  mark(a.clipping != b.clipping);
  mark(a.sketch != b.sketch);
  mark(a.lines != b.lines);
  mark(a.lineColour != b.lineColour);
  mark(a.lineWidth != b.lineWidth);
  return m;
}

// Visible, opacity, blend, clipping and sketch: a change to one of these makes applyLayerInfo
// repaint the layer's tiles. Names and locks leave the composite alone.
constexpr std::uint32_t kLookFields = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 6) | (1u << 7);
// Line colour and line width, the changes that a redraw of the lines may join in
// topIsLineStyleChange.
constexpr std::uint32_t kLineStyleFields = (1u << 9) | (1u << 10);

}  // namespace

// A session starts with one layer, which is also the current one. removeLayer refuses to take the
// last, so later code can count on a stack that is not empty.
DrawingSession::DrawingSession(int width, int height, const std::string& firstLayerName)
    : width_(width), height_(height), view_(width, height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) throw EngineError(errors::kInvalidSheetSize);
  // Rounded up, so a sheet one pixel wider than a canvas tile gets two columns and the second is
  // mostly past the edge.
  canvasCols_ = (width + kCanvasTileSize - 1) / kCanvasTileSize;
  canvasRows_ = (height + kCanvasTileSize - 1) / kCanvasTileSize;
  // One flag per canvas tile, row by row. dirtyCount_ has to equal the number of flags that are
  // set.
  dirty_.assign(static_cast<std::size_t>(canvasCols_) * static_cast<std::size_t>(canvasRows_), 0);
  auto first = makeLayer(checkedName(firstLayerName));
  stack_.current = first->id();
  stack_.layers.push_back(std::move(first));
}

// Builds an ordinary session with a placeholder layer, then puts the given stack in its place.
// Without layers the placeholder stays, together with the given groups. A layer of another size
// than the sheet is refused, as all layers share one tile grid.
std::unique_ptr<DrawingSession> DrawingSession::restore(int width, int height,
                                                        std::vector<std::unique_ptr<Layer>> layers,
                                                        std::uint32_t current, std::vector<LayerGroup> groups) {
  auto s = std::make_unique<DrawingSession>(width, height, "-");
  // New groups must not take an id already in use: with groups 3 and 7 restored, the next one gets
  // 8.
  for (const auto& g : groups) s->nextGroupId_ = std::max(s->nextGroupId_, g.id + 1);
  s->stack_.groups = std::move(groups);
  if (layers.empty()) return s;
  std::uint32_t top = 0;
  for (const auto& l : layers) {
    if (l->width() != width || l->height() != height) throw EngineError(errors::kInvalidSheetSize);
    top = std::max(top, l->id());
  }
  // The placeholder goes here. The layers put in were built outside the session, so they have to
  // be given it as their edit sink.
  s->stack_.layers = std::move(layers);
  s->reattachSinks();
  // Overwrites the count that the placeholder had advanced: layers 2 and 5 make the next id 6.
  s->nextLayerId_ = top + 1;
  // When the given current layer is not in the stack, the topmost layer becomes current.
  s->stack_.current = s->stack_.find(current) ? current : s->stack_.layers.back()->id();
  return s;
}

// Detaches the layers so that none of them points at a session that is being destroyed.
DrawingSession::~DrawingSession() {
  for (auto& l : stack_.layers) l->setEditSink(nullptr);
}

// Takes the next layer id and attaches the sink, but leaves placing the layer and recording the
// step to the caller. Callers run checkedName in the argument, so an empty name throws before an
// id is used up.
std::unique_ptr<Layer> DrawingSession::makeLayer(const std::string& name) {
  auto l = std::make_unique<Layer>(nextLayerId_++, width_, height_);
  l->props().name = name;
  l->setEditSink(this);
  return l;
}

std::string DrawingSession::checkedName(const std::string& name) const {
  if (name.empty()) throw EngineError(errors::kEmptyLayerName);
  // The limit counts bytes, not characters.
  if (name.size() <= static_cast<std::size_t>(kMaxNameLength)) return name;
  // Cut on a character boundary: never leave half a UTF-8 sequence behind.
  std::size_t end = static_cast<std::size_t>(kMaxNameLength);
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  // If name[end] is the second byte of a two-byte character, the loop has stepped back to its
  // first byte, and cutting there drops the whole character.
  return name.substr(0, end);
}

// The stack holds layers by pointer, so the reference stays good while other layers are inserted
// or erased. mergeLayerDown relies on this for the lower layer.
Layer& DrawingSession::layerOrThrow(std::uint32_t id) {
  Layer* l = stack_.find(id);
  if (!l) throw EngineError(errors::kNoSuchLayer);
  return *l;
}

// Looks at the lock alone, so a hidden layer can still be cleared, merged or removed.
void DrawingSession::requireUnlocked(const Layer& l) const {
  if (l.props().locked) throw EngineError(errors::kLayerLocked);
}

// The order of the tests decides the error: a layer that is both locked and hidden is reported as
// locked.
void DrawingSession::requireEditable(std::uint32_t id) const {
  const Layer* l = stack_.find(id);
  if (!l) throw EngineError(errors::kNoSuchLayer);
  requireUnlocked(*l);
  if (!l->props().visible) throw EngineError(errors::kLayerHidden);
}

// Lets another layer's pixels stand in for this one in composites, without touching the stack or
// the history. The pointer is only borrowed, so it must stay alive until it is replaced or cleared
// with null. No tile is marked dirty here.
void DrawingSession::showLayerAs(std::uint32_t layerId, const Layer* shown) {
  shownLayerId_ = shown ? layerId : 0;
  shownLayer_ = shown;
}

void DrawingSession::showAdjustedAs(std::uint32_t layerId, const Layer* shown) {
  adjustedLayerId_ = shown ? layerId : 0;
  adjustedLayer_ = shown;
}

const Layer& DrawingSession::layerAsShown(const Layer& l) const {
  if (shownLayer_ && l.id() == shownLayerId_) return *shownLayer_;
  return adjustedLayer_ && l.id() == adjustedLayerId_ ? *adjustedLayer_ : l;
}

// Writes a batch of tiles as one step and returns whether any pixel changed. Edits that name a
// missing layer or a tile out of range are passed over without an error.
bool DrawingSession::applyTileEdits(std::vector<TileEdit> edits) {
  commitAnyEdit();
  HistoryStep step;
  for (TileEdit& e : edits) {
    Layer* l = stack_.find(e.layer);
    if (!l || e.index < 0 || e.index >= l->tileCount()) continue;
    // A transparent tile is stored as null, so clearing a tile that was already empty compares as
    // equal and records nothing.
    if (e.tile && tileIsTransparent(*e.tile)) e.tile.reset();
    if (sameTilePixels(l->tile(e.index).get(), e.tile.get())) continue;
    layerTileDirty(e.index % l->columns(), e.index / l->columns());
    step.changes.emplace_back(change::TileSwap{e.layer, e.index, l->tile(e.index)});
    l->setTile(e.index, std::move(e.tile));
  }
  // Read before the step is moved into pushStep.
  const bool changed = !step.changes.empty();
  pushStep(std::move(step));
  return changed;
}

std::vector<LayerInfo> DrawingSession::layerList() const {
  std::vector<LayerInfo> out;
  out.reserve(stack_.layers.size());
  for (const auto& l : stack_.layers) out.push_back(infoOf(*l));
  return out;
}

std::vector<LayerGroup> DrawingSession::groupList() const { return stack_.groups; }

// Choosing a layer makes no history step and leaves an open edit open. The id is looked up only so
// that an unknown one throws.
void DrawingSession::setCurrentLayer(std::uint32_t id) {
  layerOrThrow(id);
  stack_.current = id;
}

std::uint32_t DrawingSession::addLayer(const std::string& name) {
  commitAnyEdit();
  if (stack_.layers.size() >= static_cast<std::size_t>(kMaxLayers)) throw EngineError(errors::kTooManyLayers);
  auto layer = makeLayer(checkedName(name));
  const std::uint32_t id = layer->id();
  const int below = stack_.indexOf(stack_.current);
  // The new layer goes just above the current one: with the current at index 2 it lands at 3.
  // Without a current layer in the stack it goes on top.
  const int index = below < 0 ? static_cast<int>(stack_.layers.size()) : below + 1;
  stack_.layers.insert(stack_.layers.begin() + index, std::move(layer));
  HistoryStep step;
  // A Presence with no held layer says that the layer now sits in the stack at this index.
  // removeLayer records the opposite case, with the layer held inside.
  step.changes.emplace_back(change::Presence{index, nullptr});
  step.changes.emplace_back(change::CurrentSwap{stack_.current});
  stack_.current = id;
  pushStep(std::move(step));
  return id;
}

// The copy goes above its source, which need not be the current layer, and then becomes current
// itself.
std::uint32_t DrawingSession::duplicateLayer(std::uint32_t id, const std::string& name) {
  commitAnyEdit();
  const Layer& source = layerOrThrow(id);
  if (stack_.layers.size() >= static_cast<std::size_t>(kMaxLayers)) throw EngineError(errors::kTooManyLayers);
  auto copy = std::make_unique<Layer>(nextLayerId_++, source);
  copy->props().name = checkedName(name);
  copy->setEditSink(this);
  const std::uint32_t copyId = copy->id();
  const int index = stack_.indexOf(id) + 1;
  // Done before the insert, which moves the pointer out of copy.
  markLayerDirty(*copy);
  stack_.layers.insert(stack_.layers.begin() + index, std::move(copy));
  HistoryStep step;
  step.changes.emplace_back(change::Presence{index, nullptr});
  step.changes.emplace_back(change::CurrentSwap{stack_.current});
  stack_.current = copyId;
  pushStep(std::move(step));
  return copyId;
}

void DrawingSession::clearLayer(std::uint32_t id) {
  commitAnyEdit();
  Layer& l = layerOrThrow(id);
  requireUnlocked(l);
  HistoryStep step;
  for (int i = 0; i < l.tileCount(); ++i) {
    // Empty tiles are skipped, so clearing a blank layer records no change.
    if (!l.tile(i)) continue;
    layerTileDirty(i % l.columns(), i / l.columns());
    step.changes.emplace_back(change::TileSwap{id, i, l.tile(i)});
    l.setTile(i, nullptr);
  }
  if (l.props().lines && !step.changes.empty()) {
    // A cleared layer keeps no line: a redraw must not bring back what was cleared.
    step.changes.emplace_back(change::PropsSwap{id, l.props()});
    // Runs after the loop has emptied the tiles, so the new base is blank. The swap recorded just
    // before holds the former lines for undo.
    setKept(l.props(), freshKeptLines(l));
  }
  pushStep(std::move(step));
}

void DrawingSession::removeLayer(std::uint32_t id) {
  commitAnyEdit();
  Layer& l = layerOrThrow(id);
  if (stack_.layers.size() <= 1) throw EngineError(errors::kLastLayer);
  requireUnlocked(l);
  const int index = stack_.indexOf(id);
  markLayerDirty(l);
  HistoryStep step;
  if (stack_.current == id) {
    step.changes.emplace_back(change::CurrentSwap{id});
    // The layer below becomes current. When the bottom layer goes, it is the one at index 1, which
    // moves down to 0 after the erase; the index is used while the stack is still whole.
    const int next = index > 0 ? index - 1 : 1;
    stack_.current = stack_.layers[static_cast<std::size_t>(next)]->id();
  }
  // The layer itself moves into the step, which owns it from here on, so that undo can put it back
  // with its tiles.
  change::Presence gone{index, std::move(stack_.layers[static_cast<std::size_t>(index)])};
  stack_.layers.erase(stack_.layers.begin() + index);
  // A layer held by the history must not report edits to the session. undo and redo attach the
  // sinks again through reattachSinks.
  gone.held->setEditSink(nullptr);
  step.changes.emplace_back(std::move(gone));
  pushStep(std::move(step));
}

// Builds the full new set of properties in next before touching the layer, so an unknown blend
// name or an empty name throws with nothing changed. The group, the line count and the mask fields
// of info are ignored; other methods change those.
void DrawingSession::applyLayerInfo(const LayerInfo& info) {
  commitAnyEdit();
  Layer& l = layerOrThrow(info.id);
  const auto blend = blendModeFromName(info.blend);
  if (!blend) throw EngineError(errors::kUnknownBlendMode);
  LayerProps next = l.props();
  next.name = checkedName(info.name);
  next.visible = info.visible;
  // NaN would pass through clamp unchanged, so a value that is not finite keeps the old opacity. A
  // value of 1.7 becomes 1.
  if (std::isfinite(info.opacity)) next.opacity = std::clamp(info.opacity, 0.0f, 1.0f);
  next.blend = *blend;
  next.alphaLocked = info.alphaLocked;
  next.locked = info.locked;
  next.clipping = info.clipping;
  next.sketch = info.sketch;
  next.lines = info.lines;
  next.lineColour = info.lineColour;
  // Zero, negative and non-finite widths keep the old one; 5000 becomes 1000.
  if (std::isfinite(info.lineWidth) && info.lineWidth > 0.0f) next.lineWidth = std::min(info.lineWidth, 1000.0f);
  // Keeping lines starts from the layer as it is; no longer keeping them forgets them.
  if (next.lines != l.props().lines) setKept(next, next.lines ? freshKeptLines(l) : nullptr);
  // The kept lines change only together with the lines flag, so its bit speaks for them.
  const std::uint32_t fields = changedFields(l.props(), next);
  if (fields == 0) return;
  if (fields & kLookFields) markLayerDirty(l);
  HistoryStep step;
  // The layer id fills the upper 32 bits and the changed fields the lower ones: an opacity change
  // on layer 3 gives (3 << 32) | 4. The fields are not 0 here, so neither is the key, and pushStep
  // and topIsLineStyleChange both read it.
  step.mergeKey = (static_cast<std::uint64_t>(info.id) << 32) | fields;
  step.changes.emplace_back(change::PropsSwap{info.id, l.props()});
  l.props() = std::move(next);
  pushStep(std::move(step));
}

// Blends the layer into the one below, which keeps its own name, opacity and blend mode. Locks and
// position are checked before the first write, so a refusal leaves both layers as they were.
void DrawingSession::mergeLayerDown(std::uint32_t id) {
  commitAnyEdit();
  Layer& upper = layerOrThrow(id);
  const int index = stack_.indexOf(id);
  if (index == 0) throw EngineError(errors::kNoLayerBelow);
  Layer& lower = *stack_.layers[static_cast<std::size_t>(index - 1)];
  requireUnlocked(upper);
  requireUnlocked(lower);
  HistoryStep step;
  markLayerDirty(upper);
  // The lower layer takes what showed of both: a shown mask of either is laid into the pixels.
  if (lower.mask() && lower.props().maskShown) layMaskIntoPixels(lower, step);
  const CompositeLayer top{&upper, upper.props().blend, upper.props().opacity, upper.props().clipping, true,
                           upper.props().maskShown};
  alignas(64) std::uint8_t scratch[kTileBytes];
  for (int i = 0; i < upper.tileCount(); ++i) {
    // The result may point into scratch, so it is good only until the next tile.
    const std::uint8_t* pixels = compositeTilePixels(top, i, scratch);
    if (!pixels) continue;
    // The lower tile is copied, as its old buffer goes into the step and has to keep its pixels
    // for undo.
    TilePtr merged = lower.tile(i) ? copyTile(*lower.tile(i)) : newEmptyTile();
    // Clipping is passed as atop, which keeps the alpha of the lower tile. Over an empty lower
    // tile a clipped layer therefore leaves nothing, and the merged tile is dropped just below.
    blendPixels(merged->px, pixels, kTileSize * kTileSize, upper.props().blend, upper.props().opacity,
                upper.props().clipping);
    if (tileIsTransparent(*merged)) merged.reset();
    step.changes.emplace_back(change::TileSwap{lower.id(), i, lower.tile(i)});
    lower.setTile(i, std::move(merged));
  }
  change::Presence gone{index, std::move(stack_.layers[static_cast<std::size_t>(index)])};
  stack_.layers.erase(stack_.layers.begin() + index);
  gone.held->setEditSink(nullptr);
  step.changes.emplace_back(std::move(gone));
  step.changes.emplace_back(change::CurrentSwap{stack_.current});
  stack_.current = lower.id();
  pushStep(std::move(step));
}

// Flattens the layers that show into the lowest of them; hidden layers stay in the stack as they
// are. What counts as shown comes from compositeLayers, so hidden groups and hidden clipping bases
// are respected.
void DrawingSession::mergeVisible() {
  commitAnyEdit();
  std::vector<CompositeLayer> shown;
  for (const auto& c : compositeLayers(false))
    if (c.shown) shown.push_back(c);
  if (shown.size() < 2) throw EngineError(errors::kNothingToMerge);
  // Each lock is tested before any tile is written, so one locked layer stops the merge with
  // nothing changed.
  for (const auto& c : shown) requireUnlocked(*c.layer);
  Layer& target = layerOrThrow(shown.front().layer->id());
  HistoryStep step;
  for (int i = 0; i < target.tileCount(); ++i) {
    bool any = false;
    // Where no shown layer has a tile there is nothing to composite or record.
    for (const auto& c : shown) any = any || c.layer->tile(i);
    if (!any) continue;
    layerTileDirty(i % target.columns(), i / target.columns());
    TilePtr merged = newEmptyTile();
    // Tile i of the target is an input here and is replaced only afterwards. Other tiles are not
    // read in this turn, so writing the result back does not disturb those still to come.
    compositeArea(shown, (i % target.columns()) * kTileSize, (i / target.columns()) * kTileSize, kTileSize, kTileSize,
                  merged->px, kTileSize * 4);
    if (tileIsTransparent(*merged)) merged.reset();
    step.changes.emplace_back(change::TileSwap{target.id(), i, target.tile(i)});
    target.setTile(i, std::move(merged));
  }
  // The flattened layer shows what the stack showed: its mask is in its pixels now, and it
  // blends plainly at full strength.
  if (target.mask() && target.props().maskShown) {
    // The mask may go only now, as the compositing above still needed it. A mask that was not
    // shown took no part and stays on the layer.
    markLayerDirty(target);
    step.changes.emplace_back(change::MaskSwap{target.id(), target.swapMask(nullptr)});
  }
  LayerProps flat = target.props();
  flat.opacity = 1.0f;
  flat.blend = BlendMode::Normal;
  flat.clipping = false;
  if (!(flat == target.props())) {
    step.changes.emplace_back(change::PropsSwap{target.id(), target.props()});
    target.props() = flat;
  }
  step.changes.emplace_back(change::CurrentSwap{stack_.current});
  stack_.current = target.id();
  // From the top down, so that each recorded index is the one its layer had when it left.
  for (std::size_t k = shown.size(); k-- > 1;) {
    // The index is looked up anew, as hidden layers may lie between. With shown layers at 0, 2 and
    // 3, the steps record 3 and then 2, and the loop stops before the target at 0.
    const int index = stack_.indexOf(shown[k].layer->id());
    markLayerDirty(*stack_.layers[static_cast<std::size_t>(index)]);
    change::Presence gone{index, std::move(stack_.layers[static_cast<std::size_t>(index)])};
    stack_.layers.erase(stack_.layers.begin() + index);
    gone.held->setEditSink(nullptr);
    step.changes.emplace_back(std::move(gone));
  }
  pushStep(std::move(step));
}

std::uint32_t DrawingSession::createGroup(std::uint32_t layerId, const std::string& name) {
  commitAnyEdit();
  Layer& l = layerOrThrow(layerId);
  // Tested here so that the error speaks of a group; checkedName would report an empty layer name.
  if (name.empty()) throw EngineError(errors::kEmptyGroupName);
  if (stack_.groups.size() >= static_cast<std::size_t>(kMaxLayers)) throw EngineError(errors::kTooManyLayers);
  HistoryStep step;
  step.changes.emplace_back(change::GroupsSwap{stack_.groups});
  const std::uint32_t id = nextGroupId_++;
  stack_.groups.push_back({id, checkedName(name), true, true});
  step.changes.emplace_back(change::PropsSwap{layerId, l.props()});
  // The layer has to join within this step: pushStep drops groups without layers and would remove
  // the new one at once. If the layer was the last in another group, that group goes in the same
  // step.
  l.props().group = id;
  pushStep(std::move(step));
  return id;
}

// Group id 0 means no group. A group left without layers is dropped by pushStep, and the same undo
// brings it back.
void DrawingSession::setLayerGroup(std::uint32_t layerId, std::uint32_t groupId) {
  commitAnyEdit();
  Layer& l = layerOrThrow(layerId);
  if (groupId != 0 && std::none_of(stack_.groups.begin(), stack_.groups.end(), [&](const LayerGroup& g) { return g.id == groupId; }))
    throw EngineError(errors::kNoSuchGroup);
  if (l.props().group == groupId) return;
  // The two groups may differ in visibility, so the layer may appear or vanish.
  markLayerDirty(l);
  HistoryStep step;
  step.changes.emplace_back(change::PropsSwap{layerId, l.props()});
  l.props().group = groupId;
  pushStep(std::move(step));
}

// The layers stay where they are in the stack and only lose their group. If the group was hidden
// they show again by their own flag, hence the repaint.
void DrawingSession::dissolveGroup(std::uint32_t groupId) {
  commitAnyEdit();
  const auto it = std::find_if(stack_.groups.begin(), stack_.groups.end(), [&](const LayerGroup& g) { return g.id == groupId; });
  if (it == stack_.groups.end()) throw EngineError(errors::kNoSuchGroup);
  HistoryStep step;
  for (auto& l : stack_.layers) {
    if (l->props().group != groupId) continue;
    markLayerDirty(*l);
    step.changes.emplace_back(change::PropsSwap{l->id(), l->props()});
    l->props().group = 0;
  }
  step.changes.emplace_back(change::GroupsSwap{stack_.groups});
  stack_.groups.erase(stack_.groups.begin() + (it - stack_.groups.begin()));
  pushStep(std::move(step));
}

void DrawingSession::updateGroup(const LayerGroup& group) {
  commitAnyEdit();
  const auto it = std::find_if(stack_.groups.begin(), stack_.groups.end(), [&](const LayerGroup& g) { return g.id == group.id; });
  if (it == stack_.groups.end()) throw EngineError(errors::kNoSuchGroup);
  if (group.name.empty()) throw EngineError(errors::kEmptyGroupName);
  LayerGroup next{group.id, checkedName(group.name), group.visible, group.open};
  if (next == *it) return;
  // Folding is how the list looks, not a change to the drawing: no step of its own.
  if (next.name == it->name && next.visible == it->visible) {
    it->open = next.open;
    return;
  }
  HistoryStep step;
  step.changes.emplace_back(change::GroupsSwap{stack_.groups});
  // A rename changes no pixels; only a change of visibility repaints the members.
  if (next.visible != it->visible)
    for (const auto& l : stack_.layers)
      if (l->props().group == group.id) markLayerDirty(*l);
  *it = std::move(next);
  pushStep(std::move(step));
}

// Gives the layer a new mask, blank or cut from the selection. A null mask tile hides nothing, so
// only tiles that hide something are stored. A mask already there is swapped into the step, and
// undo returns it.
void DrawingSession::addMask(std::uint32_t layerId, bool fromSelection) {
  commitAnyEdit();
  Layer& l = layerOrThrow(layerId);
  requireUnlocked(l);
  if (fromSelection && !coverage_) throw EngineError(errors::kNothingSelected);
  std::unique_ptr<Layer> mask = l.newMask();
  if (fromSelection) {
    // Opaque black hides; the selection's coverage lets that much of the layer through. Tiles
    // wholly outside share one hiding tile.
    TilePtr hidden = newEmptyTile();
    for (int p = 0; p < kTileSize * kTileSize; ++p) hidden->px[p * 4 + 3] = 255;
    for (int i = 0; i < mask->tileCount(); ++i) {
      const std::uint8_t* coverage = coverage_->coverageTile(i % mask->columns(), i / mask->columns());
      if (!coverage) continue;  // the selection went: everything shows
      const bool none = std::all_of(coverage, coverage + kTileSize * kTileSize, [](std::uint8_t v) { return v == 0; });
      const bool full = std::all_of(coverage, coverage + kTileSize * kTileSize, [](std::uint8_t v) { return v == 255; });
      // Fully selected tiles stay null, which already means that all shows.
      if (full) continue;
      if (none) {
        mask->setTile(i, hidden);
        continue;
      }
      TilePtr t = newEmptyTile();
      // The alpha says how much is hidden: coverage 255 gives 0, coverage 0 gives 255, and
      // coverage 64 gives 191, which lets 64 parts of 255 through.
      for (int p = 0; p < kTileSize * kTileSize; ++p) t->px[p * 4 + 3] = static_cast<std::uint8_t>(255 - coverage[p]);
      mask->setTile(i, std::move(t));
    }
  }
  HistoryStep step;
  // A new mask takes effect at once, even if the flag was left off by an earlier one. The change
  // is recorded so that undo turns it off again.
  if (!l.props().maskShown) {
    step.changes.emplace_back(change::PropsSwap{layerId, l.props()});
    l.props().maskShown = true;
  }
  markLayerDirty(l);
  step.changes.emplace_back(change::MaskSwap{layerId, l.swapMask(std::move(mask))});
  pushStep(std::move(step));
}

// Multiplies the mask into the layer's tiles and then removes it, adding both to the caller's step
// without pushing it. Where the mask has no tile the pixels are left as they are.
void DrawingSession::layMaskIntoPixels(Layer& l, HistoryStep& step) {
  const Layer* mask = l.mask();
  for (int i = 0; mask && i < l.tileCount(); ++i) {
    const TilePtr& tile = l.tile(i);
    const TilePtr& m = mask->tile(i);
    if (!tile || !m) continue;
    TilePtr masked = newEmptyTile();
    applyMaskTile(tile->px, m->px, masked->px);
    if (tileIsTransparent(*masked)) masked.reset();
    layerTileDirty(i % l.columns(), i / l.columns());
    // tile refers to the layer's own slot, so the swap has to take it before setTile replaces what
    // is there.
    step.changes.emplace_back(change::TileSwap{l.id(), i, tile});
    l.setTile(i, std::move(masked));
  }
  // Comes after the loop, which reads the mask through a plain pointer.
  step.changes.emplace_back(change::MaskSwap{l.id(), l.swapMask(nullptr)});
}

void DrawingSession::applyMask(std::uint32_t layerId) {
  commitAnyEdit();
  Layer& l = layerOrThrow(layerId);
  if (!l.mask()) throw EngineError(errors::kNoMask);
  requireUnlocked(l);
  HistoryStep step;
  // A hidden mask is laid in as well: applying is asked for outright.
  if (!l.props().maskShown) markLayerDirty(l);
  layMaskIntoPixels(l, step);
  pushStep(std::move(step));
}

// Drops the mask and leaves the pixels alone, so what it hid comes back. Without a shown mask the
// picture stays the same and nothing is repainted.
void DrawingSession::removeMask(std::uint32_t layerId) {
  commitAnyEdit();
  Layer& l = layerOrThrow(layerId);
  if (!l.mask()) throw EngineError(errors::kNoMask);
  requireUnlocked(l);
  if (l.props().maskShown) markLayerDirty(l);
  HistoryStep step;
  step.changes.emplace_back(change::MaskSwap{layerId, l.swapMask(nullptr)});
  pushStep(std::move(step));
}

// Switches the mask's effect while keeping its pixels, so it can be turned on again unchanged.
void DrawingSession::setMaskShown(std::uint32_t layerId, bool shown) {
  commitAnyEdit();
  Layer& l = layerOrThrow(layerId);
  if (!l.mask()) throw EngineError(errors::kNoMask);
  if (l.props().maskShown == shown) return;
  markLayerDirty(l);
  HistoryStep step;
  step.changes.emplace_back(change::PropsSwap{layerId, l.props()});
  l.props().maskShown = shown;
  pushStep(std::move(step));
}

// Chooses whether surfaceOf hands out the mask or the layer itself. This is a state of the tool,
// so it makes no step, but an open edit is closed first and does not run over both surfaces.
void DrawingSession::setPaintingMask(std::uint32_t layerId, bool on) {
  commitAnyEdit();
  Layer& l = layerOrThrow(layerId);
  if (on && !l.mask()) throw EngineError(errors::kNoMask);
  l.setPaintingMask(on);
}

void DrawingSession::moveLayer(std::uint32_t id, int newIndex) {
  commitAnyEdit();
  const Layer& l = layerOrThrow(id);
  const int from = stack_.indexOf(id);
  // The index is clamped and counts places after the layer has been lifted out. Moving A from 0 to
  // 2 in A, B, C leaves B, C and then inserts at 2, giving B, C, A.
  const int to = std::clamp(newIndex, 0, static_cast<int>(stack_.layers.size()) - 1);
  if (from == to) return;
  markLayerDirty(l);
  auto moving = std::move(stack_.layers[static_cast<std::size_t>(from)]);
  stack_.layers.erase(stack_.layers.begin() + from);
  stack_.layers.insert(stack_.layers.begin() + to, std::move(moving));
  HistoryStep step;
  // Stored as the way back: for that move from 0 to 2 the change reads {2, 0}.
  step.changes.emplace_back(change::Move{to, from});
  pushStep(std::move(step));
}

namespace {

// Shrinks a layer into `out` (premultiplied, w × h): each pixel averages a grid of samples over
// the area it covers, cheap enough to answer within a frame for any sheet.
void shrinkLayer(const Layer& l, int sheetW, int sheetH, std::uint32_t w, std::uint32_t h, std::uint8_t* out,
                 int samples = 4) {
  // Sheet pixels per output pixel. With a sheet of 400 shrunk to 100 and four samples, output
  // pixel 10 reads columns 40, 41, 42 and 43.
  const double sx = static_cast<double>(sheetW) / w;
  const double sy = static_cast<double>(sheetH) / h;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint32_t acc[4] = {0, 0, 0, 0};
      for (int j = 0; j < samples; ++j) {
        // Keeps a sample that rounding carries past the edge on the last row.
        const int py = std::min(sheetH - 1, static_cast<int>((y + (j + 0.5) / samples) * sy));
        for (int i = 0; i < samples; ++i) {
          const int px = std::min(sheetW - 1, static_cast<int>((x + (i + 0.5) / samples) * sx));
          const std::uint8_t* t = l.tileForReading(px / kTileSize, py / kTileSize);
          // A missing tile adds nothing but still counts in the divisor, so pixels at the edge of
          // the paint turn partly transparent.
          if (!t) continue;
          const std::uint8_t* p = t + ((py % kTileSize) * kTileSize + px % kTileSize) * 4;
          for (int c = 0; c < 4; ++c) acc[c] += p[c];
        }
      }
      std::uint8_t* o = out + (static_cast<std::size_t>(y) * w + x) * 4;
      // Adds half the divisor to round. With 16 samples of 255 the sum is 4080, and (4080 + 8) /
      // 16 gives 255, so the byte cannot overflow.
      for (int c = 0; c < 4; ++c) o[c] = static_cast<std::uint8_t>((acc[c] + samples * samples / 2) / (samples * samples));
    }
  }
}

}  // namespace

RawImage DrawingSession::layerThumbnail(std::uint32_t id, int longestSide) const {
  const Layer* l = stack_.find(id);
  if (!l) throw EngineError(errors::kNoSuchLayer);
  if (longestSide < 1 || longestSide > kMaxThumbnailSide) throw EngineError(errors::kInvalidThumbnailSize);
  // A sheet of 2000 × 1000 with a longest side of 100 gives a scale of 0.05 and an image of 100 ×
  // 50.
  const double scale = static_cast<double>(longestSide) / std::max(width_, height_);
  RawImage img;
  img.width = static_cast<std::uint32_t>(std::max(1L, std::lround(width_ * scale)));
  // A very flat sheet still gets one row: 4000 × 10 at a longest side of 100 would round to 0.
  img.height = static_cast<std::uint32_t>(std::max(1L, std::lround(height_ * scale)));
  img.pixels.assign(static_cast<std::size_t>(img.width) * img.height * 4, 0);
  shrinkLayer(*l, width_, height_, img.width, img.height, img.pixels.data());
  // Comes last, since averaging is right only on premultiplied pixels.
  unpremultiply(img.pixels.data(), static_cast<std::size_t>(img.width) * img.height);
  return img;
}

RawImage DrawingSession::maskThumbnail(std::uint32_t id, int longestSide) const {
  const Layer* l = stack_.find(id);
  if (!l || isMaskId(id)) throw EngineError(errors::kNoSuchLayer);
  if (!l->mask()) throw EngineError(errors::kNoMask);
  // stack_.find also takes the id of a mask, so the thumbnail code serves both. That is why a mask
  // id passed in by the caller is turned away above.
  RawImage img = layerThumbnail(maskIdOf(id), longestSide);
  // The mask's pixels over white, in grey: white where the layer shows, black where it is hidden.
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
    std::uint8_t* p = &img.pixels[i];
    const std::uint32_t back = 255u - p[3];
    // The pixels are straight by now, so the colour is weighed by its alpha before white fills the
    // rest. An empty pixel gives 0 + 255 = 255, opaque black gives 0 + 0.
    const auto over = [&](int c) { return (p[c] * static_cast<std::uint32_t>(p[3]) + 127u) / 255u + back; };
    // The weights add up to 256, so white stays 255 after the shift.
    const auto grey = static_cast<std::uint8_t>((77u * over(0) + 150u * over(1) + 29u * over(2) + 128u) >> 8);
    p[0] = p[1] = p[2] = grey;
    p[3] = 255;
  }
  return img;
}

// Shrinks each shown layer by itself in parallel, then blends the small images from the bottom up
// on one thread. The result stays premultiplied, unlike that of layerThumbnail.
RawImage DrawingSession::compositeThumbnail(int longestSide, bool forExport) const {
  if (longestSide < 1 || longestSide > kMaxThumbnailSide) throw EngineError(errors::kInvalidThumbnailSize);
  const double scale = static_cast<double>(longestSide) / std::max(width_, height_);
  RawImage img;
  img.width = static_cast<std::uint32_t>(std::max(1L, std::lround(width_ * scale)));
  img.height = static_cast<std::uint32_t>(std::max(1L, std::lround(height_ * scale)));
  const std::size_t n = static_cast<std::size_t>(img.width) * img.height;
  img.pixels.assign(n * 4, 0);
  const auto layers = compositeLayers(forExport);
  // Each worker fills only its own entry, so no lock is needed. An entry left empty marks a layer
  // to skip when blending.
  std::vector<std::vector<std::uint8_t>> small(layers.size());
  parallelFor(static_cast<int>(layers.size()), [&](int i) {
    const CompositeLayer& c = layers[static_cast<std::size_t>(i)];
    if (!c.shown || c.layer->paintedTileCount() == 0) return;
    std::vector<std::uint8_t>& out = small[static_cast<std::size_t>(i)];
    out.assign(n * 4, 0);
    // Two by two samples per pixel: a project thumbnail is made at every panel save.
    shrinkLayer(*c.layer, width_, height_, img.width, img.height, out.data(), 2);
    if (c.masked && c.layer->mask() && c.layer->mask()->paintedTileCount() > 0) {
      // At this size the mask is weighed in after shrinking, pixel by pixel.
      std::vector<std::uint8_t> mask(n * 4, 0);
      shrinkLayer(*c.layer->mask(), width_, height_, img.width, img.height, mask.data(), 2);
      for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t* m = &mask[k * 4];
        const std::uint32_t back = 255u - m[3];
        // The mask is still premultiplied here, so white is added without weighing by alpha as
        // maskThumbnail must. Opaque black gives 0 and erases; an empty mask pixel gives 255 and
        // keeps.
        const std::uint32_t v = (77u * (m[0] + back) + 150u * (m[1] + back) + 29u * (m[2] + back) + 128u) >> 8;
        // All four channels are scaled alike, as the pixels are premultiplied.
        for (int ch = 0; ch < 4; ++ch) out[k * 4 + ch] = static_cast<std::uint8_t>((out[k * 4 + ch] * v + 127u) / 255u);
      }
    }
  });
  // Clipped layers are painted atop what lies below them: close to the full composite at this size.
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (!small[i].empty())
      blendPixels(img.pixels.data(), small[i].data(), static_cast<int>(n), layers[i].blend, layers[i].opacity,
                  layers[i].clipping);
  return img;
}

// Makes the present stack the starting point: setting it up cannot be undone and does not count as
// unsaved. The position is read after the clear, since isDirty compares against it.
void DrawingSession::finishDefaultLayers() {
  commitAnyEdit();
  history_.clear();
  saved_ = history_.position();
}

// Ties the mark to the layer that is current now, for foldIntoKeptLines to pick up when the open
// step is committed. It is dropped when no step is open, and a second mark in the same step
// replaces the first.
void DrawingSession::keepMark(KeptMark mark) {
  if (!open_) return;
  pendingMark_.emplace(stack_.current, std::move(mark));
}

void DrawingSession::beginLinesRedraw(std::uint32_t layerId) {
  layerOrThrow(layerId);
  if (!open_) openStep(false);
  // Set after openStep, which resets it to 0. While it is set, tiles written to this layer are not
  // added to its kept lines.
  redrawing_ = layerId;
}

// Swaps in the given tiles under the open step, or under an implicit one. A shorter list leaves
// the remaining tiles alone and a longer one is cut off. No swap is recorded here; the old tiles
// reach the step through tileReplaced.
void DrawingSession::replaceLayerTiles(std::uint32_t layerId, const std::vector<TilePtr>& tiles) {
  Layer& l = layerOrThrow(layerId);
  if (!open_) openStep(true);
  const int n = std::min(l.tileCount(), static_cast<int>(tiles.size()));
  for (int i = 0; i < n; ++i) l.replaceTile(i, tiles[static_cast<std::size_t>(i)]);
}

// Unlike surfaceOf, does not ask whether the layer may be edited.
PaintSurface* DrawingSession::layerSurface(std::uint32_t layerId) { return stack_.find(layerId); }

// Tells whether the newest step did nothing but restyle this layer's lines, so that commitOpenStep
// can join the redraw to it and one undo takes back both. A width change alone has fields 1024 and
// passes; width and name together give 1025 and do not.
bool DrawingSession::topIsLineStyleChange(std::uint32_t layerId) const {
  const HistoryStep* top = history_.lastStep();
  if (!top || !history_.topMayMerge() || top->changes.size() != 1) return false;
  const auto* props = std::get_if<change::PropsSwap>(&top->changes[0]);
  const std::uint64_t fields = top->mergeKey & 0xFFFFFFFFu;
  return props && props->layer == layerId && (top->mergeKey >> 32) == layerId && fields != 0 &&
         (fields & ~std::uint64_t{kLineStyleFields}) == 0;
}

// For each layer that keeps its lines and had tiles changed in this step, adds one mark to what it
// keeps, within the same step, so that undo takes back the mark along with the pixels.
void DrawingSession::foldIntoKeptLines(HistoryStep& step) {
  // Gathered beforehand, because the loop below adds to step.changes while it runs.
  std::vector<std::uint32_t> touched;
  for (const auto& c : step.changes)
    if (const auto* t = std::get_if<change::TileSwap>(&c))
      if (std::find(touched.begin(), touched.end(), t->layer) == touched.end()) touched.push_back(t->layer);
  for (const std::uint32_t id : touched) {
    Layer* l = stack_.find(id);
    // A redraw paints marks that are already kept; folding it in would keep them twice.
    if (!l || !l->props().lines || id == redrawing_) continue;
    KeptMark mark;
    if (pendingMark_ && pendingMark_->first == id) {
      mark = std::move(pendingMark_->second);
      pendingMark_.reset();
    } else {
      // Without a described mark, the change is kept as pixels: for each tile, the one before the
      // step and the one there now.
      mark.kind = KeptMark::Kind::pixels;
      for (const auto& c : step.changes)
        if (const auto* t = std::get_if<change::TileSwap>(&c); t && t->layer == id)
          mark.tiles.push_back({t->index, t->tile, l->tile(t->index)});
    }
    std::shared_ptr<KeptLines> kept;
    if (l->props().kept) {
      // Copied, not changed in place, as earlier steps may hold the same object. The copy shares
      // the marks and tiles by pointer.
      kept = std::make_shared<KeptLines>(*l->props().kept);
    } else {
      // Nothing kept yet: what the layer held before this step is where its lines start.
      kept = freshKeptLines(*l);
      for (const auto& c : step.changes)
        if (const auto* t = std::get_if<change::TileSwap>(&c); t && t->layer == id)
          kept->base[static_cast<std::size_t>(t->index)] = t->tile;
    }
    kept->marks.push_back(std::make_shared<const KeptMark>(std::move(mark)));
    step.changes.emplace_back(change::PropsSwap{id, l->props()});
    setKept(l->props(), std::move(kept));
  }
}

// Opens an explicit step, which gathers all tile changes until endEdit or until another edit
// commits it. Questions such as canUndo do not close it.
void DrawingSession::beginEdit() {
  commitAnyEdit();
  openStep(false);
}

void DrawingSession::endEdit() {
  if (open_) commitOpenStep();
}

PaintSurface* DrawingSession::currentSurface() { return surfaceOf(stack_.current); }

// Gives the surface that strokes should go to: the mask while it is being painted, otherwise the
// layer. Null means that painting is refused.
PaintSurface* DrawingSession::surfaceOf(std::uint32_t layerId) {
  Layer* l = stack_.find(layerId);
  if (!l || !l->editable()) return nullptr;
  return l->paintingMask() ? l->mask() : l;
}

// Puts changes of state outside the layer stack into the same history. Null entries are passed
// over, and nothing is swapped here.
void DrawingSession::keepStep(std::vector<std::unique_ptr<StateSwap>> swaps) {
  commitAnyEdit();
  HistoryStep step;
  for (auto& s : swaps)
    if (s) step.changes.emplace_back(change::OtherSwap{std::move(s)});
  pushStep(std::move(step));
}

// An edit still open is committed first, so it is the first thing to be undone.
bool DrawingSession::undo() {
  commitAnyEdit();
  const bool changed = history_.undo(stack_, dirtyFn());
  ++serial_;
  // Layers that come back from the history had their sink removed when they left.
  reattachSinks();
  return changed;
}

bool DrawingSession::redo() {
  commitAnyEdit();
  const bool changed = history_.redo(stack_, dirtyFn());
  ++serial_;
  reattachSinks();
  return changed;
}

// Closes a step that painting opened by itself, so that it counts. An explicit edit stays open and
// counts once it holds a change.
bool DrawingSession::canUndo() {
  flushImplicitEdit();
  return history_.canUndo() || (open_ && !open_->changes.empty());
}

// While an explicit edit holds changes there is nothing to redo.
bool DrawingSession::canRedo() {
  flushImplicitEdit();
  return history_.canRedo() && !(open_ && !open_->changes.empty());
}

std::uint64_t DrawingSession::historyState() {
  flushImplicitEdit();
  return history_.position();
}

// Compares positions instead of keeping a flag, so the drawing counts as unchanged whenever the
// history stands where it was saved. If nothing was saved, position 0 is the measure.
bool DrawingSession::isDirty() {
  flushImplicitEdit();
  return history_.position() != saved_.value_or(0) || (open_ && !open_->changes.empty());
}

void DrawingSession::markSaved() {
  // Commits first, so the saved position takes in an edit still open.
  commitAnyEdit();
  saved_ = history_.position();
}

// Lists the dirty canvas tiles worth sending now, those under the view first. Tiles beyond the
// ring are left out and stay dirty until the view comes near them.
std::vector<int> DrawingSession::dirtyTilesInFetchOrder() const {
  std::vector<int> order;
  if (dirtyCount_ == 0) return order;
  // The canvas tiles under the view: the viewport's corners on the sheet, as a range of tiles.
  int c0 = 0, r0 = 0, c1 = canvasCols_ - 1, r1 = canvasRows_ - 1;
  double cx = canvasCols_ / 2.0, cy = canvasRows_ / 2.0;
  const std::vector<float> corners = view_.outline(view_.viewportWidth(), view_.viewportHeight());
  // If the view gives no four corners, the whole sheet counts as shown and is served from the
  // middle outwards.
  const bool viewKnown = corners.size() == 8;
  if (viewKnown) {
    double x0 = corners[0], x1 = corners[0], y0 = corners[1], y1 = corners[1];
    // The view can be turned, so the smallest upright box around its four corners is used. It may
    // take in a few tiles that are not seen.
    for (std::size_t i = 2; i < 8; i += 2) {
      x0 = std::min<double>(x0, corners[i]), x1 = std::max<double>(x1, corners[i]);
      y0 = std::min<double>(y0, corners[i + 1]), y1 = std::max<double>(y1, corners[i + 1]);
    }
    // Clamped before the cast, as a value beyond the range of int cannot be converted. The floor
    // puts a position just left of the sheet in tile -1 rather than 0.
    const auto tileOf = [](double v) { return static_cast<int>(std::clamp(std::floor(v / kCanvasTileSize), -1e6, 1e6)); };
    c0 = tileOf(x0), c1 = tileOf(x1), r0 = tileOf(y0), r1 = tileOf(y1);
    cx = (x0 + x1) / 2.0 / kCanvasTileSize, cy = (y0 + y1) / 2.0 / kCanvasTileSize;
  }
  // Around the view, a ring as wide as half of it: where a pan or a zoom out goes first.
  const int ring = viewKnown ? std::max(2, (std::max(c1 - c0, r1 - r0) + 2) / 2) : 0;
  // With columns 2 to 7 and rows 1 to 4 in view, the ring is (5 + 2) / 2 = 3, so columns 0 to 10
  // are taken, as far as the sheet goes. A view wholly off the sheet can leave an empty range.
  const int a0 = std::max(0, c0 - ring), a1 = std::min(canvasCols_ - 1, c1 + ring);
  const int b0 = std::max(0, r0 - ring), b1 = std::min(canvasRows_ - 1, r1 + ring);
  std::vector<std::pair<double, int>> keyed;
  for (int r = b0; r <= b1; ++r)
    for (int c = a0; c <= a1; ++c) {
      const int index = r * canvasCols_ + c;
      if (!dirty_[static_cast<std::size_t>(index)]) continue;
      const bool shown = c >= c0 && c <= c1 && r >= r0 && r <= r1;
      const double dx = c + 0.5 - cx, dy = r + 0.5 - cy;
      // The offset puts tiles of the ring behind those under the view. A tile 3 columns and 4 rows
      // from the centre gets 25 when shown and 1e12 + 25 in the ring.
      keyed.emplace_back((shown ? 0.0 : 1e12) + dx * dx + dy * dy, index);
    }
  std::sort(keyed.begin(), keyed.end());
  order.reserve(keyed.size());
  for (const auto& k : keyed) order.push_back(k.second);
  return order;
}

// Looks only for stored tiles, not at their pixels, so it is quick but answers false for a tile
// that is present and transparent. takeDirtyTiles finds those after compositing.
bool DrawingSession::canvasTileIsEmpty(const std::vector<CompositeLayer>& layers, int cx, int cy) const {
  constexpr int kSpan = kCanvasTileSize / kTileSize;
  for (const CompositeLayer& c : layers) {
    if (!c.shown) continue;
    const Layer& l = *c.layer;
    for (int ty = cy * kSpan; ty < std::min(l.rows(), (cy + 1) * kSpan); ++ty)
      for (int tx = cx * kSpan; tx < std::min(l.columns(), (cx + 1) * kSpan); ++tx)
        if (l.tile(ty * l.columns() + tx)) return false;
  }
  return true;
}

// Returns a limited batch of dirty canvas tiles: empty ones as coordinates alone, the others with
// straight RGBA8 pixels. What does not fit stays dirty, so the caller asks again until none is
// left near the view.
std::vector<Tile> DrawingSession::takeDirtyTiles() {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<int> order = dirtyTilesInFetchOrder();
  const auto layers = compositeLayers(false);
  std::vector<Tile> marks;
  std::vector<int> painted;
  // The two kinds have limits of their own. When one is full the walk goes on for the other, so
  // many empty tiles do not hold back painted ones.
  for (int index : order) {
    const int cx = index % canvasCols_, cy = index / canvasCols_;
    if (canvasTileIsEmpty(layers, cx, cy)) {
      if (marks.size() < static_cast<std::size_t>(kTileBatchMarks)) marks.push_back(Tile{cx, cy, {}});
    } else if (painted.size() < static_cast<std::size_t>(kTileBatchPixels)) {
      painted.push_back(index);
    }
    if (marks.size() >= static_cast<std::size_t>(kTileBatchMarks) &&
        painted.size() >= static_cast<std::size_t>(kTileBatchPixels))
      break;
  }
  constexpr std::size_t kPixels = static_cast<std::size_t>(kCanvasTileSize) * kCanvasTileSize;
  std::vector<Tile> tiles(painted.size());
  // Bytes and not vector<bool>, whose neighbouring flags share memory and could not be set from
  // several threads.
  std::vector<std::uint8_t> done(painted.size(), 0);
  // The first kTileBatchAlways tiles are composited however much time has gone, so a slow call
  // still gets something done.
  parallelFor(static_cast<int>(painted.size()), [&](int k) {
    // Past the call's time, a tile not yet begun waits for the next call.
    if (k >= kTileBatchAlways && std::chrono::steady_clock::now() - start > kTileBatchTime) return;
    const int idx = painted[static_cast<std::size_t>(k)];
    Tile& t = tiles[static_cast<std::size_t>(k)];
    t.x = idx % canvasCols_;
    t.y = idx / canvasCols_;
    t.pixels.resize(kPixels * 4);
    compositeArea(layers, t.x * kCanvasTileSize, t.y * kCanvasTileSize, kCanvasTileSize, kCanvasTileSize,
                  t.pixels.data(), kCanvasTileSize * 4);
    bool clear = true;
    // Steps through the alpha bytes and stops at the first that is not 0.
    for (std::size_t i = 3; i < t.pixels.size() && clear; i += 4) clear = t.pixels[i] == 0;
    if (clear)
      t.pixels.clear();  // painted, then wiped: no pixels to send either
    else
      unpremultiply(t.pixels.data(), kPixels);
    done[static_cast<std::size_t>(k)] = 1;
  }, kTileBatchThreads);
  std::vector<Tile> out = std::move(marks);
  for (std::size_t k = 0; k < tiles.size(); ++k)
    if (done[k]) out.push_back(std::move(tiles[k]));
  // Flags are cleared here, on the calling thread, and only for tiles that are handed over. Each
  // came from the list once with its flag set, so the count stays right.
  for (const Tile& t : out) {
    dirty_[static_cast<std::size_t>(t.y) * canvasCols_ + t.x] = 0;
    --dirtyCount_;
  }
  return out;
}

std::size_t DrawingSession::dirtyTileCount() const { return dirtyCount_; }

void DrawingSession::markAllDirty() {
  std::fill(dirty_.begin(), dirty_.end(), 1);
  dirtyCount_ = dirty_.size();
}

std::vector<CompositeLayer> DrawingSession::compositeLayers(bool forExport) const {
  std::vector<CompositeLayer> out;
  out.reserve(stack_.layers.size());
  bool baseShown = true;
  for (const auto& l : stack_.layers) {
    const LayerProps& p = l->props();
    // A clipping layer at the bottom has no base: it paints as an ordinary layer.
    const bool clipping = p.clipping && !out.empty();
    // Sketch layers are left out of an export but shown on the canvas.
    bool shown = p.visible && !(forExport && p.sketch);
    if (shown && p.group != 0)
      for (const auto& g : stack_.groups)
        if (g.id == p.group && !g.visible) shown = false;
    // A clipping layer does not update baseShown, so several in a row all follow the same base.
    if (clipping)
      shown = shown && baseShown;  // nothing to paint on when the base is not shown
    else
      baseShown = shown;
    out.push_back({&layerAsShown(*l), p.blend, p.opacity, clipping, shown, p.maskShown && l->mask()});
  }
  return out;
}

// Writes premultiplied pixels for one canvas tile and leaves its dirty flag alone. out must hold
// kCanvasTileSize squared times 4 bytes.
void DrawingSession::compositeCanvasTile(int cx, int cy, std::uint8_t* out, bool forExport) const {
  compositeArea(compositeLayers(forExport), cx * kCanvasTileSize, cy * kCanvasTileSize, kCanvasTileSize,
                kCanvasTileSize, out, kCanvasTileSize * 4);
}

namespace {

std::vector<std::uint8_t> compositeWhole(const std::vector<CompositeLayer>& layers, int width, int height) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  // Bands are one tile high because compositeArea wants y on a tile boundary. They write separate
  // rows, so they can run side by side; a sheet of two and a half tiles gets three bands, the last
  // half as high.
  const int bands = (height + kTileSize - 1) / kTileSize;
  parallelFor(bands, [&](int b) {
    const int y = b * kTileSize;
    compositeArea(layers, 0, y, width, std::min(kTileSize, height - y),
                  out.data() + static_cast<std::size_t>(y) * width * 4, width * 4);
  });
  return out;
}

}  // namespace

std::vector<std::uint8_t> DrawingSession::compositeSheet(bool forExport) const {
  return compositeWhole(compositeLayers(forExport), width_, height_);
}

// Takes a picture that no longer depends on the session, so it can be composited after the stack
// has changed.
SheetPicture DrawingSession::picture(bool forExport) const {
  SheetPicture p;
  p.width_ = width_;
  p.height_ = height_;
  p.stack_ = compositeLayers(forExport);
  for (CompositeLayer& c : p.stack_) {
    p.layers_.push_back(std::make_unique<Layer>(c.layer->id(), *c.layer));
    // Points the entry at the picture's own copy. The copies are held by pointer, so they do not
    // move when layers_ grows.
    c.layer = p.layers_.back().get();
  }
  return p;
}

std::vector<std::uint8_t> SheetPicture::composite() const { return compositeWhole(stack_, width_, height_); }

std::uint32_t DrawingSession::compositePixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  alignas(64) std::uint8_t block[kTileBytes];
  // Rounded down to the tile's corner, as compositeArea takes only multiples of kTileSize. One
  // tile is composited to read one pixel.
  const int bx = x / kTileSize * kTileSize;
  const int by = y / kTileSize * kTileSize;
  compositeArea(compositeLayers(false), bx, by, kTileSize, kTileSize, block, kTileSize * 4);
  const std::uint8_t* p = block + ((y - by) * kTileSize + (x - bx)) * 4;
  // Red goes in the lowest byte and alpha in the highest, so opaque red reads 0xFF0000FF. The
  // colour stays premultiplied, and a point off the sheet gives 0 like a transparent one.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

ViewState DrawingSession::viewState() const {
  ViewState v;
  v.scale = static_cast<float>(view_.zoom());
  v.value2 = static_cast<float>(view_.rotationDegrees());
  v.flag3 = view_.mirrored();
  for (double d : view_.transform()) v.transform.push_back(static_cast<float>(d));
  return v;
}

std::size_t DrawingSession::memoryBytes() const {
  // A set, because layers can share a tile buffer, and each buffer should count once.
  std::unordered_set<const TileBuffer*> tiles;
  std::size_t total = sizeof(*this) + dirty_.size();
  for (const auto& l : stack_.layers) {
    total += sizeof(Layer) + static_cast<std::size_t>(l->tileCount()) * (sizeof(TilePtr) + sizeof(std::uint32_t));
    for (int i = 0; i < l->tileCount(); ++i)
      if (l->tile(i)) tiles.insert(l->tile(i).get());
  }
  total += tiles.size() * sizeof(TileBuffer);
  return total + history_.bytes();
}

// Goes up when a step is opened or pushed and on undo and redo, not for each tile within a step.
std::uint32_t DrawingSession::editSerial() { return serial_; }

// Takes the old tile of an edit into the open step. Painting without beginEdit opens an implicit
// step, which the next question about the history closes.
void DrawingSession::tileReplaced(Layer& layer, int index, TilePtr old) {
  if (!open_) openStep(true);
  open_->changes.emplace_back(change::TileSwap{layer.id(), index, std::move(old)});
}

// Takes layer tile coordinates and flags the canvas tile they fall in. If a canvas tile were four
// layer tiles wide, tx 5 would fall in column 1.
void DrawingSession::layerTileDirty(int tx, int ty) {
  const int cx = tx * kTileSize / kCanvasTileSize;
  const int cy = ty * kTileSize / kCanvasTileSize;
  if (cx < 0 || cy < 0 || cx >= canvasCols_ || cy >= canvasRows_) return;
  std::uint8_t& flag = dirty_[static_cast<std::size_t>(cy) * canvasCols_ + cx];
  // Counted only when the flag goes from 0 to 1, since many layer tiles share one canvas tile.
  if (!flag) {
    flag = 1;
    ++dirtyCount_;
  }
}

const std::uint8_t* DrawingSession::selectionTile(int tx, int ty) const {
  return coverage_ ? coverage_->coverageTile(tx, ty) : nullptr;
}

// Leaves an explicit edit open, so asking about the history in the middle of a stroke does not
// split it in two.
void DrawingSession::flushImplicitEdit() {
  if (open_ && openImplicit_) commitOpenStep();
}

void DrawingSession::commitAnyEdit() {
  if (open_) commitOpenStep();
}

void DrawingSession::openStep(bool implicit) {
  if (open_) commitOpenStep();
  ++serial_;
  open_.emplace();
  openImplicit_ = implicit;
  // A mark or a redraw belongs to one step only, so neither may carry over from the last.
  pendingMark_.reset();
  redrawing_ = 0;
}

// Needs an open step; callers test for one. Drops the changes that came to nothing and pushes the
// rest.
void DrawingSession::commitOpenStep() {
  HistoryStep step = std::move(*open_);
  // Closed before the work below, so that from here on no step counts as open.
  open_.reset();
  // Tiles written back to what they were are no change at all; keep the old buffer so the
  // layer and the earlier steps share it, and free tiles that were painted fully transparent.
  std::vector<Change> kept;
  kept.reserve(step.changes.size());
  for (auto& c : step.changes) {
    auto* t = std::get_if<change::TileSwap>(&c);
    Layer* l = t ? stack_.find(t->layer) : nullptr;
    // Passes over changes that are not tile swaps and swaps whose layer is no longer in the stack.
    if (!l) continue;
    const TilePtr& now = l->tile(t->index);
    if (sameTilePixels(now.get(), t->tile.get())) {
      l->setTile(t->index, t->tile && !tileIsTransparent(*t->tile) ? t->tile : nullptr);
      continue;
    }
    if (now && tileIsTransparent(*now)) l->setTile(t->index, nullptr);
    kept.push_back(std::move(c));
  }
  step.changes = std::move(kept);
  // Asked before pushStep, while the style change is still the newest step.
  if (redrawing_ != 0) step.joinsPrevious = topIsLineStyleChange(redrawing_);
  pushStep(std::move(step));
  // Cleared after pushStep, as foldIntoKeptLines reads both on the way.
  pendingMark_.reset();
  redrawing_ = 0;
}

void DrawingSession::dropEmptyGroups(HistoryStep& step) {
  const auto empty = [&](const LayerGroup& g) {
    return std::none_of(stack_.layers.begin(), stack_.layers.end(), [&](const auto& l) { return l->props().group == g.id; });
  };
  // Leaves early so that a step gets no groups change when no group is empty.
  if (std::none_of(stack_.groups.begin(), stack_.groups.end(), empty)) return;
  step.changes.emplace_back(change::GroupsSwap{stack_.groups});
  std::erase_if(stack_.groups, empty);
}

void DrawingSession::pushStep(HistoryStep step) {
  // Steps with a merge key come from property changes, which cannot empty a group. Leaving them
  // alone keeps them at one change, as topIsLineStyleChange expects.
  if (!step.changes.empty() && step.mergeKey == 0) dropEmptyGroups(step);
  // May add changes to the step, so it has to run before the history takes it.
  foldIntoKeptLines(step);
  history_.push(std::move(step), stack_);
  ++serial_;
}

// Flags only where the layer has tiles, so it must be called while they are still there, before a
// layer is moved into a step.
void DrawingSession::markLayerDirty(const Layer& l) {
  for (int i = 0; i < l.tileCount(); ++i)
    if (l.tile(i)) layerTileDirty(i % l.columns(), i / l.columns());
}

void DrawingSession::reattachSinks() {
  for (auto& l : stack_.layers) l->setEditSink(this);
}

// The history reports layer tile coordinates, which layerTileDirty turns into canvas tiles. The
// function holds this session's pointer and must not outlive it.
History::DirtyFn DrawingSession::dirtyFn() {
  return [this](int tx, int ty) { layerTileDirty(tx, ty); };
}

}  // namespace quvrel::engine
