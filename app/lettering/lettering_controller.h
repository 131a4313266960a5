#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"

namespace quvrel {

class LetteringHost;

// The lettering state of the open drawing: the engine's lettering items as the canvas last read
// them, the selected item and the text edit in progress. Held by the editor, its host.
class LetteringController : public QObject {
  Q_OBJECT
 public:
  LetteringController(LetteringHost& host, QObject* parent);

  DrawingSession session() const;

  const QList<LetteringItemStamp>& items() const { return items_; }
  std::optional<quint64> selectedItem() const { return selected_; }
  void select(std::optional<quint64> id);
  bool isEditing() const { return editing_; }
  const QString& newItemKind() const { return newItemKind_; }
  void setNewItemKind(const QString& kind) { newItemKind_ = kind; }
  const QList<FontInfo>& fonts() const { return fonts_; }

  // Rereads the items (id and revision each); forgets those that are gone, clears a selection
  // whose item vanished (ending its text edit) and raises the editor's canvasRevision.
  void refreshItems();
  // Forgets every item revision so that the next refresh rebuilds each picture.
  void resetItemPictures();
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
  QHash<quint64, quint64> revisions_;
  std::optional<quint64> selected_;
  bool editing_ = false;
  bool loadingFonts_ = false;
  QString newItemKind_ = QStringLiteral("speech");
  QList<FontInfo> fonts_;
};

}  // namespace quvrel
