#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "core/side_panels.h"
#include "core/window_places.h"

namespace quvrel {

// What the drawing workspace shows around the canvas: the open side panel, whether the interface
// is shown, the floating windows that are open and where each stands (the layout that
// "fenetres.json" keeps). The setters and toggles answer whether anything changed.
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

  const WindowLayout& layout() const { return layout_; }
  PagesView pagesView() const { return layout_.pagesView; }
  // The places read from the file; a floating window placed before it was read keeps its place.
  void applyPlaces(const OrderedJson& places) { applyWindowPlaces(places, layout_); }
  // The remembered place of one window, or none.
  std::optional<QPointF> windowPosition(const QString& name) const;
  // A floating window put by hand, with its size when it was measured.
  bool placeWindow(const QString& name, QPointF position, std::optional<QSizeF> size);
  // Back to its default place.
  bool resetWindow(const QString& name);
  // Every floating window back to its default place.
  bool resetWindows();

  bool boardPreviewShown() const { return boardPreviewShown_; }
  void toggleBoardPreview() { boardPreviewShown_ = !boardPreviewShown_; }
  // The board preview's place: moved within the area (see movedWindowPlace), resized within its
  // range.
  bool moveBoardPreview(QPointF delta, QSizeF area);
  bool resizeBoardPreview(QPointF delta);

  bool referenceShown() const { return referenceShown_; }
  void toggleReference() { referenceShown_ = !referenceShown_; }
  void showReference() { referenceShown_ = true; }
  // The picture the reference window shows (null while there is none) and its mirror switch.
  const QImage& referenceImage() const { return referenceImage_; }
  bool referenceMirrored() const { return referenceMirrored_; }
  void toggleReferenceMirror() { referenceMirrored_ = !referenceMirrored_; }
  // A picture with pixels replaces the one shown, shows the window and fits its height to the
  // picture; one without is refused (false) and nothing changes.
  bool setReferenceImage(QImage image);
  bool moveReference(QPointF delta, QSizeF area);
  bool resizeReference(QPointF delta);
  bool handWindowShown() const { return handWindowShown_; }
  void toggleHandWindow() { handWindowShown_ = !handWindowShown_; }
  // The pages panel: shown or not, its view, and the window view's place and size (see
  // movedPagesWindow and resizedPagesWindow).
  bool pagesPanelOpen() const { return pagesPanelOpen_; }
  void togglePagesPanel() { pagesPanelOpen_ = !pagesPanelOpen_; }
  bool closePagesPanel();
  bool setPagesView(PagesView view);
  bool movePagesWindow(QPointF delta, QSizeF area);
  bool resizePagesWindow(QPointF delta);

 private:
  Panel openPanel_ = Panel::none;
  bool interfaceShown_ = true;
  WindowLayout layout_;
  bool boardPreviewShown_ = false;
  bool referenceShown_ = false;
  QImage referenceImage_;
  bool referenceMirrored_ = false;
  bool handWindowShown_ = false;
  bool pagesPanelOpen_ = false;
};

}  // namespace quvrel
