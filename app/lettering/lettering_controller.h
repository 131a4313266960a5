#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "lettering/recorded_picture.h"

class QPainter;

namespace quvrel {

class LetteringHost;

// The lettering state of the open drawing: the engine's lettering items as the canvas last read
// them with a picture of each, the selected item and the text edit in progress. Held by the
// editor, its host.
class LetteringController : public QObject {
  Q_OBJECT
 public:
  // An item's picture and the revision of the item it was made from.
  struct ItemPicture {
    quint64 revision = 0;
    RecordedPicture picture;
  };

  LetteringController(LetteringHost& host, QObject* parent);

  DrawingSession session() const;

  const QList<LetteringItemStamp>& items() const { return items_; }
  const QHash<quint64, ItemPicture>& pictures() const { return pictures_; }
  // The outline the items are clipped to (x, y pairs); fewer than three points: the sheet.
  const QList<float>& clipOutline() const { return clipOutline_; }
  std::optional<quint64> selectedItem() const { return selected_; }
  // The selected item as the engine last gave it.
  const std::optional<LetteringItem>& selectedRecord() const { return selectedRecord_; }
  void select(std::optional<quint64> id);
  bool isEditing() const { return editing_; }
  const QString& newItemKind() const { return newItemKind_; }
  void setNewItemKind(const QString& kind) { newItemKind_ = kind; }
  const QList<FontInfo>& fonts() const { return fonts_; }

  // Rereads the items (id, revision and placement each) and asks again for the picture of each
  // item whose revision changed; an item without a picture keeps the one it had. Forgets the
  // pictures of items that are gone, rereads the selected item (a selection whose item vanished
  // is cleared, ending its text edit) and raises the editor's canvasRevision. A failure leaves
  // the items read so far up to date and the others as they were.
  void refreshItemPictures();
  // Forgets every picture and the selection (ending a text edit), then refreshes: for a newly
  // attached drawing.
  void resetItemPictures();
  // Paints every item that has a picture, in reading order, each through its placement, clipped to
  // the clip outline or the sheet. Coordinates are sheet pixels; items wholly outside `visible`
  // are skipped.
  void paintItems(QPainter& painter, QSizeF sheet, const QRectF& visible) const;
  // Where an item's picture lies on the sheet: its bounds through its placement; empty when it
  // has no picture.
  QRectF itemBoundsOnSheet(const LetteringItemStamp& item) const;
  void beginTextEdit();
  void endTextEdit();
  // Ends a text edit in progress, then rereads the items and the editor's two engine flags.
  void endTextEditIfEditing();
  void deselect();
  // Loads the font list once; the editor's listeners are told when it arrives.
  QCoro::Task<> ensureFontsLoaded();

 private:
  LetteringHost& host_;
  QList<LetteringItemStamp> items_;
  QList<float> clipOutline_;
  QHash<quint64, ItemPicture> pictures_;
  std::optional<quint64> selected_;
  std::optional<LetteringItem> selectedRecord_;
  bool editing_ = false;
  bool loadingFonts_ = false;
  QString newItemKind_ = QStringLiteral("speech");
  QList<FontInfo> fonts_;
};

}  // namespace quvrel
