#pragma once

#include <QPointF>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "api/engine_records.h"
#include "lettering/item_drag.h"
#include "lettering/text/text_spans.h"
#include "lettering/text_layout.h"

namespace quvrel::engine {

class DrawingSession;

// What the session keeps of one lettering item, and what its history swaps: the record with every
// field (those the engine does not read too). What an item holds beyond its record (its text's
// styled ranges) goes here beside it.
struct ItemState {
  LetteringItem item;
  // The ranges of the text that depart from the item's own style.
  TextSpans spans;

  bool operator==(const ItemState&) const = default;
};

// The lettering items of one sheet, in reading order (also the order they are drawn in). Every
// change is one step of the sheet's history and gives each item it touched a new revision; a drag
// is one step when it ends, none when it ends where it began. Points are in sheet pixels.
class LetteringItems {
 public:
  static constexpr std::size_t kMaxItems = 2000;
  static constexpr std::size_t kMaxTails = 8;

  struct Entry {
    ItemState state;
    std::uint64_t revision = 0;
    // What the connector of a continuing item was last drawn against: the item before it.
    std::uint64_t linkKey = 0;
  };

  explicit LetteringItems(DrawingSession& session, const TextLayouter& layouter = defaultTextLayouter());
  ~LetteringItems();
  LetteringItems(const LetteringItems&) = delete;
  LetteringItems& operator=(const LetteringItems&) = delete;

  const TextLayouter& layouter() const { return layouter_; }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<ItemState> states() const;
  const Entry* find(std::uint64_t id) const;
  int indexOf(std::uint64_t id) const;
  // The item that the one at `index` continues, or null when it continues none.
  const LetteringItem* continued(int index) const;
  // The item's picture in item units, made again only when something it shows changed.
  VectorPicture picture(std::uint64_t id) const;

  // The sheet's items as stored, without history; ids are kept and new ones follow the highest.
  void restore(std::vector<ItemState> items);

  // A new item of `kind` over the box between two corners; a box too small to hold a word (a
  // click, or both corners at the view's centre) gets the kind's own size around its middle.
  // None when the sheet holds as many items as it may.
  std::optional<std::uint64_t> add(const std::string& kind, QPointF a, QPointF b);
  // A copy of `state` under a new id, at the end of the reading order or right after `after`.
  std::optional<std::uint64_t> insert(ItemState state, std::optional<std::uint64_t> after = std::nullopt);
  // Replaces the item of the same id by `state` made sound; nothing when none has that id. A
  // changed text carries its styled ranges along.
  void update(ItemState state);

  // The text of an item, its styled ranges moved with it; while the item fits its text to its
  // balloon, an overflowing text makes its letters smaller.
  void setText(std::uint64_t id, const std::string& text);
  // A style over a range of the text (UTF-16 offsets).
  void styleRange(std::uint64_t id, int start, int end, const LetteringParams& style);
  // A kept style applied: its properties become the item's, for the whole text, and the item
  // remembers the style's key.
  void applyKeptStyle(std::uint64_t id, const std::string& key, const std::optional<LetteringParams>& style);
  // The story line the item letters.
  void linkStoryLine(std::uint64_t id, const std::string& lineKey);
  // Makes the text smaller until it fits its balloon (not below kMinFittedSize); a text that fits
  // is left alone. From then on the item keeps its text fitted while it is typed.
  void fitText(std::uint64_t id);
  static constexpr double kMinFittedSize = 4.0;

  // The item's own text as laid out; an empty layout when there is no such item.
  TextLayout textLayout(std::uint64_t id) const;

  // Grouped edits: between begin and end every change is one step of history. A begin while a
  // group is open nests in it; an end without a begin does nothing. A group is bound to the item
  // it first changes: a change to another item (an edit that ended without its end) closes it and
  // opens a new group on that item. Undo, redo and drags close it.
  void beginGroup();
  void endGroup();
  bool groupOpen() const { return group_.depth > 0; }
  // Removes the item; the one that continued it stands alone from then on.
  void remove(std::uint64_t id);
  void moveInOrder(std::uint64_t id, int step);
  // The number of tails after the call: a tail beyond the eighth is refused.
  std::uint32_t addTail(std::uint64_t id);
  void removeTail(std::uint64_t id, int index);
  std::optional<std::uint64_t> duplicate(std::uint64_t id);
  // A new empty balloon of the same look that continues `id`, after it in reading order; none for
  // an item without a balloon.
  std::optional<std::uint64_t> continueBubble(std::uint64_t id);

  // Drags of one item's part (modes of ItemDrag). Begin ends any drag under way and answers
  // whether the new one started.
  bool beginDrag(std::uint64_t id, const std::string& mode, QPointF at);
  void dragTo(QPointF at, bool constrain);
  void endDrag();
  bool dragging() const { return drag_.has_value(); }

 private:
  class Swap;
  struct Slot {
    int index = 0;
    ItemState state;
  };
  struct Drag {
    ItemDrag drag;
    Slot before;
  };
  struct CachedPicture;
  struct Group {
    int depth = 0;
    std::uint64_t item = 0;
    std::uint64_t mergeKey = 0;
    std::vector<std::uint64_t> covered;  // the items whose state from before the group is kept
  };
  // Shrinks the text (its item's and its spans' sizes alike) until it fits, not below the least size.
  void shrinkToFit(ItemState& state) const;

  std::uint64_t nextRevision() { return ++revisions_; }
  // Puts `held` in place of the item (or takes the item out when `held` is none), handing back
  // what was there: the one move by which history undoes and redoes.
  void exchange(std::uint64_t id, std::optional<Slot>& held);
  // One history step of changes already made: each pair is an item and what it was before.
  void keep(std::vector<std::pair<std::uint64_t, std::optional<Slot>>> before);
  void replaceAt(int index, ItemState state);
  // The text fit, which the engine keeps up to date in the record.
  void measureFit(ItemState& state) const;
  // New revisions for continuing items whose previous item changed shape or place.
  void refreshLinks();

  DrawingSession& session_;
  const TextLayouter& layouter_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  std::uint64_t revisions_ = 0;
  std::optional<Drag> drag_;
  Group group_;
  std::uint64_t groups_ = 0;
  mutable std::unordered_map<std::uint64_t, std::shared_ptr<const CachedPicture>> pictures_;
};

}  // namespace quvrel::engine
