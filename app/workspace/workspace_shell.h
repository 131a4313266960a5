#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/side_panels.h"
#include "kit/window_move_handle.h"
#include "workspace/workspace_layout.h"

class QPropertyAnimation;

namespace quvrel {

class AppPreferences;
class IconButton;
class MainRailWidget;
class PressableArea;
class SavePillButton;
class ToolRail;
class WorkspaceEditor;

// The parts of the workspace that other screens build and the shell places.
enum class WorkspacePart {
  colourStrip,
  puck,
  zoom,
  minimap,
  letteringBar,            // the lettering bar in its compact mode, docked at its remembered place
  contextualLetteringBar,  // the same control in its text mode, beside the selected bubble
  selectionBar,
  referenceWindow,   // these three place themselves; the shell only shows and hides them
  boardPreviewWindow,
  pagesPanel,
  guideWindow,      // placed by the layout at its remembered place, while it has a kind
  handWindow,       // placed by the layout at its remembered place
  bottomLeftLayer,  // always shown, at the bottom left
  quickRingLayer,   // always shown, over the whole area
};

// The drawing workspace: the canvas with everything the artist works with laid over it, placed by
// computeWorkspaceLayout at every change of the editor, the preferences or the size. Its parts are
// built once and moved; it holds the keyboard focus and turns keys into editor commands.
class WorkspaceShell : public QWidget {
  Q_OBJECT
 public:
  // Without a canvas, a blank area stands in its place. Without preferences, the process's.
  WorkspaceShell(WorkspaceEditor* editor, QWidget* canvas = nullptr, AppPreferences* preferences = nullptr,
                 QWidget* parent = nullptr);
  ~WorkspaceShell() override;

  // The canvas fills the area under everything; the shell does not own the one it replaces.
  void setCanvas(QWidget* canvas);
  QWidget* canvas() const { return canvas_; }
  void setPart(WorkspacePart part, QWidget* widget);
  QWidget* part(WorkspacePart part) const { return parts_.value(part); }
  void setSidePanel(Panel panel, QWidget* widget);
  // The side panel or popover shown while the panel is open; none when no screen gave one.
  QWidget* sidePanel(Panel panel) const { return sidePanels_.value(panel); }

  const WorkspaceLayout& currentLayout() const { return layout_; }
  const QHash<Panel, int>& railButtonIndex() const { return railButtonIndex_; }
  // Where a movable floating window ("palet", "zoom", "carte", "lettrage") is now, when shown.
  std::optional<QRectF> floatingWindowBox(const QString& name) const;
  // The places that the grips of the shell's floating windows move: the editor's, which the
  // layout puts each window at (kept inside the workspace) and which are written when a move ends.
  FloatingWindowPlaces& windowPlaces() { return *windowPlaces_; }

  MainRailWidget* mainRail() const { return rail_; }
  ToolRail* toolRail() const { return toolRail_; }
  PressableArea* showInterfaceButton() const { return showUi_; }
  SavePillButton* saveButton() const { return save_; }
  IconButton* roundSaveButton() const { return saveRound_; }
  IconButton* homeButton() const { return home_; }
  QWidget* titleView() const { return title_; }
  QWidget* statusView() const { return status_; }

  // Reads the editor and preferences again and places everything.
  void refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  WorkspaceLayoutInput layoutInput() const;
  void place(QWidget* widget, const PlacedPart& placed, bool animate);
  void handleKey(QKeyEvent* event);
  void raiseInOrder();

  WorkspaceEditor* editor_;
  QPointer<AppPreferences> preferences_;
  QPointer<QWidget> canvas_;
  QWidget* blankCanvas_;
  PressableArea* showUi_;
  QWidget* homePanel_;
  IconButton* home_;
  QWidget* title_;
  MainRailWidget* rail_;
  SavePillButton* save_;
  QWidget* saveRoundPanel_;
  IconButton* saveRound_;
  ToolRail* toolRail_;
  QWidget* status_;
  QHash<WorkspacePart, QPointer<QWidget>> parts_;
  QHash<Panel, QPointer<QWidget>> sidePanels_;
  QHash<QWidget*, QPointer<QPropertyAnimation>> moves_;  // a widget's own, while it lives
  QHash<Panel, int> railButtonIndex_;
  WorkspaceLayout layout_;
  std::optional<bool> laidOutLeftHanded_;
  bool focusedOnce_ = false;
  std::unique_ptr<FloatingWindowPlaces> windowPlaces_;
};

}  // namespace quvrel
