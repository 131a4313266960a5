/*
 * Holds a sheet's items in reading order and carries out every edit on them, with undo. An edit
 * copies an item's state, changes the copy and passes it to update or insert, which clean and
 * measure it; the state from before goes to keep, which hands the session a Swap that can exchange
 * the two. Drags write to the list directly and reach the history once, in endDrag. Revisions rise
 * whenever an item or its connector changes, and picture caches what was drawn. Since links depend
 * on position in the list, refreshLinks must follow each change of content or order.
 */
#include "lettering/lettering_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "core/drawing_session.h"
#include "core/history.h"
#include "lettering/balloon_geometry.h"
#include "lettering/item_defaults.h"
#include "lettering/item_picture.h"
#include "lettering/text/lettering_fonts.h"

namespace quvrel::engine {

namespace {

// A box smaller than this on either side is a click: the item takes its own size there.
constexpr double kSmallestDrawnBox = 24.0;
// Grouped edits merge under keys of their own, apart from the layers' (a layer id in the high half).
constexpr std::uint64_t kGroupKeyTag = std::uint64_t{1} << 63;
// Steps of the fit's search for the largest size that fits.
constexpr int kFitSteps = 12;

// One FNV-1a step per byte, so the result depends on the order in which the values are mixed in.
std::uint64_t mix(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}
std::uint64_t mixFloat(std::uint64_t h, float v) { return mix(h, &v, sizeof v); }

// What a continuing item's connector depends on: the previous balloon's shape and where it lies
// from this one.
std::uint64_t linkKeyOf(const LetteringItem& item, const LetteringItem& previous) {
  // Centres enter as differences, so moving both balloons together leaves the key as it was, apart
  // from float rounding.
  std::uint64_t h = 0xCBF29CE484222325ull;
  h = mix(h, previous.shape.data(), previous.shape.size());
  for (float v : {previous.centreX - item.centreX, previous.centreY - item.centreY, previous.width, previous.height,
                  previous.rotation, previous.seed, previous.outline, previous.wobble, item.rotation})
    h = mixFloat(h, v);
  // The lowest bit is set so that a real key is not 0, which refreshLinks uses for "no connector".
  return h | 1;
}

ItemState pictureKey(const ItemState& state) {
  ItemState key = state;
  // Where the item lies on the sheet is its placement, not its picture.
  key.item.centreX = 0;
  key.item.centreY = 0;
  return key;
}

// What the balloon's picture depends on: all but the words and how they are set.
LetteringItem balloonKeyOf(const LetteringItem& item) {
  // Starts from a full copy and clears the text's fields, so a field added to the item counts
  // towards the balloon until it is cleared here too. Too many fields cost a redraw; clearing one
  // the balloon uses would leave an old picture on show.
  LetteringItem key = item;
  key.text.clear();
  key.font.clear();
  key.fontSize = key.measure23 = key.measure24 = key.textOutline = 0;
  key.bold = key.italic = key.uppercase = key.hyphenate = key.vertical = key.stretch = key.fitText = key.textFits = false;
  key.textColour = key.textOutlineColour = key.effectColour = key.gradientColour = 0;
  key.align.clear();
  key.effect.clear();
  key.curve.clear();
  key.styleKey.clear();
  key.text39.clear();
  return key;
}

}  // namespace

// One item's half of an undo step. It holds the state that is not in the list at present, or
// nothing when the item is absent on that side, and each swap turns it round, so the same object
// serves undo and redo. It refers to the list, which must outlive it.
class LetteringItems::Swap final : public StateSwap {
 public:
  Swap(LetteringItems& items, std::uint64_t id, std::optional<Slot> held)
      : items_(items), id_(id), held_(std::move(held)) {}
  void swap() override { items_.exchange(id_, held_); }
  std::size_t bytes() const override {
    return sizeof(*this) + (held_ ? held_->state.item.text.size() + held_->state.item.tail.size() * sizeof(TailPoint) : 0);
  }

