// The lettering controller's pointer gestures on the canvas: selecting, dragging a bubble or one of
// its handles, drawing the frame of a new one, and placing the caret or the text selection while
// typing. Points are canvas pixels, as the engine takes them.
#include <QLineF>
#include <QRegularExpression>

#include "base/clock.h"
#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "kit/point_pairs.h"
#include "lettering/lettering_controller.h"
#include "lettering/lettering_host.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

namespace {

// A second press joins the first when it comes less than 380 ms later and less than 8 canvas
// pixels away; both limits are exclusive, so exactly 380 ms makes two single presses.
constexpr std::chrono::microseconds kDoublePress{380000};
constexpr double kDoublePressDistance = 8;

// White space and the listed marks end a word. The apostrophe and the hyphen are not among them,
// so "don't" is taken as one word.
bool isSeparator(QChar c) {
  static const QString marks = QStringLiteral(".,;:!?\u2026\u00AB\u00BB()[]\"");
  return c.isSpace() || marks.contains(c);
}

bool within(QPointF a, QPointF b, double radius) { return QLineF(a, b).length() <= radius; }

}  // namespace

// Walks outwards from the clamped offset to the nearest separators. In "Hi, you" offset 5 gives
// {4, 7}; offset 3, between the comma and the space, gives the empty range {3, 3}.
std::pair<int, int> wordAround(const QString& text, int offset) {
  const int length = int(text.size());
  int start = std::clamp(offset, 0, length);
  int end = start;
  while (start > 0 && !isSeparator(text[start - 1])) --start;
  while (end < length && !isSeparator(text[end])) ++end;
  return {start, end};
}

// Where handles overlap, the order of the tests decides: tail tips, then the rotation knob,
// corners and edge middles. The name returned is passed to engineBeginBubbleDrag() as the drag's
// mode.
std::optional<QString> handleNameAt(const ItemFrame& frame, QPointF point) {
  const std::vector<QPointF> tails = pointPairs(frame.tailTips);
  for (std::size_t i = 0; i < tails.size(); ++i)
    if (within(tails[i], point, LetteringHandleHits::kTail)) return QStringLiteral("tail:%1").arg(i);
  if (frame.rotationHandle.size() >= 2 &&
      within({frame.rotationHandle[0], frame.rotationHandle[1]}, point, LetteringHandleHits::kRotate))
    return QStringLiteral("rotate");
  const std::vector<QPointF> corners = pointPairs(frame.corners);
  if (corners.size() < 4) return std::nullopt;
  static const char* const cornerNames[] = {"nw", "ne", "se", "sw"};
  static const char* const edgeNames[] = {"n", "e", "s", "w"};
  for (int i = 0; i < 4; ++i)
    if (within(corners[i], point, LetteringHandleHits::kCorner)) return QString::fromLatin1(cornerNames[i]);
  // Edge i lies between corner i and the next one round, so i = 3 pairs "sw" with "nw" and gives
  // "w".
  for (int i = 0; i < 4; ++i)
    if (within((corners[i] + corners[(i + 1) % 4]) / 2, point, LetteringHandleHits::kEdge))
      return QString::fromLatin1(edgeNames[i]);
  return std::nullopt;
}

// A negative elapsed time, from a clock that went back, is refused rather than taken as a very
// quick press.
bool isDoublePress(std::chrono::microseconds elapsed, QPointF from, QPointF to) {
  return elapsed >= std::chrono::microseconds{0} && elapsed < kDoublePress &&
         QLineF(from, to).length() < kDoublePressDistance;
}

std::optional<QString> LetteringController::handleAt(QPointF position) const {
  if (!selected_) return std::nullopt;
  const std::optional<ItemFrame> frame = engineLetteringItemFrame(session(), *selected_, 30.0);
  if (!frame) return std::nullopt;
  return handleNameAt(*frame, position);
}

bool LetteringController::hasBubbleAt(QPointF position) const {
  return engineBubbleAt(session(), position.x(), position.y()).has_value();
}

void LetteringController::matchToolToItem() {
  if (!selectedRecord_) return;
  const QString tool = selectedRecord_->kind == QLatin1String("text") ? QString(tool_ids::text) : QString(tool_ids::bubble);
  if (host_.currentTool() != tool) host_.selectTool(tool);
}

// The anchor goes to the word's start, the same end that the selection takes as its base.
void LetteringController::selectWordAt(int offset) {
  const auto [start, end] = wordAround(text_.text, offset);
  selectionAnchor_ = start;
  setTextSelection(start, end);
}

