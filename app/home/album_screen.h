#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "core/ui_text.h"
#include "home/home_model.h"
#include "kit/menu_item.h"

class QMimeData;
class QScrollArea;

namespace quvrel {

class AlbumGrid;
class DocumentController;
class IconButton;
class PressableArea;

// What the album screen asks of the rest of the application; an action left empty hides its
// button (the story, cast, notes and export screens come with their own work).
struct AlbumActions {
  std::function<void()> back;
  std::function<void(const PageInfo&, const PanelInfo&)> openPanel;
  std::function<void(const PageInfo&)> openPageEditor;
  std::function<std::vector<MenuItem>(const PageInfo&)> pageMenu;
  std::function<void()> addPage;
  std::function<void(const PageInfo&, int index)> movePage;
  std::function<void(std::optional<quint64> sheet)> selectSheet;
  std::function<void()> openStory;
  std::function<void()> openCast;
  std::function<void()> openNotes;
  std::function<void()> openExport;
};

// One sheet of the grid: its layout preview 230 high with the panels' pictures, a frame when it is
// the selected sheet, its title and subtitle under it, and while hovered a small bar with the
// page editor's scissors (albums) and the page menu. The panel under the pointer is tinted and
// takes the click cursor; a tap on it opens it, a right click opens the page menu.
class SheetTile : public QWidget {
  Q_OBJECT
 public:
  SheetTile(AlbumGrid& grid, int index, QWidget* parent);
  int index() const { return index_; }
  const PageInfo& sheet() const;
  std::optional<int> hoveredPanel() const { return hoveredPanel_; }
  bool hovered() const { return hovered_; }
  QRectF previewRect() const;
  SheetTileText text() const { return text_; }
  // The hover bar's buttons, made the first time the tile is hovered.
  IconButton* scissorsButton() const { return scissors_; }
  IconButton* menuButton() const { return menu_; }
  void ensureBar();
  void hideBar();
  // Takes the sheet at another position (the grid keeps its tiles across changes of the list).
  void setIndex(int index);
  // Whether a drag's data may drop here: another sheet's id.
  bool acceptsDrop(const QMimeData& data) const;
  // The preview as the drag shows it under the pointer: no highlight, at 0.85.
  QPixmap dragPicture() const;
  void refreshText();
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setHoveredPanel(std::optional<int> panel);
  void openMenuAt(QPoint local);
  AlbumGrid& grid_;
  int index_;
  SheetTileText text_;
  bool hovered_ = false;
  std::optional<int> hoveredPanel_;
  std::optional<QPoint> pressedAt_;
  QWidget* bar_ = nullptr;
  IconButton* scissors_ = nullptr;
  IconButton* menu_ = nullptr;
};

// The wrapping grid of sheet tiles and the add tile; it runs the drags between tiles and paints
// the drop marker in the gap beside the tile a sheet hovers.
class AlbumGrid : public QWidget {
  Q_OBJECT
 public:
  AlbumGrid(const AlbumActions& actions, QWidget* parent);
  ~AlbumGrid() override;
  void setProject(ProjectInfo project, std::optional<quint64> selected, const UiText& texts);
  void setSelected(std::optional<quint64> selected);
  void setThumbnail(quint64 panelId, QImage image);

  const ProjectInfo& project() const { return project_; }
  const QHash<quint64, QImage>& thumbnails() const { return thumbnails_; }
  std::optional<quint64> selected() const { return selected_; }
  const UiText& texts() const { return texts_; }
  const AlbumActions& actions() const { return actions_; }
  QList<SheetTile*> tiles() const { return tiles_; }
  PressableArea* addTile() const { return addTile_; }

  // The drag of a sheet, in the grid's coordinates: where the pointer is, the tile under it that
  // would take the drop, and the side of its marker.
  void dragStarted(SheetTile* source, QPoint gridPoint);
  void dragMoved(QPoint gridPoint);
  void dragEnded(QPoint gridPoint);
  std::optional<int> draggedIndex() const { return dragSource_; }
  std::optional<int> dropTarget() const { return dropTarget_; }
  std::optional<DropSide> dropSide() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildTiles();
  SheetTile* tileAt(QPoint gridPoint) const;

  AlbumActions actions_;
  ProjectInfo project_;
  QHash<quint64, QImage> thumbnails_;
  std::optional<quint64> selected_;
  UiText texts_;
  QList<SheetTile*> tiles_;
  QWidget* addTileBox_ = nullptr;
  PressableArea* addTile_ = nullptr;
  std::optional<int> dragSource_;
  std::optional<int> dropTarget_;
  std::unique_ptr<QMimeData> dragData_;
  QWidget* dragPicture_ = nullptr;
  QPoint dragGrip_;
};

// The album screen: the open project's sheets (a drawing) or cover and pages (an album) as a grid
// of layout previews with their panels' pictures, under a header with the way home, the title,
// the file, the counts and the buttons of the project's other screens. It is built again from
// the project's description at every change of the page list, and loads the pictures one by one
// without holding the interface.
class AlbumScreen : public QWidget {
  Q_OBJECT
 public:
  AlbumScreen(DocumentController& document, AlbumActions actions, QWidget* parent = nullptr);
  ~AlbumScreen() override;

  AlbumGrid* grid() const { return grid_; }
  // How many pictures are still to come for the shown revision.
  int thumbnailsPending() const { return pending_; }
  // The revision the grid shows; -1 before it was first built.
  int shownRevision() const { return builtRevision_; }
  QWidget* header() const { return header_; }
  QList<QWidget*> headerButtons() const;

 Q_SIGNALS:
  // Every picture of the shown revision arrived (or failed).
  void thumbnailsLoaded();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sync();
  void rebuild();
  void rebuildHeader();
  void loadThumbnails(ProjectHandle project, QList<quint64> panels, int serial);

  QPointer<DocumentController> document_;
  AlbumActions actions_;
  QWidget* header_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  AlbumGrid* grid_ = nullptr;
  std::optional<ProjectHandle> builtProject_;
  int builtRevision_ = -1;
  int builtGeneration_ = -1;
  QString builtLanguage_;
  int builtTheme_ = -1;
  bool builtCompact_ = false;
  int loadSerial_ = 0;
  int pending_ = 0;
};

}  // namespace quvrel