 private:
  LetteringItems& items_;
  std::uint64_t id_;
  std::optional<Slot> held_;
};

struct LetteringItems::CachedPicture {
  ItemState key;
  // Its centre is relative to the item's own, so that a shared move still matches.
  std::optional<LetteringItem> previous;
  VectorPicture picture;
  // The text's part of the picture, kept apart: a drag of a tail or a handle leaves it as it was.
  ItemState textKey;
  std::vector<PicturePath> text;
  // The balloon's part, kept apart too: typing leaves it as it was.
  LetteringItem balloonKey;
  std::vector<PicturePath> balloon;
  // lettering_fonts::generation() when drawn: a rebuilt hand-made font keeps its family's name.
  unsigned fonts = 0;
};

LetteringItems::LetteringItems(DrawingSession& session, const TextLayouter& layouter)
    : session_(session), layouter_(layouter) {}

LetteringItems::~LetteringItems() = default;

std::vector<ItemState> LetteringItems::states() const {
  std::vector<ItemState> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.state);
  return out;
}

// The pointer leads into the vector, so inserting or removing an item invalidates it. The edits
// below therefore copy the state before they change the list.
const LetteringItems::Entry* LetteringItems::find(std::uint64_t id) const {
  const int i = indexOf(id);
  return i < 0 ? nullptr : &entries_[std::size_t(i)];
}

int LetteringItems::indexOf(std::uint64_t id) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].state.item.id == id) return int(i);
  return -1;
}

// The item directly before this one if the two are to be joined. Being linked is not enough: the
// first item has nothing before it, and an item without a balloon offers nothing to connect to.
const LetteringItem* LetteringItems::continued(int index) const {
  if (index <= 0 || index >= int(entries_.size())) return nullptr;
  const LetteringItem& item = entries_[std::size_t(index)].state.item;
  const LetteringItem& previous = entries_[std::size_t(index - 1)].state.item;
  if (!item.linked || balloonShapeOf(previous.shape) == BalloonShape::none) return nullptr;
  return &previous;
}

VectorPicture LetteringItems::picture(std::uint64_t id) const {
  const int i = indexOf(id);
  if (i < 0) return {};
  const ItemState& state = entries_[std::size_t(i)].state;
  std::optional<LetteringItem> previous;
  if (const LetteringItem* p = continued(i)) {
    previous = *p;
    previous->centreX -= state.item.centreX;
    previous->centreY -= state.item.centreY;
  }
  ItemState key = pictureKey(state);
  // A reference to the map's own slot, created empty on first use; assigning to it below stores
  // the new picture.
  auto& cached = pictures_[id];
  const unsigned fonts = lettering_fonts::generation();
  // The whole picture is tried first; if that fails, the text and balloon are each checked against
  // their own keys and only the changed half is drawn again.
  if (cached && cached->key == key && cached->previous == previous && cached->fonts == fonts) return cached->picture;
  ItemState textKey = textKeyOf(state);
  std::vector<PicturePath> text = cached && cached->textKey == textKey && cached->fonts == fonts
                                      ? cached->text
                                      : drawText(state, layouter_, QString::fromStdString(state.item.text));
  LetteringItem balloonKey = balloonKeyOf(key.item);
  // The font generation is not compared here, since the balloon's part contains no letters.
  std::vector<PicturePath> balloon = cached && cached->balloonKey == balloonKey && cached->previous == previous
                                         ? cached->balloon
                                         : drawBalloon(state.item, continued(i));
  // Copied, because both halves are moved into the cache afterwards and must stay separate there.
  std::vector<PicturePath> paths = balloon;
  paths.insert(paths.end(), text.begin(), text.end());
  auto made = std::make_shared<CachedPicture>(CachedPicture{std::move(key), std::move(previous),
                                                            toVectorPicture(paths), std::move(textKey), std::move(text),
                                                            std::move(balloonKey), std::move(balloon), fonts});
  cached = made;
  // Pictures of removed items are kept for a while, since an undo may bring them back. With 10
  // items the sweep starts at 75 pictures. The current item is in the list, so its own slot
  // survives.
  if (pictures_.size() > entries_.size() + 64) {
    for (auto it = pictures_.begin(); it != pictures_.end();)
      it = indexOf(it->first) < 0 ? pictures_.erase(it) : std::next(it);
  }
  return made->picture;
}

// Replaces the whole list without a history step. Any drag or group refers to the old items and is
// dropped first.
void LetteringItems::restore(std::vector<ItemState> items) {
  drag_.reset();
  group_ = {};
  entries_.clear();
  pictures_.clear();
  std::set<std::uint64_t> seen;
  for (ItemState& s : items) {
    if (entries_.size() >= kMaxItems) break;
    // The first item with an id wins; an id of 0 is skipped, as group_.item uses 0 for "none".
    if (s.item.id == 0 || !seen.insert(s.item.id).second) continue;
    sanitise(s.item);
    s.spans = normalised(std::move(s.spans), QString::fromStdString(s.item.text));
    // Keeps new ids above all restored ones: after ids 3 and 7 the next is at least 8.
    nextId_ = std::max(nextId_, s.item.id + 1);
    entries_.push_back({std::move(s), nextRevision(), 0});
  }
  refreshLinks();
}