// Returns true when the press starts a gesture for pointerMove() to follow: a text selection, a
// drag or a new frame. Deselecting and opening the text for typing return false.
bool LetteringController::pointerDown(QPointF position) {
  const std::chrono::microseconds now = appClock().now();
  const bool doublePress = lastPressTime_ && isDoublePress(now - *lastPressTime_, lastPressPoint_, position);
  // Each press is recorded, a double press included, so a quick third press counts as a double
  // press again.
  lastPressTime_ = now;
  lastPressPoint_ = position;
  const DrawingSession sheet = session();

  if (editing_ && selected_) {
    const std::optional<BubbleHit> hit = engineBubbleAt(sheet, position.x(), position.y());
    // Only a press on the item being typed in stays in the text. Elsewhere typing ends and the
    // same press goes on to the steps below.
    if (hit && hit->id == *selected_) {
      const int offset = int(engineBubbleTextOffsetAt(sheet, *selected_, position.x(), position.y()));
      pressedWord_.reset();
      if (doublePress) {
        selectWordAt(offset);
        pressedWord_ = std::pair{text_.start(), text_.end()};
      } else {
        // With Shift the base stays and the other end moves: base 3 and a press at 9 select 3 to
        // 9. Without it both ends are 9, a bare caret.
        const int anchor = host_.shiftHeld() ? text_.base : offset;
        selectionAnchor_ = anchor;
        setTextSelection(anchor, offset);
      }
      selectingText_ = true;
      Q_EMIT focusWanted(true);
      host_.raiseCanvasRevision();
      return true;
    }
    endTextEditIfEditing();
  }

  // The selected item's handles are tried before any bubble under the pointer, so a handle lying
  // over another bubble can still be grabbed.
  if (selected_) {
    if (const std::optional<QString> handle = handleAt(position)) {
      dragging_ = engineBeginBubbleDrag(sheet, *selected_, *handle, position.x(), position.y());
      return dragging_;
    }
  }

  const std::optional<BubbleHit> hit = engineBubbleAt(sheet, position.x(), position.y());
  if (!hit) {
    // On empty canvas a frame starts only when nothing is selected; otherwise this press just
    // deselects, and the next one can draw.
    if (!selected_) {
      newItemStart_ = position;
      newItemEnd_ = position;
      host_.raiseCanvasRevision();
      return true;
    }
    deselect();
    return false;
  }
  // Both flags must be read before select() changes what is selected.
  const bool wasSelected = selected_ == hit->id;
  const bool blank = wasSelected && selectedRecord_ && selectedRecord_->text.trimmed().isEmpty();
  select(hit->id);
  matchToolToItem();
  const bool onBody = hit->part == QLatin1String("body");
  // A selected item with blank text opens on a single press on its body, one with text on a double
  // press. Tails never open it.
  if ((wasSelected && blank && onBody) || (wasSelected && doublePress && onBody)) {
    beginTextEdit(position);
    return false;
  }
  const QString mode = hit->part == QLatin1String("tail") ? QStringLiteral("tail:%1").arg(hit->number)
                                                           : QStringLiteral("move");
  dragging_ = engineBeginBubbleDrag(sheet, hit->id, mode, position.x(), position.y());
  return dragging_;
}

void LetteringController::pointerMove(QPointF position) {
  if (selectingText_ && selected_) {
    const int offset = int(engineBubbleTextOffsetAt(session(), *selected_, position.x(), position.y()));
    if (pressedWord_) {
      // Word by word, always holding the word pressed: a pointer that trembles inside it keeps it.
      const auto [start, end] = *pressedWord_;
      // With the word 4 to 7 pressed, reaching a word at 8 to 11 selects 4 to 11. Going back into
      // a word at 0 to 3 puts the base at 7 and the moving end at 0, so the pressed word stays
      // covered.
      if (offset >= start)
        setTextSelection(start, std::max(end, wordAround(text_.text, offset).second));
      else
        setTextSelection(end, wordAround(text_.text, offset).first);
    } else {
      setTextSelection(text_.base, offset);
    }
    return;
  }
  if (dragging_) {
    // Shift is read at each move, so pressing or releasing it during a drag counts from the next
    // move.
    engineDragBubble(session(), position.x(), position.y(), host_.shiftHeld());
    refreshItemPictures();
    host_.notify();
    return;
  }
  if (newItemStart_) {
    newItemEnd_ = position;
    host_.raiseCanvasRevision();
  }
}

void LetteringController::pointerUp(QPointF position) {
  if (selectingText_) {
    selectingText_ = false;
    pressedWord_.reset();
    return;
  }
  if (dragging_) {
    dragging_ = false;
    engineEndBubbleDrag(session());
    refresh();
    return;
  }
  if (!newItemStart_) return;
  const QPointF start = *newItemStart_;
  // The frame goes before the engine is asked for the item, so it does not linger whatever the
  // call does. The start was copied above for that reason.
  newItemStart_.reset();
  newItemEnd_.reset();
  const QString kind = host_.currentTool() == tool_ids::text ? QStringLiteral("text") : newItemKind_;
  // An id still at 0 after the call means that no item was made, and then nothing is selected or
  // opened for typing.
  quint64 id = 0;
  guarded([&] { id = engineAddBubble(session(), kind, start.x(), start.y(), position.x(), position.y()); });
  if (id != 0) {
    if (editing_) endTextEdit();
    selected_ = id;
  }
  refresh();
  if (id != 0) beginTextEdit();
  host_.raiseCanvasRevision();
}

// A drag is ended here as on a release, not taken back: the engine gets the same closing call as
// in pointerUp().
void LetteringController::cancelGesture() {
  selectingText_ = false;
  pressedWord_.reset();
  const bool framing = newItemStart_.has_value();
  newItemStart_.reset();
  newItemEnd_.reset();
  if (dragging_) {
    // Cleared before the engine call, so a call that throws cannot leave the controller dragging.
    dragging_ = false;
    try {
      engineEndBubbleDrag(session());
    } catch (...) {
      host_.reportEngineFailure(QStringLiteral("engine.endBubbleDrag"), std::current_exception());
    }
    refresh();
  } else if (framing) {
    host_.raiseCanvasRevision();
  }
}

}  // namespace quvrel
