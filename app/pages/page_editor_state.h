#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "core/ui_text.h"
#include "pages/page_geometry.h"
#include "pages/page_states.h"

class QKeyEvent;

namespace quvrel {

// What the page editor asks of the document around it.
struct PageEditorActions {
  // Saves the page and, once saved, goes back to the album.
  std::function<void()> back;
  // Saves the page and, once saved, opens the panel in the drawing workspace.
  std::function<void(const PageInfo& page, const PanelInfo& panel)> openPanel;
  // A page edit succeeded (undo and redo too): the page now has unsaved changes.
  std::function<void()> edited;
};

// The page editor of one page of the open project: the tool, the selection, the gesture under
// way, and every command, each made by the engine; after each the project descriptor is read
// again. It keeps no geometry of its own beyond the gesture in progress. Engine calls are
// synchronous and fast; only the panel pictures load in the background.
class PageEditorState : public QObject {
  Q_OBJECT
 public:
  // The line under the canvas shows a saved notice this long.
  static constexpr std::chrono::milliseconds kNoticeDuration{4000};

  PageEditorState(ProjectHandle project, quint64 pageId, UiText texts, PageEditorActions actions,
                  QObject* parent = nullptr);
  ~PageEditorState() override;

  const ProjectHandle& project() const { return project_; }
  void setActions(PageEditorActions actions) { actions_ = std::move(actions); }
  const UiText& texts() const { return texts_; }
  QString text(const QString& key, const Placeholders& values = {}) const { return texts_.text(key, values); }

  // The project descriptor, read at first use and again by every rebuild.
  const ProjectInfo& info();
  // The page of the editor's id, else the project's first page; none in a project without pages.
  const PageInfo* currentPage();
  const PanelInfo* selectedPanel();
  std::vector<QPolygonF> outlines();
  const PageFormat& pageGeometry() { return info().format; }
  QSizeF pageSize() { return QSizeF(pageGeometry().width, pageGeometry().height); }
  // "sheet_n" in a drawing, else "album_page" with the page's number (0 without one) or "album_cover".
  QString pageLabel();
  // The line under the canvas: the status text (shown in the danger colour), else the saved
  // notice, else "pe_empty" on a page without panels, else the tool's hint.
  QString hintText();
  bool hintIsStatus() const { return status_.has_value(); }

  PageTool tool() const { return tool_; }
  std::optional<quint64> selectedPanelId() const { return selected_; }
  std::optional<int> hoveredIndex() const { return hovered_; }
  const std::optional<QString>& status() const { return status_; }
  PageDrag gesture() const { return gesture_; }
  int handleIndex() const { return handleIndex_; }
  QPointF dragStart() const { return dragStart_; }
  QPointF dragPoint() const { return dragPoint_; }
  double gridColumns() const { return gridColumns_; }
  double gridRows() const { return gridRows_; }
  // The layout catalogue, read once for the life of the editor.
  const QList<LayoutPreset>& presets();
  // The panel outlines of a preset on this project's pages (the catalogue's are read once).
  QList<QList<PagePoint>> presetOutlines(const LayoutPreset& preset);
  const std::map<quint64, QImage>& pictures() const { return pictures_; }

  const PageFit& fit() const { return fit_; }
  // Called on every layout of the canvas.
  void setFit(PageFit fit) { fit_ = fit; }

  bool canUndo() const;
  bool canRedo() const;

  void rebuild();
  void setStatus(std::optional<QString> text);
  void setTool(PageTool tool);
  void clearSelection();
  void setGridColumns(double value);
  void setGridRows(double value);
  void setPageLayout(const LayoutPreset& preset);
  // The steppers' grid (rounded, halves away from zero), through the engine's grid layout.
  void applyGrid();
  void addPanel();
  void splitPanel();
  void removePanel();
  void undo();
  void redo();
  void openSelectedPanel();
  void back();
  // "pe_saved" on the hint line for four seconds.
  void showSaved();

  // Pointer input in canvas pixels. `acts` is false for a mouse press without its primary button:
  // such a press only takes the focus.
  void pointerDown(QPointF canvas, bool acts);
  void pointerMove(QPointF canvas, bool shift);
  void pointerUp();
  void hover(std::optional<QPointF> canvas);
  void doubleClick(QPointF canvas);
  // The key rules of the editor; true when the key was handled.
  bool handleKey(const QKeyEvent& event);

  // Loads the pictures of the current page's panels (decoded off the UI thread) one after the
  // other; the editor may go meanwhile.
  QCoro::Task<> loadThumbnails();

 Q_SIGNALS:
  // The state changed: the screen refreshes from it.
  void changed();
  // The editor wants the keyboard focus back.
  void focusWanted();

 private:
  std::optional<int> panelAt(QPointF page);
  void edited();
  // Runs a command; an engine failure is journalled under the tag and shown as `message` (the
  // error's own text when empty; nothing when none).
  bool attempt(const char* tag, const std::optional<QString>& message, const std::function<void()>& command);

  ProjectHandle project_;
  quint64 pageId_;
  UiText texts_;
  PageEditorActions actions_;
  std::optional<ProjectInfo> info_;
  std::optional<QList<LayoutPreset>> presets_;
  std::optional<PageFormat> outlinesFormat_;
  std::map<QString, QList<QList<PagePoint>>> presetOutlines_;
  std::map<quint64, QImage> pictures_;
  PageTool tool_ = PageTool::select;
  std::optional<quint64> selected_;
  std::optional<int> hovered_;
  std::optional<QString> status_;
  std::optional<QString> notice_;
  SingleShotTimer noticeTimer_;
  PageDrag gesture_ = PageDrag::none;
  int handleIndex_ = 0;
  QPointF dragStart_;
  QPointF dragPoint_;
  std::vector<std::pair<quint64, QList<PagePoint>>> dragBase_;
  double lastEdgeOffset_ = 0;
  std::optional<QPointF> lastCorner_;
  double gridColumns_ = 3;
  double gridRows_ = 3;
  PageFit fit_;
};

}  // namespace quvrel