std::optional<std::uint64_t> LetteringItems::add(const std::string& kind, QPointF a, QPointF b) {
  if (entries_.size() >= kMaxItems) return std::nullopt;
  const QRectF box = QRectF(a, b).normalized();
  std::optional<QSizeF> size;
  // Both sides must be large enough: a box of 100 × 20 passes no size on, and its centre still
  // says where the item goes.
  if (box.width() >= kSmallestDrawnBox && box.height() >= kSmallestDrawnBox) size = box.size();
  ItemState state;
  state.item = newLetteringItem(kind.empty() ? std::string("speech") : kind, box.center(), size, session_.width(),
                                nextId_);
  return insert(std::move(state));
}

// Gives the item a fresh id whatever it carried, so copies can be passed in unchanged. Undoing the
// insertion does not hand the id back.
std::optional<std::uint64_t> LetteringItems::insert(ItemState state, std::optional<std::uint64_t> after) {
  if (entries_.size() >= kMaxItems) return std::nullopt;
  const std::uint64_t id = nextId_++;
  state.item.id = id;
  sanitise(state.item);
  // After sanitise, so that the spans are fitted to the text that is really stored.
  state.spans = normalised(std::move(state.spans), QString::fromStdString(state.item.text));
  measureFit(state);
  // An unknown `after` puts the item at the end rather than failing.
  const int at = after && indexOf(*after) >= 0 ? indexOf(*after) + 1 : int(entries_.size());
  entries_.insert(entries_.begin() + at, {std::move(state), nextRevision(), 0});
  // No earlier state: undoing this step takes the item out.
  keep({{id, std::nullopt}});
  return id;
}

void LetteringItems::update(ItemState state) {
  const int i = indexOf(state.item.id);
  if (i < 0) return;
  sanitise(state.item);
  Entry& e = entries_[std::size_t(i)];
  const QString text = QString::fromStdString(state.item.text);
  // The caller changed the text but not the spans, whose offsets still refer to the old words;
  // they are carried over the edit. A caller that has adjusted them itself, such as setText, is
  // left alone.
  if (state.item.text != e.state.item.text && state.spans == e.state.spans)
    state.spans = spansAfterEdit(e.state.spans, QString::fromStdString(e.state.item.text), text);
  state.spans = normalised(std::move(state.spans), text);
  // Before the comparison, because textFits is part of the state and an outdated value would make
  // equal items look different.
  measureFit(state);
  // An edit without effect leaves no step in the history.
  if (e.state == state) return;
  Slot before{i, e.state};
  replaceAt(i, std::move(state));
  keep({{before.state.item.id, std::move(before)}});
}

void LetteringItems::remove(std::uint64_t id) {
  const int i = indexOf(id);
  if (i < 0) return;
  std::vector<std::pair<std::uint64_t, std::optional<Slot>>> before;
  before.emplace_back(id, Slot{i, std::move(entries_[std::size_t(i)].state)});
  entries_.erase(entries_.begin() + i);
  // The follower would otherwise attach itself to whatever now stands before the gap. Its
  // unlinking goes into the same step as the removal, so one undo restores both.
  if (i < int(entries_.size()) && entries_[std::size_t(i)].state.item.linked) {
    Entry& next = entries_[std::size_t(i)];
    // i is the follower's place after the erase, so undoing relies on the last swap going first:
    // the follower returns to i, then the removed item is put in front of it.
    before.emplace_back(next.state.item.id, Slot{i, next.state});
    ItemState alone = next.state;
    alone.item.linked = false;
    replaceAt(i, std::move(alone));
  }
  keep(std::move(before));
}

void LetteringItems::moveInOrder(std::uint64_t id, int step) {
  const int i = indexOf(id);
  if (i < 0) return;
  // Widened so that a very large step cannot overflow before it is clamped. In a list of 5, index
  // 3 and step 10 give 4.
  const int j = int(std::clamp<long long>(static_cast<long long>(i) + step, 0, static_cast<long long>(entries_.size()) - 1));
  if (j == i) return;
  Entry moving = std::move(entries_[std::size_t(i)]);
  entries_.erase(entries_.begin() + i);
  Slot before{i, moving.state};
  moving.revision = nextRevision();
  // j counts positions after the erase: A moved by 1 in A, B, C leaves B, C and goes in at 1,
  // giving B, A, C. Linked flags stay, so an item may now continue a different neighbour.
  entries_.insert(entries_.begin() + j, std::move(moving));
  keep({{id, std::move(before)}});
}

