#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "lettering/recorded_picture.h"

class QPainter;

namespace quvrel {

class LetteringHost;

// The text being typed into the edited bubble and its selection, as QString offsets (the
// engine's): base is where the selection was anchored, extent where the caret stands.
struct BubbleTextState {
  QString text;
  int base = -1;
  int extent = -1;
  int start() const { return std::min(base, extent); }
  int end() const { return std::max(base, extent); }
  bool operator==(const BubbleTextState&) const = default;
};

// The properties a text style change sets; absent ones stay as they are.
struct TextStyleChange {
  std::optional<QString> family;
  std::optional<double> size;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<quint32> colour;
};

// The word around a text offset: from the separator before it to the separator after it, a
// separator being white space or one of . , ; : ! ? … « » ( ) [ ] and the straight double quote.
std::pair<int, int> wordAround(const QString& text, int offset);

// The selected item's handles as the engine places them on the canvas, and the handle a canvas
// point takes: "tail:N" within 11, "rotate" within 11, the corners "nw", "ne", "se", "sw" within
// 10, the edge middles "n", "e", "s", "w" within 9 (inclusive), in that order of precedence.
struct LetteringHandleHits {
  static constexpr double kTail = 11, kRotate = 11, kCorner = 10, kEdge = 9;
};
std::optional<QString> handleNameAt(const ItemFrame& frame, QPointF point);

// The two presses that make a double press: less than 380 ms and less than 8 canvas pixels apart.
bool isDoublePress(std::chrono::microseconds elapsed, QPointF from, QPointF to);

// The lettering state of the open drawing: the engine's lettering items as the canvas last read
// them with a picture of each, the selected item, the text edit in progress with its text state,
// the copied bubble, the kind of the next bubble and the pointer gesture under way. Held by the
// editor, its host. Every operation that changes the drawing reports an engine failure under
// "lettering.edit" and shows it; a grouped edit it opened is closed on every way out.
class LetteringController : public QObject {
  Q_OBJECT
 public:
  // An item's picture, the revision of the item it was made from and the font list it was laid
  // out with (the count of lists loaded before it).
  struct ItemPicture {
    quint64 revision = 0;
    RecordedPicture picture;
    quint64 fontList = 0;
  };

  LetteringController(LetteringHost& host, QObject* parent);
  ~LetteringController() override;

  DrawingSession session() const;

  const QList<LetteringItemStamp>& items() const { return items_; }
  const QHash<quint64, ItemPicture>& pictures() const { return pictures_; }
  // The outline the items are clipped to (x, y pairs); fewer than three points: the sheet.
  const QList<float>& clipOutline() const { return clipOutline_; }
  std::optional<quint64> selectedItem() const { return selected_; }
  // The selected item as the engine last gave it.
  const std::optional<LetteringItem>& selectedRecord() const { return selectedRecord_; }
  // Selects the item (none deselects), ending a text edit of another item.
  void select(std::optional<quint64> id);
  void selectBubble(quint64 id) { select(id); }
  bool isEditing() const { return editing_; }
  const BubbleTextState& textState() const { return text_; }
  const QString& newItemKind() const { return newItemKind_; }
  void setNewItemKind(const QString& kind) { newItemKind_ = kind; }
  const QList<FontInfo>& fonts() const { return fonts_; }
  const std::optional<QString>& clipboard() const { return clipboard_; }

  // Rereads the items (id, revision and placement each) and asks again for the picture of each
  // item whose revision changed; an item without a picture keeps the one it had. Forgets the
  // pictures of items that are gone, rereads the selected item (a selection whose item vanished
  // is cleared, ending its text edit) and raises the editor's canvasRevision. While typing, a
  // text the engine changed comes back into the text state with the caret at its end. A failure
  // leaves the items read so far up to date and the others as they were.
  // A picture laid out with an older font list than the last one loaded is asked for again too.
  void refreshItemPictures();
  // Forgets every picture and the selection (ending a text edit), then refreshes: for a newly
  // attached drawing.
  void resetItemPictures();
  // Paints every item that has a picture, in reading order, each through its placement, clipped to
  // the clip outline or the sheet, then the hint of a selected blank bubble. Coordinates are sheet
  // pixels; items wholly outside `visible` are skipped.
  void paintItems(QPainter& painter, QSizeF sheet, const QRectF& visible) const;
  // Where an item's picture lies on the sheet: its bounds through its placement; empty when it
  // has no picture.
  QRectF itemBoundsOnSheet(const LetteringItemStamp& item) const;
  // Whether the hint shows in the item: selected, blank, a lettering tool in hand.
  bool showsHint(quint64 id) const;
  // The hint text of the next kind or the selected item's kind.
  QString hintText() const;

