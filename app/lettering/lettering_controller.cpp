/*
 * Sends lettering edits to the engine and keeps a local mirror of its answer: item stamps,
 * recorded pictures, the selected record and the typed text. Edits run inside guarded(), which
 * turns an exception into a status message, and the reread afterwards goes through the host.
 * refreshItemPictures() rebuilds the mirror, and the painting code draws the items from it. While
 * a bubble is typed into, one engine edit group stays open from beginTextEdit() to endTextEdit(),
 * and syncing_ keeps the text field's echoes from being sent back as new edits.
 */
#include "lettering/lettering_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPolygonF>
#include <QSet>
#include <QTransform>

#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "core/journal.h"
#include "core/ui_text.h"
#include "kit/app_palette.h"
#include "kit/theme.h"
#include "lettering/lettering_edit_group.h"
#include "lettering/lettering_host.h"

namespace quvrel {

namespace {

// Needs exactly the six numbers of an affine transform, the last two being the shift: 1, 0, 0, 1,
// 30, 20 moves by 30 and 20. The list is not checked here, so callers test its size first.
QTransform placementOf(const LetteringItemStamp& item) {
  const QList<float>& m = item.placement;
  return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// A property absent from the change stays absent in the parameters, so one change can carry just a
// new size.
LetteringParams paramsOf(const TextStyleChange& change) {
  LetteringParams p;
  p.font = change.family;
  p.size = change.size;
  p.bold = change.bold;
  p.italic = change.italic;
  p.colour = change.colour;
  p.flag6 = false;
  return p;
}

}  // namespace

LetteringController::LetteringController(LetteringHost& host, QObject* parent) : QObject(parent), host_(host) {}

LetteringController::~LetteringController() = default;

DrawingSession LetteringController::session() const { return host_.session(); }

// Catches everything, so no exception reaches the caller. Calls the edit made before it threw are
// not taken back here, which is why many callers reread after a failure too.
bool LetteringController::guarded(const std::function<void()>& edit) {
  try {
    edit();
    return true;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    reportError(QStringLiteral("lettering.edit"), error);
    const QString reason = host_.failureStatusText(error);
    host_.showStatus(host_.texts().text(QStringLiteral("lettering_edit_failed"), {{QStringLiteral("error"), reason}}));
    return false;
  }
}

void LetteringController::refresh() { host_.refreshLayerState(); }

void LetteringController::select(std::optional<quint64> id) {
  // Choosing the same item again rereads nothing; after a change to the item, refresh() has to
  // bring the new record.
  if (selected_ == id) return;
  if (editing_) endTextEdit();
  selected_ = id;
  selectedRecord_.reset();
  if (id) {
    try {
      // If this read fails the id stays selected without a record, and the operations that need
      // the record, such as updateSelected(), then do nothing.
      selectedRecord_ = engineLetteringItem(session(), *id);
    } catch (...) {
      host_.reportEngineFailure(QStringLiteral("engine.letteringItem"), std::current_exception());
    }
  }
  host_.notify();
  host_.raiseCanvasRevision();
}

// Lets engine exceptions through, so callers have to catch them.
void LetteringController::refreshItemPictures() {
  const DrawingSession sheet = session();
  items_ = engineLetteringItemList(sheet);
  clipOutline_ = engineLetteringFloats(sheet);
  QSet<quint64> seen;
  for (const LetteringItemStamp& item : std::as_const(items_)) {
    seen.insert(item.id);
    const auto cached = pictures_.constFind(item.id);
    // A picture is reused only if both numbers match: one made at revision 7 with font list 1 is
    // made again once list 2 is loaded. The placement is not compared, because painting takes it
    // from the stamp.
    if (cached != pictures_.constEnd() && cached->revision == item.revision && cached->fontList == fontListsLoaded_)
      continue;
    const std::optional<VectorPicture> picture = engineLetteringItemOutline(sheet, item.id);
    if (!picture) continue;
    pictures_.insert(item.id, {item.revision, recordVectorPicture(*picture), fontListsLoaded_});
  }
  pictures_.removeIf([&](const auto& entry) { return !seen.contains(entry.key()); });
  if (selected_) {
    selectedRecord_ = engineLetteringItem(sheet, *selected_);
    if (!selectedRecord_) {
      selected_.reset();
      if (editing_) endTextEdit();
    } else if (editing_ && !syncing_ && selectedRecord_->text != text_.text) {
      // The engine changed the words under the typing (a cap, a fit): the field follows.
      const int end = int(selectedRecord_->text.size());
      // Not reached while onTextChanged() is sending, since that method compares the texts itself
      // afterwards and keeps the caret close to where it was.
      putTextState(selectedRecord_->text, end, end);
    }
  } else {
    selectedRecord_.reset();
  }
  host_.raiseCanvasRevision();
}

void LetteringController::resetItemPictures() {
  if (editing_) endTextEdit();
  selected_.reset();
  selectedRecord_.reset();
  items_.clear();
  clipOutline_.clear();
  // Cached pictures are matched by id and revision alone, so those of another drawing could pass
  // for items of this one if they were kept.
  pictures_.clear();
  hint_.reset();
  refreshItemPictures();
}

void LetteringController::paintItems(QPainter& painter, QSizeF sheet, const QRectF& visible) const {
  if (items_.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Six numbers are three points, the fewest that enclose an area.
  if (clipOutline_.size() < 6) {
    painter.setClipRect(QRectF(QPointF(0, 0), sheet), Qt::IntersectClip);
  } else {
    QPolygonF outline;
    // The bound drops an unpaired last number: seven values still give three points.
    for (qsizetype i = 0; i + 1 < clipOutline_.size(); i += 2) outline << QPointF(clipOutline_[i], clipOutline_[i + 1]);
    QPainterPath clip;
    clip.addPolygon(outline);
    clip.closeSubpath();
    painter.setClipPath(clip, Qt::IntersectClip);
  }
  for (const LetteringItemStamp& item : items_) {
    const auto entry = pictures_.constFind(item.id);
    if (entry == pictures_.constEnd() || item.placement.size() != 6) continue;
    const QTransform placement = placementOf(item);
    // An invalid `visible` turns the skipping off. The mapped box is upright, so a turned item may
    // be painted although it lies just outside.
    if (visible.isValid() && !placement.mapRect(entry->picture.bounds).intersects(visible)) continue;
    painter.save();
    // The true multiplies the placement onto the painter's present transform instead of replacing
    // it, which keeps the caller's zoom and scroll.
    painter.setTransform(placement, true);
    entry->picture.paint(painter);
    painter.restore();
  }
  // The hint of a selected blank bubble, in its own space.
  for (const LetteringItemStamp& item : items_) {
    if (item.placement.size() != 6 || !showsHint(item.id)) continue;
    const QString text = hintText();
    if (!hint_ || hint_->id != item.id || hint_->revision != item.revision || hint_->text != text) {
      // Stored without a picture before the engine is asked, so a failure or an empty answer is
      // not asked for again at each repaint, only when the item, its revision or the text changes.
      hint_ = HintCache{item.id, item.revision, text, std::nullopt};
      const QColor colour = withAlpha(AppPalette::current().muted, 0.55);
      try {
        if (auto picture = engineLetteringHintOutline(session(), item.id, text, qint32(colour.rgba())))
          hint_->picture = recordVectorPicture(*picture);
      } catch (...) {
        host_.reportEngineFailure(QStringLiteral("engine.letteringHint"), std::current_exception());
      }
    }
    if (hint_->picture) {
      painter.save();
      painter.setTransform(placementOf(item), true);
      hint_->picture->paint(painter);
      painter.restore();
    }
  }
  painter.restore();
}

QRectF LetteringController::itemBoundsOnSheet(const LetteringItemStamp& item) const {
  const auto entry = pictures_.constFind(item.id);
  if (entry == pictures_.constEnd() || item.placement.size() != 6) return {};
  // For a turned item this is the upright box round it, larger than the item itself.
  return placementOf(item).mapRect(entry->picture.bounds);
}

// Text editing.

void LetteringController::putTextState(const QString& text, int base, int extent) {
  // The signal makes the text field report back through onTextChanged(), which ignores it while
  // this flag is up. The flag ends at false whatever it was before, so a caller that raised it
  // itself must not rely on it after this call.
  syncing_ = true;
  text_ = {text, base, extent};
  Q_EMIT textStateSet();
  syncing_ = false;
}

void LetteringController::setTextSelection(int base, int extent) {
  const int length = int(text_.text.size());
  // Offsets outside the text are pulled in: with five characters, -1 and 9 become 0 and 5.
  putTextState(text_.text, std::clamp(base, 0, length), std::clamp(extent, 0, length));
  host_.raiseCanvasRevision();
}

void LetteringController::beginTextEdit(std::optional<QPointF> at) {
  if (!selected_) return;
  const quint64 id = *selected_;
  guarded([&] {
    // Read anew so that the caret offset is measured against the text the engine holds now. If the
    // item is gone, no edit begins.
    std::optional<LetteringItem> item = engineLetteringItem(session(), id);
    if (!item) return;
    selectedRecord_ = std::move(item);
    editing_ = true;
    // A second call during an edit only moves the caret; opening another group would leave one
    // without its end, as endTextEdit() closes one.
    if (!editGroupOpen_) {
      engineBeginBubbleEdit(session());
      editGroupOpen_ = true;
    }
    const int length = int(selectedRecord_->text.size());
    const int caret = at ? std::clamp(int(engineBubbleTextOffsetAt(session(), id, at->x(), at->y())), 0, length) : length;
    selectionAnchor_ = caret;
    putTextState(selectedRecord_->text, caret, caret);
  });
  if (!editing_) return;
  Q_EMIT focusWanted(true);
  host_.notify();
  host_.raiseCanvasRevision();
}

// The flags drop before anything is called, so the loss of focus requested below finds no edit to
// end a second time in onFocusChanged().
void LetteringController::endTextEdit() {
  editing_ = false;
  selectingText_ = false;
  text_ = {};
  if (editGroupOpen_) {
    // Cleared ahead of the call so that a failing end is not sent again by the next endTextEdit().
    editGroupOpen_ = false;
    try {
      engineEndBubbleEdit(session());
    } catch (...) {
      // The edit is over on this side whatever the engine says.
      host_.reportEngineFailure(QStringLiteral("engine.endTextEdit"), std::current_exception());
    }
  }
  Q_EMIT focusWanted(false);
  host_.raiseCanvasRevision();
}

void LetteringController::endTextEditIfEditing() {
  if (!editing_) return;
  endTextEdit();
  host_.refreshLayerState();
}

void LetteringController::deselect() {
  if (editing_) endTextEdit();
  if (!selected_) return;
  selected_.reset();
  selectedRecord_.reset();
  host_.notify();
  host_.raiseCanvasRevision();
}

void LetteringController::onTextChanged(const BubbleTextState& state) {
  // The field tells a keystroke more than once (its text, then its caret): the repeats change nothing.
  if (syncing_ || state == text_) return;
  const bool textChanged = state.text != text_.text;
  text_ = state;
  if (!editing_ || !selected_ || !selectedRecord_) return;
  if (!textChanged || state.text == selectedRecord_->text) {
    host_.raiseCanvasRevision();  // the caret or the selection moved
    return;
  }
  const quint64 id = *selected_;
  // Held up over the reread so that refreshItemPictures() leaves the text state alone; the
  // comparison below settles it.
  syncing_ = true;
  guarded([&] {
    engineSetBubbleText(session(), id, state.text);
    refreshItemPictures();
  });
  syncing_ = false;
  // What the engine holds is what the field shows (a failed send puts the words back).
  if (editing_ && selectedRecord_ && selectedRecord_->text != text_.text) {
    const int end = int(selectedRecord_->text.size());
    // Keeps the caret where it was if the text still reaches that far: with the caret at 12 and
    // ten characters kept, it goes to 10.
    putTextState(selectedRecord_->text, std::min(text_.base, end), std::min(text_.extent, end));
  }
  host_.notify();
}

void LetteringController::onFocusChanged(bool focused) {
  if (!focused && editing_) endTextEditIfEditing();
}

void LetteringController::stepHistory(bool forward) {
  // The typing group has to be closed before the history moves, or the step would fall inside an
  // open group.
  endTextEditIfEditing();
  if (forward)
    host_.redo();
  else
    host_.undo();
}

// Operations on the selected bubble.

void LetteringController::updateSelected(const std::function<void(LetteringItem&)>& change) {
  if (!selected_ || !selectedRecord_) return;
  // The change is made on a copy, so a refused update leaves selectedRecord_ as the engine last
  // gave it.
  LetteringItem item = *selectedRecord_;
  change(item);
  if (guarded([&] { engineUpdateLetteringItem(session(), item); })) refresh();
}

void LetteringController::applyTextStyle(const TextStyleChange& change) {
  if (!selected_ || !selectedRecord_) return;
  // Only a non-empty selection restyles a range, and start() and end() put it in order: base 7 and
  // extent 3 give 3 to 7. With a bare caret the whole bubble is restyled, even during typing.
  if (editing_ && text_.start() >= 0 && text_.end() >= 0 && text_.start() != text_.end()) {
    const quint64 id = *selected_;
    if (guarded([&] { engineStyleTextRange(session(), id, text_.start(), text_.end(), paramsOf(change)); })) refresh();
    return;
  }
  updateSelected([&](LetteringItem& item) {
    if (change.family) item.font = *change.family;
    if (change.size) item.fontSize = *change.size;
    if (change.bold) item.bold = *change.bold;
    if (change.italic) item.italic = *change.italic;
    // The record holds the colour signed: 0xFF000000 is stored as -16777216 with the same bits,
    // and currentTextStyle() casts it back.
    if (change.colour) item.textColour = qint32(*change.colour);
  });
}

std::optional<LetteringParams> LetteringController::currentTextStyle() const {
  if (!selected_ || !selectedRecord_) return std::nullopt;
  if (editing_ && text_.start() >= 0 && text_.end() >= 0) {
    // A selection from 3 to 7 is asked about at 4, just past its first character, while a bare
    // caret at 3 is asked about at 3. If the engine call fails, the item's own style below answers
    // instead.
    const int at = text_.start() != text_.end() ? text_.start() + 1 : text_.start();
    try {
      return engineTextStyleAt(session(), *selected_, at);
    } catch (...) {
      host_.reportEngineFailure(QStringLiteral("engine.textStyleAt"), std::current_exception());
    }
  }
  const LetteringItem& item = *selectedRecord_;
  LetteringParams p;
  p.font = item.font;
  p.size = item.fontSize;
  p.bold = item.bold;
  p.italic = item.italic;
  p.colour = quint32(item.textColour);
  return p;
}

std::optional<TextStyleEntry> LetteringController::styleFromSelected(const QString& name) const {
  if (!selectedRecord_) return std::nullopt;
  const LetteringItem& item = *selectedRecord_;
  TextStyleEntry style;
  style.id = 0;
  style.name = name;
  style.font = item.font;
  style.size = item.fontSize;
  style.bold = item.bold;
  style.italic = item.italic;
  style.colour = quint32(item.textColour);
  style.align = item.align;
  // The measures are numbered differently in the two records; applyKeptStyle() copies them back by
  // the same pairing, so both places must change together.
  style.measure10 = item.measure23;
  style.measure11 = item.measure24;
  style.uppercase = item.uppercase;
  return style;
}

void LetteringController::applyKeptStyle(const TextStyleEntry& style) {
  if (!selected_) return;
  const quint64 id = *selected_;
  guarded([&] {
    // Both edits below belong to one history step.
    LetteringEditGroup group(session());
    const LetteringParams p = paramsOf({style.font, style.size, style.bold, style.italic, style.colour});
    engineApplyKeptStyle(session(), id, style.text2, p);
    // Reread after the style went in, because updating from the older selectedRecord_ would write
    // the previous font and size back over it.
    if (std::optional<LetteringItem> item = engineLetteringItem(session(), id)) {
      item->align = style.align;
      item->measure23 = style.measure10;
      item->measure24 = style.measure11;
      item->uppercase = style.uppercase;
      engineUpdateLetteringItem(session(), *item);
    }
    // Closed by hand inside guarded() so that a failure to close is shown to the user; the
    // destructor would only report it.
    group.close();
  });
  refresh();
  selectBubble(id);
}

std::optional<quint64> LetteringController::letterStoryLine(const QString& kind, const QString& text,
                                                             const QString& lineKey) {
  const std::optional<QSizeF>& view = host_.canvasViewport();
  if (!view) return std::nullopt;
  std::optional<quint64> made;
  guarded([&] {
    LetteringEditGroup group(session());
    // The centre of the view serves as both points of the new bubble: a view of 800 by 600 gives
    // 400, 300 twice.
    const double x = view->width() / 2, y = view->height() / 2;
    const quint64 id = engineAddBubble(session(), kind, x, y, x, y);
    // Leaving here lets the group's destructor close it, and `made` stays empty.
    if (id == 0) return;
    // Noted before the text and the link are sent, so that if one of those fails the bubble
    // already added is still selected and its id returned.
    made = id;
    if (!text.isEmpty()) engineSetBubbleText(session(), id, text);
    engineLinkBubbleToStoryLine(session(), id, lineKey);
    group.close();
  });
  if (made) {
    if (editing_) endTextEdit();
    selected_ = made;
  }
  refresh();
  if (made) selectBubble(*made);
  return made;
}

void LetteringController::copyBubble() {
  if (!selected_) return;
  const quint64 id = *selected_;
  std::optional<QString> copied;
  // An exception has already been shown by guarded(); an empty answer without one gets its own
  // message below.
  if (!guarded([&] { copied = engineCopyBubble(session(), id); })) return;
  const UiText& texts = host_.texts();
  if (!copied) {
    // The bubble copied before stays on offer.
    Journal::instance().warn(QStringLiteral("lettering.copy"), QStringLiteral("the engine gave no copy of bubble %1").arg(id));
    host_.showStatus(texts.text(QStringLiteral("bubble_copy_failed")));
    return;
  }
  clipboard_ = copied;
  host_.showStatus(texts.text(QStringLiteral("bubble_copied")));
  host_.notify();
}

void LetteringController::pasteBubble() {
  const std::optional<QSizeF>& view = host_.canvasViewport();
  if (!clipboard_ || !view) return;
  const QString copied = *clipboard_;
  std::optional<quint64> pasted;
  if (!guarded([&] { pasted = enginePasteBubble(session(), copied, view->width() / 2, view->height() / 2); })) {
    refresh();
    return;
  }
  if (pasted) {
    if (editing_) endTextEdit();
    selected_ = pasted;
  }
  refresh();
  host_.showStatus(host_.texts().text(QStringLiteral("bubble_pasted")));
}

void LetteringController::duplicateBubble() {
  if (!selected_) return;
  const quint64 id = *selected_;
  std::optional<quint64> copy;
  // Ending the edit first closes the typing group, so the copy does not become part of the
  // typing's history step.
  if (editing_) endTextEdit();
  guarded([&] { copy = engineDuplicateBubble(session(), id); });
  if (copy) select(*copy);
  refresh();
}

void LetteringController::deleteBubble() {
  if (!selected_) return;
  const quint64 id = *selected_;
  if (editing_) endTextEdit();
  if (guarded([&] { engineDeleteBubble(session(), id); })) {
    // Only a deletion that went through clears the selection; after a failure the bubble stays
    // selected.
    selected_.reset();
    selectedRecord_.reset();
  }
  refresh();
}

void LetteringController::continueBubble() {
  if (!selected_) return;
  const quint64 id = *selected_;
  if (editing_) endTextEdit();
  std::optional<quint64> next;
  guarded([&] { next = engineContinueBubble(session(), id); });
  // Empty both when the call failed and when the engine made no bubble; the selection then stays
  // where it was.
  if (!next) {
    refresh();
    return;
  }
  selected_ = next;
  refresh();
  beginTextEdit();
}

// Rereads after a failure as well, unlike updateSelected(), so the mirror follows whatever the
// engine ended up with.
void LetteringController::editSelected(const std::function<void(quint64)>& edit) {
  if (!selected_) return;
  const quint64 id = *selected_;
  guarded([&] { edit(id); });
  refresh();
}

void LetteringController::moveInReadingOrder(int step) {
  editSelected([&](quint64 id) { engineMoveInReadingOrder(session(), id, step); });
}

void LetteringController::addTail() {
  editSelected([&](quint64 id) { engineAddTail(session(), id); });
}

void LetteringController::removeLastTail() {
  if (!selectedRecord_ || selectedRecord_->tail.isEmpty()) return;
  // Tails are counted from 0, so with three of them index 2 is removed.
  const int last = int(selectedRecord_->tail.size()) - 1;
  editSelected([&](quint64 id) { engineRemoveTail(session(), id, last); });
}

void LetteringController::fitText() {
  editSelected([&](quint64 id) { engineFitText(session(), id); });
}

QCoro::Task<> LetteringController::ensureFontsLoaded() {
  // An empty list counts as not loaded, so it is asked for again on the next call.
  if (!fonts_.isEmpty() || loadingFonts_) co_return;
  co_await reloadFonts();
}

QCoro::Task<> LetteringController::reloadFonts() {
  loadingFonts_ = true;
  // Of two overlapping calls numbered 1 and 2, the first finds 2 here when it resumes and gives
  // up, leaving loadingFonts_ for the second to clear.
  const quint64 request = ++fontListRequest_;
  // The controller may be destroyed while the coroutine waits, so `self` has to be tested before
  // any member is touched after the wait.
  QPointer<LetteringController> self(this);
  std::optional<QList<FontInfo>> fonts;
  try {
    auto task = engineFontList();
    fonts = co_await std::move(task);
  } catch (...) {
    if (self) host_.reportEngineFailure(QStringLiteral("engine.fontList"), std::current_exception());
  }
  if (!self || request != fontListRequest_) co_return;
  loadingFonts_ = false;
  // After a failed read the old list stays, but loading has ended and the host is still notified.
  if (fonts) {
    fonts_ = std::move(*fonts);
    // Items already on the sheet may be in a font that changed: their pictures come again.
    ++fontListsLoaded_;
    // The hint's key holds no font list count, so it must be dropped here to be laid out in the
    // new fonts.
    hint_.reset();
    try {
      refreshItemPictures();
    } catch (...) {
      host_.reportEngineFailure(QStringLiteral("engine.letteringItems"), std::current_exception());
    }
  }
  host_.notify();
}

}  // namespace quvrel