std::uint32_t LetteringItems::addTail(std::uint64_t id) {
  const Entry* e = find(id);
  if (!e) return 0;
  // At the limit nothing is added and the present count is returned, so the result alone does not
  // show whether a tail was made.
  if (e->state.item.tail.size() >= kMaxTails) return std::uint32_t(e->state.item.tail.size());
  ItemState next = e->state;
  const QPointF tip = newTailTip(next.item);
  next.item.tail.push_back({float(tip.x()), float(tip.y()), 0.0f, 0.0f});
  update(std::move(next));
  return std::uint32_t(find(id)->state.item.tail.size());
}

void LetteringItems::removeTail(std::uint64_t id, int index) {
  const Entry* e = find(id);
  if (!e || index < 0 || index >= int(e->state.item.tail.size())) return;
  ItemState next = e->state;
  next.item.tail.erase(next.item.tail.begin() + index);
  update(std::move(next));
}

std::optional<std::uint64_t> LetteringItems::duplicate(std::uint64_t id) {
  const Entry* e = find(id);
  if (!e) return std::nullopt;
  ItemState copy = e->state;
  // A little below and to the right, so that the copy shows as one.
  const float step = float(std::max(8, session_.width() / 60));
  copy.item.centreX += step;
  copy.item.centreY += step;
  // The copy goes to the end of the list, where a link would join it to an unrelated item.
  copy.item.linked = false;
  return insert(std::move(copy));
}

std::optional<std::uint64_t> LetteringItems::continueBubble(std::uint64_t id) {
  const Entry* e = find(id);
  if (!e || balloonShapeOf(e->state.item.shape) == BalloonShape::none) return std::nullopt;
  ItemState next = e->state;
  next.item.text.clear();
  next.item.tail.clear();
  next.item.linked = true;
  next.item.rotation = 0;
  // Beside and below the first, as a second breath of the same speaker reads.
  next.item.centreX += next.item.width * 0.7f;
  next.item.centreY += next.item.height * 0.75f;
  // Placed directly after its original, because a link means the item just before. An item that
  // already continued the original continues the new one from here on.
  return insert(std::move(next), id);
}

void LetteringItems::setText(std::uint64_t id, const std::string& text) {
  const Entry* e = find(id);
  if (!e) return;
  ItemState next = e->state;
  next.item.text = text;
  // Capped before the spans are worked out, so that they match the text that is kept.
  capUtf8(next.item.text, kMaxItemText);
  next.spans = spansAfterEdit(e->state.spans, QString::fromStdString(e->state.item.text),
                              QString::fromStdString(next.item.text));
  // The spans must already belong to the new text, since shrinkToFit scales them and measures with
  // them. Deleting words later does not bring the earlier size back.
  if (next.item.fitText) shrinkToFit(next);
  update(std::move(next));
}

void LetteringItems::styleRange(std::uint64_t id, int start, int end, const LetteringParams& style) {
  const Entry* e = find(id);
  if (!e) return;
  ItemState next = e->state;
  // The qualifier reaches the free function, which this method's name hides.
  next.spans = engine::styleRange(next.spans, QString::fromStdString(next.item.text), start, end, style);
  update(std::move(next));
}

void LetteringItems::applyKeptStyle(std::uint64_t id, const std::string& key,
                                    const std::optional<LetteringParams>& style) {
  const Entry* e = find(id);
  if (!e) return;
  ItemState next = e->state;
  next.item.styleKey = key;
  if (style) {
    LetteringItem& i = next.item;
    if (style->font) i.font = *style->font;
    if (style->size && std::isfinite(*style->size) && *style->size > 0) i.fontSize = *style->size;
    if (style->bold) i.bold = *style->bold;
    if (style->italic) i.italic = *style->italic;
    if (style->colour) i.textColour = static_cast<std::int32_t>(*style->colour);
    // A property set on a span overrides the item's, so those the style sets are taken out of the
    // spans; otherwise parts of the text would not follow it.
    next.spans = withoutProperties(next.spans, *style);
  }
  update(std::move(next));
}

