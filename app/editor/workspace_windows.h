#pragma once

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "core/side_panels.h"
#include "core/window_places.h"

namespace quvrel {

// Where a floating window stands and how big it is.
struct WindowPlace {
  QPointF offset;
  QSizeF size;
  bool operator==(const WindowPlace&) const = default;
};

// What the drawing workspace shows around the canvas: the open side panel, whether the interface
// is shown, the floating windows that are open and where each stands. The setters and toggles
// answer whether anything changed.
class WorkspaceWindows {
 public:
  Panel openPanel() const { return openPanel_; }
  bool setOpenPanel(Panel panel);
  // The panel becomes the open one, or none when it already was.
  void toggleOpenMenu(Panel panel) { openPanel_ = openPanel_ == panel ? Panel::none : panel; }
  bool closeMenus() { return setOpenPanel(Panel::none); }

  bool interfaceShown() const { return interfaceShown_; }
  // Hiding the interface also closes the open side menu.
  void toggleInterface();

  PagesView pagesView() const { return pagesView_; }
  const WindowPlace& pagesWindow() const { return pagesWindow_; }
  const WindowPlace& referenceWindow() const { return referenceWindow_; }
  const WindowPlace& boardWindow() const { return boardWindow_; }
  // Remembered places of the floating windows, by window name.
  QHash<QString, QPointF>& windowPositions() { return windowPositions_; }
  const QHash<QString, QPointF>& windowPositions() const { return windowPositions_; }
  QHash<QString, QSizeF>& windowSizes() { return windowSizes_; }
  const QHash<QString, QSizeF>& windowSizes() const { return windowSizes_; }
  // The remembered place of one window, or none.
  std::optional<QPointF> windowPosition(const QString& name) const;
  // Every floating window back at its own place and size, as a fresh window layout has them.
  void resetPlaces();

  bool boardPreviewShown() const { return boardPreviewShown_; }
  void toggleBoardPreview() { boardPreviewShown_ = !boardPreviewShown_; }
  bool referenceShown() const { return referenceShown_; }
  void toggleReference() { referenceShown_ = !referenceShown_; }
  bool handWindowShown() const { return handWindowShown_; }
  void toggleHandWindow() { handWindowShown_ = !handWindowShown_; }
  bool sheetsWindowShown() const { return sheetsWindowShown_; }
  void toggleSheetsWindow() { sheetsWindowShown_ = !sheetsWindowShown_; }

 private:
  Panel openPanel_ = Panel::none;
  bool interfaceShown_ = true;
  PagesView pagesView_ = PagesView::window;
  WindowPlace pagesWindow_{{110, 150}, {640, 420}};
  WindowPlace referenceWindow_{{96, 140}, {300, 340}};
  WindowPlace boardWindow_{{80, 84}, {240, 340}};
  QHash<QString, QPointF> windowPositions_;
  QHash<QString, QSizeF> windowSizes_;
  bool boardPreviewShown_ = false;
  bool referenceShown_ = false;
  bool handWindowShown_ = false;
  bool sheetsWindowShown_ = false;
};

}  // namespace quvrel
