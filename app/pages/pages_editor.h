#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "core/ui_text.h"
#include "core/window_places.h"

class QObject;

namespace quvrel {

class PagePreviews;

// A page dragged across the page grid. Positions are global (screen) positions.
struct PageGridDrag {
  std::optional<quint64> draggedPage;
  std::optional<QPointF> position;
  std::optional<int> dropIndex;
  std::optional<QPointF> pressPosition;
  std::optional<quint64> pressedPage;
  bool operator==(const PageGridDrag&) const = default;
};

// The open page as the pages panel marks it, with the album's page size and panel frame (mm).
struct OpenPagePlace {
  quint64 pageId = 0;
  QSizeF pageMm;
  double frameMm = 0;
  bool drawing = false;  // the sheets of a drawing, numbered by their place
  bool operator==(const OpenPagePlace&) const = default;
};

// What the pages panel and its page grid read of the editor and the commands they send. The
// editor controller implements it; tests put a fake in its place. Every change notifies.
class PagesEditor {
 public:
  virtual ~PagesEditor() = default;

  virtual const UiText& texts() const = 0;
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;

  // The album's pages in album order, and the open one (none while no page is open).
  virtual const QList<PageInfo>& albumPages() const = 0;
  virtual std::optional<OpenPagePlace> openPagePlace() const = 0;
  // Opens the page's first panel; the open panel is saved first. Absent: pages cannot be opened.
  virtual bool canOpenPages() const = 0;
  virtual void openAlbumPage(const PageInfo& page) = 0;
  // Moves the page to a new index in the album. Absent: pages cannot be moved.
  virtual bool canMovePages() const = 0;
  virtual void movePage(const PageInfo& page, int newIndex) = 0;

  // The panel pictures of the grid, asked for once per panel.
  virtual PagePreviews& pagePreviews() = 0;

  // The drag state of the page grid.
  virtual const PageGridDrag& pageDrag() const = 0;
  virtual void setPagePress(std::optional<quint64> page, QPointF position) = 0;
  virtual void clearPagePress() = 0;
  virtual void startPageDrag(quint64 page, QPointF position, std::optional<int> dropIndex) = 0;
  virtual void updatePageDrag(QPointF position, std::optional<int> dropIndex) = 0;
  // The drop index, clearing the drag; none (nothing changed) when no page is dragged.
  virtual std::optional<int> endPageDrag() = 0;

  // The panel's view, place and size (kept with the floating windows under "planches").
  virtual bool pagesPanelOpen() const = 0;
  virtual void togglePagesPanel() = 0;
  virtual PagesView pagesView() const = 0;
  virtual void setPagesView(PagesView view) = 0;
  virtual QPointF pagesWindowOffset() const = 0;
  virtual QSizeF pagesWindowSize() const = 0;
  virtual void movePagesWindow(QPointF delta, QSizeF area) = 0;
  virtual void resizePagesWindow(QPointF delta) = 0;
  virtual void saveWindowLayout() = 0;
};

}  // namespace quvrel