void LetteringItems::linkStoryLine(std::uint64_t id, const std::string& lineKey) {
  const Entry* e = find(id);
  if (!e) return;
  ItemState next = e->state;
  next.item.text39 = lineKey;
  update(std::move(next));
}

void LetteringItems::fitText(std::uint64_t id) {
  const Entry* e = find(id);
  if (!e) return;
  ItemState next = e->state;
  // The flag stays set, so later calls of setText shrink the text again when needed.
  next.item.fitText = true;
  shrinkToFit(next);
  update(std::move(next));
}

void LetteringItems::shrinkToFit(ItemState& state) const {
  const QString text = QString::fromStdString(state.item.text);
  const TextArea area = textAreaOf(state.item);
  // Scales the item's size and the spans' sizes by one factor, which keeps their proportions, and
  // lays out a copy so that the search leaves the state untouched.
  const auto fitsAt = [&](double factor) {
    ItemState trial = state;
    trial.item.fontSize = float(state.item.fontSize * factor);
    trial.spans = scaledSizes(state.spans, factor);
    return layouter_.layout(trial, text, area).fits;
  };
  // Blank text and text that already fits keep their size.
  if (text.trimmed().isEmpty() || fitsAt(1.0)) return;
  const double size = std::max(1.0, double(state.item.fontSize));
  // The factor that brings the size down to kMinFittedSize. For text already smaller it is 1, so
  // the search cannot enlarge it.
  const double least = std::min(1.0, kMinFittedSize / size);
  double low = least, high = 1.0;
  // Not even the smallest size fits: it is used all the same, and measureFit later records that
  // the text overflows.
  if (!fitsAt(low)) {
    high = low;
  } else {
    // Throughout, low is a factor that fits and high one not known to. From 0.2 and 1, a fit at
    // 0.6 raises low to 0.6, then a failure at 0.8 lowers high to 0.8. Twelve halvings narrow the
    // gap to 1/4096 of its start, and low is taken as the size known to fit.
    for (int step = 0; step < kFitSteps; ++step) {
      const double mid = (low + high) / 2;
      (fitsAt(mid) ? low : high) = mid;
    }
    high = low;
  }
  state.item.fontSize = float(std::max(size * high, std::min(size, kMinFittedSize)));
  state.spans = scaledSizes(state.spans, high);
}

TextLayout LetteringItems::textLayout(std::uint64_t id) const {
  const Entry* e = find(id);
  if (!e) return {};
  return layouter_.layout(e->state, QString::fromStdString(e->state.item.text), textAreaOf(e->state.item));
}

void LetteringItems::beginGroup() {
  // Groups nest: only the outermost call starts a new merge key, and only the matching endGroup
  // closes it.
  if (group_.depth++ > 0) return;
  group_.item = 0;
  group_.mergeKey = kGroupKeyTag | ++groups_;
  group_.covered.clear();
}

void LetteringItems::endGroup() {
  if (group_.depth == 0) return;
  if (--group_.depth == 0) group_ = {};
}

bool LetteringItems::beginDrag(std::uint64_t id, const std::string& mode, QPointF at) {
  // An unfinished drag is recorded first, or its changes would stay in the list without an undo
  // step.
  endDrag();
  // A drag is never part of a text edit: a group left open by an edit that failed ends here.
  group_ = {};
  const int i = indexOf(id);
  if (i < 0) return false;
  const ItemState& state = entries_[std::size_t(i)].state;
  std::optional<ItemDrag> drag = ItemDrag::start(state.item, mode, at);
  if (!drag) return false;
  drag_.emplace(Drag{*drag, Slot{i, state}});
  return true;
}

void LetteringItems::dragTo(QPointF at, bool constrain) {
  if (!drag_) return;
  const int i = indexOf(drag_->drag.itemId());
  if (i < 0) {
    drag_.reset();
    return;
  }
  // Each move starts from the state at the beginning of the drag, not from the last one, so
  // rounding does not build up and returning to the start restores the item exactly.
  ItemState next = drag_->before.state;
  next.item = drag_->drag.at(at, constrain);
  sanitise(next.item);
  measureFit(next);
  if (next == entries_[std::size_t(i)].state) return;
  replaceAt(i, std::move(next));
  // The next item's connector may depend on the one being dragged, so its revision may have to
  // rise as well.
  refreshLinks();
}

