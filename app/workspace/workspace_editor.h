#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/side_panels.h"
#include "core/window_places.h"
#include "core/ui_text.h"
#include "tools/tool_rail_editor.h"

namespace quvrel {

// The place of the open document on its board: present while a panel of a page or a sheet of a
// drawing is open.
struct BoardPlaceInfo {
  bool wholeSheet = false;   // the document is a whole sheet, not a panel of a board
  bool hasPrevious = false;  // a previous panel or sheet exists for the onion skin
  bool operator==(const BoardPlaceInfo&) const = default;
};

// The selected bubble's box in sheet pixels.
struct BubbleBox {
  double centreX = 0, centreY = 0, width = 0, height = 0;
  bool operator==(const BubbleBox&) const = default;
};

// What the workspace shell reads of the editor and the commands it sends: the side menus, the
// rail's toggles, the keys and the tool rail all go through it. The editor controller implements
// it; tests put a fake in its place. The tool rail's part is its own interface.
class WorkspaceEditor : public ToolRailEditor {
 public:
  ~WorkspaceEditor() override = default;

  // Calls back when the view transform was reread.
  virtual void onViewChanged(QObject* receiver, std::function<void()> callback) = 0;

  // The side menus, the interface and the status line.
  // Closes the open side menu; notifies only when one was open.
  virtual void closeMenus() = 0;
  virtual bool interfaceVisible() const = 0;
  // Hiding the interface also closes the open side menu.
  virtual void toggleInterface() = 0;
  virtual const std::optional<QString>& status() const = 0;

  // The document on the canvas and the document side's actions.
  virtual std::optional<QString> documentTitle() const = 0;
  // The way back to the album or home, when there is one, and its label.
  virtual bool hasHomeAction() const = 0;
  virtual std::optional<QString> homeLabel() const = 0;
  virtual void goHome() = 0;
  virtual void savePanel() = 0;  // through the journal tag "project.savePanel"
  virtual std::optional<BoardPlaceInfo> boardPlace() const = 0;
  virtual int pageCount() const = 0;
  // The document side's actions; absent ones are not offered.
  virtual bool hasNotesAction() const = 0;
  virtual bool hasPagesAction() const = 0;
  virtual bool hasStoryAction() const = 0;
  virtual bool hasCastAction() const = 0;
  virtual void openNotes() = 0;
  virtual void openStory() = 0;
  virtual void openCast() = 0;

  // The drawing's history.
  virtual bool canUndo() const = 0;
  virtual bool canRedo() const = 0;
  virtual void undo() = 0;
  virtual void redo() = 0;

  // The brush in hand.
  virtual const QString& lastBrush() const = 0;  // the last brush tool used
  // The current brush's size and opacity; the setters clamp (1..120, 0.01..1) and send the brush.
  virtual double brushSize() const = 0;
  virtual double brushOpacity() const = 0;
  virtual void setBrushSize(double size) = 0;
  virtual void setBrushOpacity(double opacity) = 0;

  // The floating windows and the rail's toggles.
  virtual bool boardPreviewShown() const = 0;
  virtual bool onionSkinOn() const = 0;
  virtual bool referenceShown() const = 0;
  virtual bool handWindowShown() const = 0;
  virtual bool pagesPanelOpen() const = 0;
  virtual QString guideWindowKind() const = 0;  // "" while closed
  // Where the guide window was last put, none before its first showing.
  virtual std::optional<QPointF> guideWindowOffset() const = 0;
  virtual void toggleBoardPreview() = 0;        // only with a board place that is not a whole sheet
  virtual void toggleOnionSkin() = 0;           // only with a previous panel or sheet
  virtual void toggleReference() = 0;
  virtual void toggleHandWindow() = 0;
  virtual void togglePagesPanel() = 0;
  // Where the floating windows stand, as "fenetres.json" keeps them; a floating window without a
  // place stands at its default. The changes notify.
  virtual const WindowLayout& windowLayout() const = 0;
  // A floating window put by hand at a place, with its size when it was measured.
  virtual void placeWindow(const QString& name, QPointF position, std::optional<QSizeF> size) = 0;
  // A floating window back to its default place.
  virtual void resetWindowPlace(const QString& name) = 0;
  // Writes the places; after each move or resize of a window ends, and after a reset.
  virtual void saveWindowLayout() = 0;
  // Every floating window back to its default place, written.
  virtual void resetWindowLayout() = 0;

  // The guides and the view.
  virtual int symmetryMode() const = 0;  // 0: off
  virtual std::optional<QString> shapeKind() const = 0;
  virtual QString rulerMode() const = 0;  // "aucune" when off
  virtual bool templateChosen() const = 0;
  virtual bool templatePlacing() const = 0;
  virtual void setTemplatePlacing(bool on) = 0;
  virtual double viewRotation() const = 0;
  virtual QList<double> viewMatrix() const = 0;  // a, b, c, d, e, f: sheet to view
  virtual void resetView() = 0;
  virtual void fitView() = 0;
  // The part of the canvas the sheet is fitted into, free of the workspace's rails and panels.
  virtual void setFitArea(const QRectF& area) { Q_UNUSED(area); }
  virtual bool quickRingOpen() const = 0;
  virtual void closeQuickRing() = 0;

  // The selection.
  virtual bool hasSelection() const = 0;
  virtual void copyOrCutSelection(bool cut) = 0;
  virtual void paste() = 0;
  virtual void selectAll() = 0;
  virtual void dropSelection() = 0;
  virtual void deleteSelection() = 0;
  virtual void nudgeSelection(double dx, double dy) = 0;

  // The lettering's selected bubble.
  virtual bool bubbleOnly() const = 0;
  virtual std::optional<BubbleBox> selectedBubble() const = 0;
  virtual bool hasCopiedBubble() const = 0;
  virtual void duplicateBubble() = 0;
  virtual void copyBubble() = 0;
  virtual void pasteBubble() = 0;
  virtual void deleteBubble() = 0;
  virtual void deselectBubble() = 0;
  virtual void beginBubbleTextEdit() = 0;  // caret at the end

  // The keyboard.
  virtual bool shiftHeld() const = 0;
  virtual void setShiftHeld(bool held) = 0;
};

}  // namespace quvrel
