#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

#include "canvas/live_sheet.h"
#include "core/ui_text.h"

class QObject;

namespace quvrel {

// The page of the panel open in the editor, as the board preview draws it (page units).
struct BoardSheet {
  QString title;
  double pageWidth = 0, pageHeight = 0, borderWidth = 0;
  QList<QPolygonF> panels;
  QList<QList<double>> bounds;  // parallel to panels: left, top, width, height, or fewer numbers
  QList<QImage> pictures;       // parallel to panels: a null image where none has come
  int livePanelIndex = -1;      // the panel open in the editor
};

// What the board preview reads of the editor and the commands it sends: the page and the live
// sheet, the window's place and its toggle. The editor implements it; tests put a fake in its
// place.
class BoardPreviewEditor : public virtual LiveSheetSource {
 public:
  virtual const UiText& texts() const = 0;
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual int canvasRevision() const = 0;
  // None unless a panel of a page is open.
  virtual std::optional<BoardSheet> boardSheet() const = 0;

  virtual QPointF boardPreviewPlace() const = 0;
  virtual QSizeF boardPreviewSize() const = 0;
  // A drag of the header by delta in an area of that size, then of the resize grip; both notify.
  virtual void moveBoardPreview(QPointF delta, QSizeF area) = 0;
  virtual void resizeBoardPreview(QPointF delta) = 0;
  // Writes the places of the floating windows: once a drag ends.
  virtual void saveWindowLayout() = 0;
  virtual void toggleBoardPreview() = 0;
};

}  // namespace quvrel