  // The lettering feedback over the canvas, in canvas pixels: the frame being drawn for a new
  // item and the selected item's frame, text area, handles or, while typing, its text selection
  // and caret; and the area it covers.
  void paintSelectionOverlay(QPainter& painter) const;
  QRectF selectionOverlayBounds() const;
  // Where the caret of the text being typed stands on the canvas; empty when nothing is typed.
  QRectF caretBox() const;

  // Text editing through the bubble's text field. The caret goes where the canvas point falls in
  // the text, or at its end.
  void beginTextEdit(std::optional<QPointF> at = std::nullopt);
  void beginTextEditAtEnd() { beginTextEdit(); }
  void endTextEdit();
  // Ends a text edit in progress, then rereads the items and the editor's two engine flags.
  void endTextEditIfEditing();
  void deselect();
  // The text field's text or selection changed (typing, a dead key, an input method's commit).
  void onTextChanged(const BubbleTextState& state);
  // The text field lost or took the keyboard focus; losing it ends the edit.
  void onFocusChanged(bool focused);
  // Undo and redo typed in the text field: the edit ends and the editor steps its history.
  void stepHistory(bool forward);

  // Operations on the selected bubble; each does nothing without one.
  void updateSelected(const std::function<void(LetteringItem&)>& change);
  void applyTextStyle(const TextStyleChange& change);
  std::optional<LetteringParams> currentTextStyle() const;
  std::optional<TextStyleEntry> styleFromSelected(const QString& name) const;
  void applyKeptStyle(const TextStyleEntry& style);
  void copyBubble();
  void pasteBubble();
  void duplicateBubble();
  void deleteBubble();
  void continueBubble();
  void moveInReadingOrder(int step);
  void addTail();
  void removeLastTail();
  void fitText();
  // A new bubble of the kind in the middle of the view with the story line's text, linked to the
  // line; its id.
  std::optional<quint64> letterStoryLine(const QString& kind, const QString& text, const QString& lineKey);

  // The canvas's gesture with a lettering tool, in canvas pixels.
  bool pointerDown(QPointF position);
  void pointerMove(QPointF position);
  void pointerUp(QPointF position);
  // Ends the gesture without its pointer-up: a drag keeps where it got to.
  void cancelGesture();
  std::optional<QString> handleAt(QPointF position) const;
  void selectWordAt(int offset);
  bool hasBubbleAt(QPointF position) const;
  // The tool of the selected item's kind becomes current.
  void matchToolToItem();
  std::optional<QPointF> newItemStart() const { return newItemStart_; }
  std::optional<QPointF> newItemEnd() const { return newItemEnd_; }
  bool isDragging() const { return dragging_; }

  // Loads the font list once; the editor's listeners are told when it arrives.
  QCoro::Task<> ensureFontsLoaded();
  // Reads the font list again, for a hand-made font built during the run; a failure keeps the list
  // as it was. The editor's listeners are told when the new list arrives, and the items' pictures
  // and the hint are asked for again: the engine lays their letters out anew in the new fonts.
  QCoro::Task<> reloadFonts();

 Q_SIGNALS:
  // The controller put a new text state (the text field shows it without telling back).
  void textStateSet();
  // The text field is to take or give up the keyboard focus.
  void focusWanted(bool focused);

 private:
  // Runs an edit; a failure is journalled under "lettering.edit" and shown. Answers whether it ran
  // to its end.
  bool guarded(const std::function<void()>& edit);
  // A guarded edit of the selected item, then the reread; nothing without one.
  void editSelected(const std::function<void(quint64)>& edit);
  void putTextState(const QString& text, int base, int extent);
  void refresh();
  void setTextSelection(int base, int extent);

  LetteringHost& host_;
  QList<LetteringItemStamp> items_;
  QList<float> clipOutline_;
  QHash<quint64, ItemPicture> pictures_;
  std::optional<quint64> selected_;
  std::optional<LetteringItem> selectedRecord_;
  bool editing_ = false;
  bool editGroupOpen_ = false;
  bool syncing_ = false;
  BubbleTextState text_;
  bool loadingFonts_ = false;
  // Counts the font list requests, so that a list overtaken by a newer request is dropped.
  quint64 fontListRequest_ = 0;
  quint64 fontListsLoaded_ = 0;
  QString newItemKind_ = QStringLiteral("speech");
  QList<FontInfo> fonts_;
  std::optional<QString> clipboard_;
  // The gesture.
  std::optional<QPointF> newItemStart_, newItemEnd_;
  bool dragging_ = false;
  bool selectingText_ = false;
  // The word a double press selected: a drag from it extends the selection word by word.
  std::optional<std::pair<int, int>> pressedWord_;
  int selectionAnchor_ = 0;
  std::optional<std::chrono::microseconds> lastPressTime_;
  QPointF lastPressPoint_;
  // The hint picture of the item last hinted, by item, revision and text.
  struct HintCache {
    quint64 id = 0;
    quint64 revision = 0;
    QString text;
    std::optional<RecordedPicture> picture;
  };
  mutable std::optional<HintCache> hint_;
};

}  // namespace quvrel
