// The lettering items' engine functions: bubbles, their tails, drags, pictures, copies and
// previews. The dispatch holds the sheet's lock around each. Points arrive in canvas pixels; every
// change first settles the mark, drag or floating selection under way, so each is a step of its own.
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "lettering/balloon_geometry.h"
#include "lettering/item_defaults.h"
#include "lettering/item_json.h"
#include "lettering/item_picture.h"
#include "lettering/item_preview.h"
#include "lettering/item_queries.h"
#include "lettering/text/font_sample.h"
#include "lettering/text/lettering_fonts.h"

namespace quvrel::engine {

namespace {

using Sheet = std::shared_ptr<DrawingSessionObject>;

// Turns canvas pixels into the sheet's own coordinates, as the point type that the lettering code
// takes. Functions that also pass the view hand over the canvas point unconverted instead;
// converting it there too would apply the view twice.
QPointF onSheet(const Sheet& sheet, float x, float y) {
  const PointF p = sheet->toSheet(x, y);
  return {p.x, p.y};
}

// Changes go through here: whatever was under way is kept as its own step first, and a floating
// selection is placed.
LetteringItems& changing(const Sheet& sheet) {
  // Settling comes before the items are handed out, so a caller looks up and changes them in their
  // settled state. Functions that only read, or that carry on a drag, call sheet->lettering()
  // directly and settle nothing.
  sheet->settleEdits();
  return sheet->lettering();
}

}  // namespace

// The corners may be given in canvas pixels at any zoom; they are converted before they reach the
// items. An answer of 0 means that no bubble was added.
std::uint64_t engineAddBubble(const Sheet& sheet, const std::string& bubbleKind, float xOfFirstCorner,
                              float yOfFirstCorner, float xOfSecondCorner, float yOfSecondCorner) {
  return changing(sheet)
      .add(bubbleKind, onSheet(sheet, xOfFirstCorner, yOfFirstCorner), onSheet(sheet, xOfSecondCorner, yOfSecondCorner))
      .value_or(0);
}

std::uint32_t engineAddTail(const Sheet& sheet, std::uint64_t letteringItemId) {
  return changing(sheet).addTail(letteringItemId);
}

void engineRemoveTail(const Sheet& sheet, std::uint64_t letteringItemId, std::int32_t tailIndex) {
  changing(sheet).removeTail(letteringItemId, tailIndex);
}

// Answers with a copy, so the caller's item does not follow later changes. Nothing is settled:
// reading an item must not end a drag under way.
std::optional<LetteringItem> engineLetteringItem(const Sheet& sheet, std::uint64_t letteringItemId) {
  const auto* e = sheet->lettering().find(letteringItemId);
  if (!e) return std::nullopt;
  return e->state.item;
}

// The lookup comes after changing(), because settling may itself alter the items and an entry
// found earlier could be out of date. The whole state is copied and only its item replaced, so
// whatever else the state holds is carried over. An unknown id changes no item, but the settling
// has then already happened.
void engineUpdateLetteringItem(const Sheet& sheet, const LetteringItem& item) {
  LetteringItems& items = changing(sheet);
  const auto* e = items.find(item.id);
  if (!e) return;
  ItemState next = e->state;
  next.item = item;
  items.update(std::move(next));
}

void engineDeleteBubble(const Sheet& sheet, std::uint64_t letteringItemId) {
  changing(sheet).remove(letteringItemId);
}

std::optional<std::uint64_t> engineDuplicateBubble(const Sheet& sheet, std::uint64_t letteringItemId) {
  return changing(sheet).duplicate(letteringItemId);
}

std::optional<std::uint64_t> engineContinueBubble(const Sheet& sheet, std::uint64_t letteringItemId) {
  return changing(sheet).continueBubble(letteringItemId);
}

void engineMoveInReadingOrder(const Sheet& sheet, std::uint64_t letteringItemId, std::int32_t step) {
  changing(sheet).moveInOrder(letteringItemId, step);
}

// The point stays in canvas pixels, since itemAt() is given the view as well.
std::optional<BubbleHit> engineBubbleAt(const Sheet& sheet, float x, float y) {
  return itemAt(sheet->lettering(), sheet->session().view(), QPointF(x, y));
}

// An earlier drag is settled before the new one begins. The starting point is in sheet
// coordinates, the same ones engineDragBubble() passes on, so start and later positions can be
// compared.
bool engineBeginBubbleDrag(const Sheet& sheet, std::uint64_t letteringItemId, const std::string& mode, float x,
                           float y) {
  return changing(sheet).beginDrag(letteringItemId, mode, onSheet(sheet, x, y));
}

// Must not go through changing(): that would settle the very drag this call is moving.
void engineDragBubble(const Sheet& sheet, float x, float y, bool constrain) {
  sheet->lettering().dragTo(onSheet(sheet, x, y), constrain);
}

void engineEndBubbleDrag(const Sheet& sheet) { sheet->lettering().endDrag(); }

void engineEndBubbleGesture(const Sheet& sheet) { sheet->lettering().endDrag(); }

std::vector<LetteringItemStamp> engineLetteringItemList(const Sheet& sheet) { return itemStamps(sheet->lettering()); }

// No clip polygon: the items are shown over the whole sheet.
std::vector<float> engineLetteringFloats(const Sheet& sheet) {
  (void)sheet;
  return {};
}

// The check comes first so that an unknown id gives no picture at all, rather than asking the
// items to draw something they do not hold.
std::optional<VectorPicture> engineLetteringItemOutline(const Sheet& sheet, std::uint64_t letteringItemId) {
  if (!sheet->lettering().find(letteringItemId)) return std::nullopt;
  return sheet->lettering().picture(letteringItemId);
}

std::optional<VectorPicture> engineLetteringHintOutline(const Sheet& sheet, std::uint64_t letteringItemId,
                                                        const std::string& hintText, std::int32_t colour) {
  // Words are judged after trimming, so an item holding only spaces or line breaks still shows the
  // hint.
  const auto* e = sheet->lettering().find(letteringItemId);
  // The hint stands in for words the item does not have yet.
  if (!e || !QString::fromStdString(e->state.item.text).trimmed().isEmpty()) return std::nullopt;
  // Cut in a copy, because capUtf8() shortens its string in place and the argument is const. The
  // hint gets the limit kMaxItemText before it is laid out.
  std::string hint = hintText;
  capUtf8(hint, kMaxItemText);
  // The colour arrives signed and keeps its bits in the cast: -1 becomes 0xFFFFFFFF.
  const auto paths = drawTextOnly(e->state, QString::fromStdString(hint), static_cast<std::uint32_t>(colour),
                                  sheet->lettering().layouter());
  // A hint that draws nothing is answered as absent, not as an empty picture.
  if (paths.empty()) return std::nullopt;
  return toVectorPicture(paths);
}

std::optional<ItemFrame> engineLetteringItemFrame(const Sheet& sheet, std::uint64_t letteringItemId,
                                                  float handleSize) {
  const auto* e = sheet->lettering().find(letteringItemId);
  if (!e) return std::nullopt;
  return itemFrame(e->state.item, sheet->session().view(), handleSize);
}

std::optional<QuadShape> engineLetteringItemGuide(const Sheet& sheet, std::uint64_t letteringItemId) {
  const auto* e = sheet->lettering().find(letteringItemId);
  if (!e) return std::nullopt;
  return itemGuide(e->state.item, sheet->session().view());
}

// Takes the entry's whole state, not just its item, and settles nothing, so copying leaves the
// sheet as it was.
std::optional<std::string> engineCopyBubble(const Sheet& sheet, std::uint64_t letteringItemId) {
  const auto* e = sheet->lettering().find(letteringItemId);
  if (!e) return std::nullopt;
  return copyPayload(e->state);
}

std::optional<std::uint64_t> enginePasteBubble(const Sheet& sheet, const std::string& copiedBubbleText, float x,
                                               float y) {
  // Read before anything is settled: text that holds no item returns here and leaves a mark or
  // drag under way untouched.
  std::optional<ItemState> state = itemFromPayload(copiedBubbleText);
  if (!state) return std::nullopt;
  const DrawingSession& s = sheet->session();
  const QPointF at = onSheet(sheet, x, y);
  LetteringItem& item = state->item;
  // Only the centre is kept on the sheet, so a bubble pasted near an edge may still reach past it.
  // On a sheet 1000 wide, a paste at x = 1200 is centred at 1000 and one at x = -50 at 0.
  item.centreX = float(std::clamp(at.x(), 0.0, double(s.width())));
  item.centreY = float(std::clamp(at.y(), 0.0, double(s.height())));
  // On its own here: the bubble it continued stayed on the other sheet.
  item.linked = false;
  // The item above is a reference into this state, so its centre and link have to be set before
  // the state is moved away.
  return changing(sheet).insert(std::move(*state));
}

// Reads the items without settling, so a preview can be drawn while an edit is under way.
std::vector<std::uint8_t> engineBubblePreview(const Sheet& sheet, std::uint64_t id, const BubbleStylePatch& style,
                                              const std::string& text, std::int32_t width, std::int32_t height) {
  return renderItemPreview(sheet->lettering(), id, style, text, width, height);
}

// Settles first, so what was under way before the edit stays outside the group opened here.
// engineEndTextEdit() closes the group.
void engineBeginBubbleEdit(const Sheet& sheet) { changing(sheet).beginGroup(); }

// Closes the group directly, without settling anything first.
void engineEndTextEdit(const Sheet& sheet) { sheet->lettering().endGroup(); }

void engineSetBubbleText(const Sheet& sheet, std::uint64_t letteringItemId, const std::string& text) {
  changing(sheet).setText(letteringItemId, text);
}

void engineStyleTextRange(const Sheet& sheet, std::uint64_t letteringItemId, std::int32_t start, std::int32_t end,
                          const LetteringParams& style) {
  changing(sheet).styleRange(letteringItemId, start, end, style);
}

// The key is cut to kMaxItemName in a copy before the items see it. An absent style is passed on
// as absent, for applyKeptStyle() to tell apart from a given one.
void engineApplyKeptStyle(const Sheet& sheet, std::uint64_t letteringItemId, const std::string& text,
                          const std::optional<LetteringParams>& style) {
  std::string key = text;
  capUtf8(key, kMaxItemName);
  changing(sheet).applyKeptStyle(letteringItemId, key, style);
}

// The key gets the same limit as in engineApplyKeptStyle(), again before anything is settled.
void engineLinkBubbleToStoryLine(const Sheet& sheet, std::uint64_t letteringItemId, const std::string& text) {
  std::string key = text;
  capUtf8(key, kMaxItemName);
  changing(sheet).linkStoryLine(letteringItemId, key);
}

void engineFitText(const Sheet& sheet, std::uint64_t letteringItemId) { changing(sheet).fitText(letteringItemId); }

std::vector<float> engineCaretQuad(const Sheet& sheet, std::uint64_t letteringItemId, std::int32_t caretOffset) {
  return caretQuad(sheet->lettering(), sheet->session().view(), letteringItemId, caretOffset);
}

std::vector<float> engineTextSelectionQuads(const Sheet& sheet, std::uint64_t letteringItemId,
                                            std::int32_t selectionStart, std::int32_t selectionEnd) {
  return selectionQuads(sheet->lettering(), sheet->session().view(), letteringItemId, selectionStart, selectionEnd);
}

// Like engineBubbleAt(), passes the canvas point along with the view rather than converting it
// here.
std::uint32_t engineBubbleTextOffsetAt(const Sheet& sheet, std::uint64_t letteringItemId, float x, float y) {
  return textOffsetAt(sheet->lettering(), sheet->session().view(), letteringItemId, QPointF(x, y));
}

std::optional<LetteringParams> engineTextStyleAt(const Sheet& sheet, std::uint64_t letteringItemId,
                                                 std::int32_t offset) {
  return textStyleAt(sheet->lettering(), letteringItemId, offset);
}

// Needs no sheet, so it settles nothing and depends on no view. The colour keeps its bits in the
// cast, as for the hint.
std::vector<std::uint8_t> engineFontSample(const std::string& text, const std::string& text2, float size,
                                           std::int32_t width, std::int32_t height, std::int32_t colour) {
  return renderFontSample(text, text2, size, width, height, static_cast<std::uint32_t>(colour));
}

std::vector<FontInfo> engineFontList() { return lettering_fonts::fontList(); }

}  // namespace quvrel::engine