void LetteringItems::endDrag() {
  if (!drag_) return;
  // Taken out and cleared first, so no drag is open any more while the step is recorded.
  Drag drag = std::move(*drag_);
  drag_.reset();
  const int i = indexOf(drag.drag.itemId());
  if (i < 0 || entries_[std::size_t(i)].state == drag.before.state) return;
  // The order may have changed since the drag began; undoing it should not move the item back in
  // the list.
  drag.before.index = i;
  keep({{drag.drag.itemId(), std::move(drag.before)}});
}

// Trades the item in the list for the held state. Nothing held takes the item out, nothing in the
// list puts it back, and with both the state is replaced at the held index. Calling it again
// reverses it, apart from the revision, which is always new.
void LetteringItems::exchange(std::uint64_t id, std::optional<Slot>& held) {
  std::optional<Slot> now;
  const int i = indexOf(id);
  if (i >= 0) {
    now = Slot{i, std::move(entries_[std::size_t(i)].state)};
    entries_.erase(entries_.begin() + i);
  }
  if (held) {
    // Counted without the item itself, which has just been erased, and clamped in case the list is
    // now shorter.
    const int at = std::clamp(held->index, 0, int(entries_.size()));
    entries_.insert(entries_.begin() + at, {std::move(held->state), nextRevision(), 0});
  }
  held = std::move(now);
  refreshLinks();
}

// Records a change already made to the list; `before` has the earlier state of each item touched,
// or none for an item just added. Outside a group each call is a step of its own, while inside
// one, calls share a merge key and join into one step.
void LetteringItems::keep(std::vector<std::pair<std::uint64_t, std::optional<Slot>>> before) {
  refreshLinks();
  if (group_.depth == 0 || before.empty()) {
    std::vector<std::unique_ptr<StateSwap>> swaps;
    for (auto& [id, slot] : before) swaps.push_back(std::make_unique<Swap>(*this, id, std::move(slot)));
    session_.keepStep(std::move(swaps));
    return;
  }
  const auto touches = [&](std::uint64_t id) {
    return std::any_of(before.begin(), before.end(), [&](const auto& b) { return b.first == id; });
  };
  // An edit of another item than the group's: the edit before ended without closing its group.
  if (group_.item != 0 && !touches(group_.item)) {
    group_.mergeKey = kGroupKeyTag | ++groups_;
    group_.covered.clear();
    group_.item = 0;
  }
  if (group_.item == 0) group_.item = before.front().first;
  // If another step has come on top, the next one starts afresh and has to hold the earlier states
  // again, so the covered ids are forgotten.
  const HistoryStep* top = session_.history().lastStep();
  // The group's step is on top unless something came between (an undo, another change).
  if (!(session_.history().topMayMerge() && top && top->mergeKey == group_.mergeKey)) group_.covered.clear();
  std::vector<std::unique_ptr<StateSwap>> swaps;
  // Only the first earlier state of each item is kept per merged step. Typing "a", then "ab" holds
  // the empty text once, and one undo goes back to it.
  for (auto& [id, slot] : before) {
    if (std::find(group_.covered.begin(), group_.covered.end(), id) != group_.covered.end()) continue;
    group_.covered.push_back(id);
    swaps.push_back(std::make_unique<Swap>(*this, id, std::move(slot)));
  }
  session_.keepMergedStep(std::move(swaps), group_.mergeKey);
}

// Leaves the link key alone, so that refreshLinks can still compare with the last one.
void LetteringItems::replaceAt(int index, ItemState state) {
  Entry& e = entries_[std::size_t(index)];
  e.state = std::move(state);
  e.revision = nextRevision();
}

void LetteringItems::measureFit(ItemState& state) const {
  state.item.textFits =
      layouter_.layout(state, QString::fromStdString(state.item.text), textAreaOf(state.item)).fits;
}

// Gives a new revision to each item whose connector changed though its own state may not have, as
// when the balloon before it moves. Unchanged keys are skipped, so calling this after every edit
// does not make all linked items redraw.
void LetteringItems::refreshLinks() {
  for (int i = 0; i < int(entries_.size()); ++i) {
    const LetteringItem* previous = continued(i);
    Entry& e = entries_[std::size_t(i)];
    const std::uint64_t key = previous ? linkKeyOf(e.state.item, *previous) : 0;
    if (key == e.linkKey) continue;
    e.linkKey = key;
    e.revision = nextRevision();
  }
}

}  // namespace quvrel::engine
