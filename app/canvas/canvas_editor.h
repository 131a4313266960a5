#pragma once

#include <QHash>
#include <QList>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "canvas/pose_mannequin.h"
#include "canvas/tile_reductions.h"

#include "bridge/engine_records.h"
#include "core/side_panels.h"
#include "kit/radial_menu.h"

class QObject;
class QPainter;

namespace quvrel {

// What the canvas is told of the editor's changes: canvasRevision rose (what the canvas shows),
// overlayRevision rose (hover feedback), or the editor notified its listeners.
struct CanvasEditorWatch {
  std::function<void()> canvas;
  std::function<void()> overlay;
  std::function<void()> changed;
};

// Where one lettering item shows on the sheet, and the revision of the picture it shows: the
// canvas paints an item again when either changes.
struct LetteringMark {
  quint64 id = 0;
  quint64 revision = 0;
  QRectF onSheet;

  bool operator==(const LetteringMark&) const = default;
};

// One entry of the quick tool ring: label, icon (named or drawn), action, enabled.
using QuickRingEntry = IconLabelItem;

// The drawing aids as the painters draw them: the chosen template and where it stands (its centre
// as fractions of the sheet), the ruler's outline in canvas pixels, the guide mode ("aucune",
// "droite", "ellipse" or "perspective") and the vanishing points in sheet pixels, with the one
// being dragged; the pose mannequin in sheet pixels, with the joint under the pointer or dragged.
struct CanvasGuides {
  std::optional<QString> templateKey;
  QPointF templatePosition{0.5, 0.5};
  double templateScale = 1;
  bool templatePlacing = false;
  QList<float> rulerOutline;
  QString rulerMode = QStringLiteral("aucune");
  QList<QPointF> vanishingPoints;
  std::optional<int> draggedVanishingPoint;
  std::optional<PoseMannequin> pose;
  std::optional<int> highlightedJoint;
  bool operator==(const CanvasGuides&) const = default;
};

// What the drawing canvas needs of the editor of the open drawing: the gesture road, hover, undo
// and redo, the quick ring and the view operations that the canvas makes itself, and, for its
// painters and cursor, the editor's mirrors of the engine. The editor controller implements it;
// the canvas is tested against a recording fake.
class CanvasEditor {
 public:
  virtual ~CanvasEditor() = default;

  // The gesture road.
  // startGesture answers whether a gesture began and wants the pointer's moves.
  virtual bool startGesture(QPointF position, double pressure) = 0;
  virtual void updateGesture(QPointF position, double pressure) = 0;
  virtual void completeGesture() = 0;
  // Ends the gesture without its pointer-up; what it drew stays (a pointer the system took away).
  virtual void cancelGesture() = 0;
  // Ends the gesture and takes back what it drew: the touch that began it turned out to be the
  // first finger of a view gesture, a resting palm under the pen, or a long press for the ring.
  virtual void withdrawGesture() = 0;

  // Records the hover position (none: the pointer left), the selection handle under it, and
  // raises overlayRevision.
  virtual void hoverAt(std::optional<QPointF> position) = 0;
  virtual void undo() = 0;
  virtual void redo() = 0;

  // The quick tool ring.
  // Its entries as shown now, whether it is open, its centre and highlighted entry.
  virtual std::vector<QuickRingEntry> quickTools() = 0;
  virtual bool quickRingOpen() const = 0;
  virtual QPointF quickRingCentre() const = 0;
  virtual std::optional<int> highlightedRingEntry() const = 0;
  virtual void openQuickRing(QPointF centre) = 0;
  virtual void closeQuickRing() = 0;
  virtual void highlightRingEntry(std::optional<int> index) = 0;
  // The ring as the kit's ring widget shows it; none where nothing shows it.
  virtual RadialMenuState* quickRingState() = 0;

  // The view, in canvas pixels.
  virtual void setPenTilt(float tilt, float orientation) = 0;
  virtual void viewPan(float dx, float dy) = 0;
  virtual void viewTwoFinger(QPointF a0, QPointF b0, QPointF a1, QPointF b1) = 0;
  virtual void zoomAt(QPointF focus, double factor) = 0;
  virtual void fitView() = 0;
  // Rereads the view transform (and what is drawn in canvas pixels with it).
  virtual void refreshView() = 0;
  // The drawing area's size: kept by the editor and told to the engine.
  virtual const std::optional<QSizeF>& canvasViewport() const = 0;
  virtual void setCanvasViewport(QSizeF size) = 0;
  // Fetches the engine's changed tiles after the next frame.
  virtual void scheduleRefresh() = 0;

  // The preference "penOnly": a single finger never draws.
  virtual bool penOnly() const = 0;

  // What the painters and the cursor read.
  virtual const std::optional<ViewState>& viewState() const = 0;
  // The sheet in sheet pixels, and the side of the engine's canvas tiles.
  virtual QSize canvasSize() const = 0;
  virtual int canvasTileSize() const = 0;
  // The engine's rendering of the sheet: one image per (column, row), and its reduced copies
  // (reducedTiles()) for drawing it small.
  virtual const QHash<QPoint, QImage>& canvasTileImages() const = 0;
  virtual const QHash<QPoint, TileReductions>& canvasTileReductions() const = 0;
  // The onion skin: the previous panel, shown at one third over the drawing; none when off.
  virtual const QImage* onionSkin() const = 0;
  // Paints the lettering items in sheet pixels through the painter's transform; `visible` is the
  // part of the sheet being painted.
  virtual void paintLetteringItems(QPainter& painter, const QRectF& visible) const = 0;
  virtual QList<LetteringMark> letteringMarks() const = 0;
  // The lettering feedback (the frame of a new item, the selected one's handles, the caret), in
  // canvas pixels, and the area it covers.
  virtual void paintLetteringOverlay(QPainter& painter) const { (void)painter; }
  virtual QRectF letteringOverlayBounds() const { return {}; }
  // The selection outline (x0, y0, x1, y1, …) and its transform box, in canvas pixels.
  virtual const std::optional<SelectionPath>& selectionOutline() const = 0;
  virtual const std::optional<SelectionOutline>& selectionCompanion() const = 0;
  virtual std::optional<QPointF> hoverPosition() const = 0;
  // The selection handle under the hover position: 0 none, 1 to 8 the box handles, 9 the grab area.
  virtual int hoveredHandle() const = 0;
  virtual bool distortCorners() const = 0;
  // Radius of the brush on screen.
  virtual double brushCursorSize() const = 0;
  virtual const QString& currentTool() const = 0;
  virtual Panel openPanel() const = 0;
  virtual const QString& viewFilter() const = 0;
  virtual CanvasGuides canvasGuides() const = 0;

  // Calls the watch's functions on the editor's changes for as long as receiver lives.
  virtual void watchCanvas(QObject* receiver, CanvasEditorWatch watch) = 0;
};

}  // namespace quvrel
