#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "canvas/canvas_editor.h"
#include "core/document_dialogs.h"
#include "core/document_editor.h"
#include "core/enums.h"
#include "core/ui_text.h"
#include "editor/canvas_gesture_state.h"
#include "editor/canvas_tiles.h"
#include "editor/timer_source.h"
#include "editor/workspace_editor.h"
#include "tools/colour_editor.h"

namespace quvrel {

class LetteringController;

// Settings of the fill tool, the screentone and the gradient, read by their gestures.
struct FillOptions {
  double tolerance = 32.0;  // 0..120
  bool allLayers = true;    // false: the current layer only
  double gap = 4.0;         // 0..24 pixels, sent rounded
  QString screentone = QStringLiteral("aucune");
  double toneScale = 1.0;   // 0.5..4
  double toneWeight = 0.55; // 0..1
  double toneAngle = 0.0;   // 0..90 by 5; also sent with the brush
  bool gradientRadial = false;
  bool gradientToTransparent = true;  // false: ends in the previous colour
  bool operator==(const FillOptions&) const = default;
};

// Settings of the shape and effect-line tools, sent with each shape.
struct ShapeOptions {
  std::optional<QString> kind;  // none: freehand
  int polygonCorners = 6;
  int lineCount = 40;
  double firstRatio = 0.18;
  double spread = 0.7;
  double jitter = 0.5;
  int seed = 1;  // raised after each finished shape
  bool constrain = false;
  bool constrainAtStart = false;
  bool operator==(const ShapeOptions&) const = default;
};

// Where a floating window stands and how big it is.
struct WindowPlace {
  QPointF offset;
  QSizeF size;
  bool operator==(const WindowPlace&) const = default;
};

// The callbacks the document controller hands the editor at start-up, for the whole run; each is
// empty until set. Those of an open panel are the EditorHooks of DocumentEditor.
struct EditorCallbacks {
  std::function<void()> returnHome;      // when set, the main menu offers "home_back"
  std::function<void()> openAppearance;  // when set, the main menu offers "menu_appearance"
  std::function<void()> documentAction;
  std::function<void()> saveFallback;    // saves when no open panel has its own save
  // The document's save of the panel or sheet on the canvas, under a journal tag.
  std::function<void(const QString& tag)> savePanel;
};

// The state of the drawing being edited and the door through which every editor command reaches
// the engine. Screens rebuild on changed(); painters repaint on the revision counters instead:
// canvasRevision (what the canvas shows), overlayRevision (hover feedback) and viewRevision (the
// view transform was reread). The canvas drives it as its CanvasEditor: the engine mirrors that
// the canvas reads are the accessors of the same names below. The workspace shell drives it as
// its WorkspaceEditor.
class EditorController : public QObject,
                         public DocumentEditor,
                         public CanvasEditor,
                         public WorkspaceEditor,
                         public ColourEditor {
  Q_OBJECT
 public:
  static constexpr int kThumbnailSize = 96;
  static constexpr std::chrono::milliseconds kThumbnailDelay{180};
  static constexpr std::chrono::milliseconds kStatusDuration{4000};
  static constexpr qsizetype kRecentBrushes = 6;
  static constexpr double kMinBrushSize = 1.0;
  static constexpr double kMaxBrushSize = 120.0;
  static constexpr double kMinBrushOpacity = 0.01;
  static constexpr double kMaxBrushOpacity = 1.0;

  // Builds the controller over the start-up drawing: reads the engine's lists and the default
  // settings of every brush, pushes brush and hand, rereads the engine state. Throws when the
  // bridge is not initialised or a brush has no default settings.
  EditorController(DrawingSession session, UiText texts, QObject* parent = nullptr);
  ~EditorController() override;

  // ---- links ----
  DrawingSession session() const override { return session_; }
  const UiText& texts() const { return texts_; }
  // A new language: texts drawn on the canvas are redrawn.
  void setTexts(UiText texts);
  const EditorCallbacks& callbacks() const { return callbacks_; }
  void setCallbacks(EditorCallbacks callbacks);
  LetteringController& lettering();

  // Ends a pending gesture, makes the drawing current, drops every tile and thumbnail of the old
  // one, brings the new one in line with the editor's settings, marks its history as saved and
  // rereads everything. Answers the previous drawing, which the caller keeps or disposes.
  DrawingSession attachSession(DrawingSession session) override;
  // Late decodes and previews drop their images from now on; the drawing is released.
  void dispose();
  bool isDisposed() const { return disposed_; }

  // ---- the document's binding of a panel ----
  std::optional<QString> title() const override { return title_; }
  void setTitle(std::optional<QString> title) override;
  const QString& backLabel() const { return backLabel_; }
  void setBackLabel(QString label) override;
  const QList<PageInfo>& pages() const { return pages_; }
  void setPages(QList<PageInfo> pages) override;
  void setHooks(EditorHooks hooks) override;
  const EditorHooks& hooks() const override { return hooks_; }
  void setPlace(std::optional<EditPlace> place) override;
  EditPlace* place() override { return place_ ? &*place_ : nullptr; }
  const EditPlace* place() const { return place_ ? &*place_ : nullptr; }
  void dropPanelImage(quint64 panelId) override;
  // Something the canvas draws from the place (backdrop, panel thumbnails) arrived.
  void raiseRepaint() override { raiseCanvasRevision(); }
  // Whether the canvas draws the place's backdrop; a place set to none turns it off.
  bool backdropShown() const { return backdropShown_; }
  void setBackdropShown(bool on);

  // ---- notification ----
  void notify();
  int canvasRevision() const { return canvasRevision_; }
  int overlayRevision() const { return overlayRevision_; }
  int viewRevision() const { return viewRevision_; }
  void raiseCanvasRevision();
  void raiseOverlayRevision();

  // ---- status line ----
  const std::optional<QString>& status() const { return status_; }
  // Shows the text and clears it 4 seconds later (a new text restarts the wait).
  void showStatus(const QString& text) override;

  // ---- history ----
  // The drawing's history counter, read from the engine as a signed number.
  std::int64_t historyPosition() const override;
  // Records the current position as the saved one and answers it.
  std::int64_t markSaved();
  std::int64_t savedPosition() const { return historyMark_; }
  void setSavedPosition(std::int64_t position) override { historyMark_ = position; }
  bool hasUnsavedChanges() const override;

  // ---- engine failures ----
  // Journals a failure under the tag (as reportError does). A call the engine does not offer
  // yet ("not implemented") is journalled once for the run, however often it is made.
  void reportEngineFailure(const QString& tag, const std::exception_ptr& error);
  // The text the status line shows for a failed command.
  QString failureStatusText(const std::exception_ptr& error) const;

  // ---- tools, brushes and colour ----
  const QString& currentTool() const { return currentTool_; }
  const QString& lastBrush() const { return lastBrush_; }
  const QStringList& recentBrushes() const { return recentBrushes_; }
  const QStringList& brushIds() const { return brushIds_; }
  const QStringList& screentoneIds() const { return screentoneIds_; }
  const QStringList& secondIds() const { return secondIds_; }
  const QHash<QString, BrushSettings>& brushSettings() const { return brushSettings_; }
  double brushCursorSize() const { return brushCursorSize_; }
  quint32 colour() const { return colour_; }
  std::optional<quint32> previousColour() const { return previousColour_; }
  const QList<quint32>& recentColours() const override { return recentColours_; }
  bool letteringPanelWaiting() const { return letteringPanelWaiting_; }
  void setLetteringPanelWaiting(bool on);
  // The colour, made opaque, becomes current and goes to the engine with the brush. Remembered, the
  // colour it replaces becomes the previous one and it goes first in the recent colours (14 at
  // most, each once); after colours set without remembering (a drag), the one replaced is the
  // colour the drag started from. A call that changes nothing sends nothing.
  void setColour(quint32 argb, bool remember = true) override;
  // The size (1..120) or opacity (0.01..1) of the brush in force, remembered for that brush and
  // sent to the engine.
  void setBrushSize(double size);
  void setBrushOpacity(double opacity);

  // Changes the tool; ids that are neither known brushes nor tools are ignored. Imported brushes
  // get their settings from the engine on first use; the last brush and the six most recent ones
  // are remembered.
  void selectTool(const QString& id);
  bool isNonBrushTool() const;
  bool isEraserTool() const;
  bool isSelectionTool() const;
  bool isLetteringTool() const;
  // The settings in force: the last brush's while a tool that is not a brush is current.
  BrushSettings currentBrushSettings() const;
  void pushBrushToEngine();
  void setHand();

  // ---- fill, screentone, gradient, shapes ----
  const FillOptions& fill() const { return fill_; }
  // Changing the screentone, its scale, weight or angle empties the screentone previews.
  void setFill(const FillOptions& options);
  const QHash<QString, QImage>& screentonePreviews() const { return screentonePreviews_; }
  void putScreentonePreview(const QString& key, QImage image);
  const ShapeOptions& shapes() const { return shapes_; }
  void setShapes(const ShapeOptions& options);
  static const QStringList& shapeKinds();

  // ---- engine mirrors ----
  QSize canvasSize() const { return canvasSize_; }
  const QList<LayerInfo>& layers() const { return layers_; }
  const QList<LayerGroup>& layerGroups() const { return layerGroups_; }
  qint32 currentLayerId() const { return currentLayerId_; }
  std::optional<LayerInfo> currentLayer() const;
  bool canUndo() const { return canUndo_; }
  bool canRedo() const { return canRedo_; }
  const std::optional<ViewState>& viewState() const { return viewState_; }
  const std::optional<SelectionPath>& selectionOutline() const { return selectionOutline_; }
  const std::optional<SelectionOutline>& selectionCompanion() const { return selectionCompanion_; }
  const TransformSettings& selectionTransform() const { return selectionTransform_; }
  static TransformSettings identityTransform();
  const QString& rulerKind() const { return rulerKind_; }
  void setRulerKind(const QString& kind) { rulerKind_ = kind; }
  const QList<float>& rulerPoints() const { return rulerPoints_; }
  bool rulerPlacing() const { return rulerPlacing_; }
  const QList<QPointF>& vanishingPoints() const { return vanishingPoints_; }
  const std::optional<LayerAdjustments>& adjustmentPreview() const { return adjustmentPreview_; }
  const std::optional<QSizeF>& canvasViewport() const { return canvasViewport_; }
  void setCanvasViewport(QSizeF size);

  // ---- canvas images ----
  const CanvasTiles& tiles() const { return tiles_; }
  const QHash<qint64, QImage>& layerThumbnails() const { return layerThumbnails_; }
  const QHash<qint64, QImage>& maskThumbnails() const { return maskThumbnails_; }
  // Layers waiting for a new thumbnail; none means all of them.
  const std::optional<QSet<qint64>>& changedLayers() const { return changedLayers_; }
  bool refreshScheduled() const { return refreshScheduled_; }

  // ---- refresh after engine edits ----
  // Asks for one tile refresh after the next frame; further asks before it runs are folded in.
  void scheduleRefresh();
  // What every engine command ends with: a tile refresh, the lettering items, the engine state.
  void syncAfterEngineEdit(std::optional<QSet<qint64>> changedLayers = std::nullopt);
  void reloadEngineState(std::optional<QSet<qint64>> changedLayers = std::nullopt);
  void refreshView();
  void refreshSelection();
  void refreshRuler();
  // Rereads the lettering items and the undo and redo flags, then notifies.
  void refreshLayerState();
  QCoro::Task<> refreshLayerThumbnails();

  // ---- commands ----
  // Runs the action; a failure is journalled under "engine." and the name and shown as status.
  // The engine state is reread in every case.
  void runEngineCommand(const QString& name, const std::function<void()>& action,
                        std::optional<QSet<qint64>> changedLayers = std::nullopt);
  void mergeVisible();
  void cropToSelection();
  void pasteClipboard();
  void copyOrCutSelection(bool cut = false);
  void deleteSelection();
  void fillSelection();
  void redrawLines(std::optional<quint32> colour = std::nullopt, std::optional<double> width = std::nullopt);
  void setPaintingMask(qint32 layerId, bool on);
  void resetLayerAdjustments();
  void previewAdjust(const LayerAdjustments& value);
  // Clears every layer that is not locked; one status tells that locked layers were left.
  void clearAllLayers();

  // ---- side panels and windows ----
  Panel openPanel() const { return openPanel_; }
  void setOpenPanel(Panel panel);
  void closeMenus();
  bool interfaceShown() const { return interfaceShown_; }
  const QString& viewFilter() const { return viewFilter_; }
  int symmetry() const { return symmetry_; }
  PagesView pagesView() const { return pagesView_; }
  const WindowPlace& pagesWindow() const { return pagesWindow_; }
  const WindowPlace& referenceWindow() const { return referenceWindow_; }
  const WindowPlace& boardWindow() const { return boardWindow_; }
  QHash<QString, QPointF>& windowPositions() { return windowPositions_; }
  QHash<QString, QSizeF>& windowSizes() { return windowSizes_; }

  // ---- gesture ----
  Gesture gesture() const { return gesture_; }
  // Ends a stroke, stamp, shape or gradient that is under way without its pointer-up.
  void endGesture();


  // ---- the workspace shell's door (editor_workspace.cpp) ----
  void onChanged(QObject* receiver, std::function<void()> callback) override;
  void onViewChanged(QObject* receiver, std::function<void()> callback) override;
  void toggleOpenMenu(Panel panel) override;
  bool interfaceVisible() const override { return interfaceShown_; }
  void toggleInterface() override;
  std::optional<QString> documentTitle() const override { return title_; }
  bool hasHomeAction() const override { return bool(callbacks_.returnHome); }
  std::optional<QString> homeLabel() const override;
  void goHome() override;
  void savePanel() override;
  std::optional<BoardPlaceInfo> boardPlace() const override;
  int pageCount() const override { return int(pages_.size()); }
  bool hasNotesAction() const override { return false; }
  bool hasPagesAction() const override { return false; }
  bool hasStoryAction() const override { return false; }
  bool hasCastAction() const override { return false; }
  void openNotes() override {}
  void openStory() override {}
  void openCast() override {}
  const QStringList& engineBrushIds() const override { return brushIds_; }
  QString toolLabel(const QString& id) const override;
  double brushSize() const override;
  double brushOpacity() const override;
  bool boardPreviewShown() const override { return boardPreviewShown_; }
  bool onionSkinOn() const override;
  bool referenceShown() const override { return referenceShown_; }
  bool handWindowShown() const override { return handWindowShown_; }
  bool sheetsWindowShown() const override { return sheetsWindowShown_; }
  QString guideWindowKind() const override { return QString(); }
  void toggleBoardPreview() override;
  void toggleOnionSkin() override;
  void toggleReference() override;
  void toggleHandWindow() override;
  void toggleSheetsWindow() override;
  const QHash<QString, QPointF>& windowPositions() const override { return windowPositions_; }
  const QHash<QString, QSizeF>& windowSizes() const override { return windowSizes_; }
  int symmetryMode() const override { return symmetry_; }
  std::optional<QString> shapeKind() const override { return shapes_.kind; }
  QString rulerMode() const override { return rulerKind_; }
  bool templateChosen() const override { return currentTemplate_.has_value(); }
  bool templatePlacing() const override { return templatePlacing_; }
  void setTemplatePlacing(bool on) override;
  double viewRotation() const override;
  QList<double> viewMatrix() const override;
  void resetView() override;
  bool hasSelection() const override { return selectionOutline_.has_value(); }
  void paste() override { pasteClipboard(); }
  void selectAll() override;
  void nudgeSelection(double dx, double dy) override;
  bool bubbleOnly() const override { return false; }
  std::optional<BubbleBox> selectedBubble() const override;
  bool hasCopiedBubble() const override { return copiedBubble_.has_value(); }
  void duplicateBubble() override;
  void copyBubble() override;
  void pasteBubble() override;
  void deleteBubble() override;
  void deselectBubble() override;
  void beginBubbleTextEdit() override;
  bool shiftHeld() const override { return shiftHeld_; }
  void setShiftHeld(bool held) override { shiftHeld_ = held; }

  // ---- canvas gestures (editor_gestures.cpp) ----
  bool startGesture(QPointF point, double pressure) override;
  void updateGesture(QPointF point, double pressure) override;
  void completeGesture() override;
  void cancelGesture() override;
  void withdrawGesture() override;
  void hoverAt(std::optional<QPointF> position) override;
  void undo() override;
  void redo() override;
  std::vector<QuickRingEntry> quickTools() override;
  bool quickRingOpen() const override { return gestures_.quickRing.centre().has_value(); }
  QPointF quickRingCentre() const override { return gestures_.quickRing.centre().value_or(QPointF()); }
  std::optional<int> highlightedRingEntry() const override { return gestures_.quickRing.hovered(); }
  void openQuickRing(QPointF centre) override;
  void closeQuickRing() override;
  void highlightRingEntry(std::optional<int> index) override;
  RadialMenuState* quickRingState() override { return &gestures_.quickRing; }
  void setPenTilt(float tilt, float orientation) override;
  void viewPan(float dx, float dy) override;
  void viewTwoFinger(QPointF a0, QPointF b0, QPointF a1, QPointF b1) override;
  void zoomAt(QPointF focus, double factor) override;
  void fitView() override;
  bool penOnly() const override;
  int canvasTileSize() const override;
  const QHash<QPoint, QImage>& canvasTileImages() const override { return tiles_.images(); }
  const QImage* onionSkin() const override;
  std::optional<QPointF> hoverPosition() const override { return gestures_.hover; }
  int hoveredHandle() const override { return gestures_.hoveredHandle; }
  bool distortCorners() const override { return distort_; }
  void watchCanvas(QObject* receiver, CanvasEditorWatch watch) override;
  // The fill tool, the eyedropper, the ruler from two points, the selection's placement and its
  // dropping, the shape settings in force, and one pressure sample for the calibration.
  void fillAt(QPointF point);
  void pickColourAt(QPointF point);
  void placeRuler(QPointF start, QPointF end);
  void placeSelection();
  void dropSelection() override;
  ShapeSettings shapeSettings() const;
  void recordPressureSample(double pressure);
  const PressureCalibration& pressureCalibration() const { return gestures_.pressure; }
  void setPressureCalibrating(bool on);

 Q_SIGNALS:
  void changed();
  void canvasRevisionChanged(int revision);
  void overlayRevisionChanged(int revision);
  void viewRevisionChanged(int revision);
  void colourChanged(quint32 colour);

 private:
  void reportCommandFailure(const QString& name, const std::exception_ptr& error, bool showText);
  // Undo (false) or redo (true) of one step of the drawing's history.
  void stepHistory(bool forward);
  // A move of the engine's view; a failure is journalled and answered false.
  bool moveView(const QString& name, const std::function<void()>& move);
  // Reads the lettering items; a failure is journalled and the reread of the rest goes on.
  void refreshLetteringItems();
  // Changes the settings of the brush in force, then sends them and notifies.
  void changeBrushInForce(const std::function<void(BrushSettings&)>& change);
  void readSelection();
  void readRulerPoints();
  void refreshTiles();
  QCoro::Task<> decodeTile(CanvasTiles::Key key, quint64 version, QByteArray pixels, int tileSize);
  QCoro::Task<> finishBrushPush(QCoro::Task<void> push, quint64 number, DrawingSession session);
  void restartThumbnailTimer();

  // Links.
  DrawingSession session_;
  UiText texts_;
  EditorCallbacks callbacks_;
  LetteringController* lettering_ = nullptr;

  // The open panel, as the document controller binds it.
  std::optional<QString> title_;
  QString backLabel_;
  QList<PageInfo> pages_;
  EditorHooks hooks_;
  std::optional<EditPlace> place_;
  bool backdropShown_ = true;

  // Revisions.
  int canvasRevision_ = 0;
  int overlayRevision_ = 0;
  int viewRevision_ = 0;

  // Tool, brushes, colour.
  QString currentTool_ = QStringLiteral("pinceau");
  QString lastBrush_ = QStringLiteral("pinceau");
  QStringList recentBrushes_;
  QStringList brushIds_;
  QStringList secondIds_;
  QStringList screentoneIds_;
  QHash<QString, BrushSettings> brushSettings_;
  double brushCursorSize_ = 0.0;
  quint64 brushPushes_ = 0;
  quint32 colour_ = 0xFF1A1612;
  std::optional<quint32> previousColour_;
  std::optional<quint32> passingFrom_;  // the colour before the colours set without remembering
  QList<quint32> recentColours_;
  bool letteringPanelWaiting_ = false;

  FillOptions fill_;
  QHash<QString, QImage> screentonePreviews_;
  ShapeOptions shapes_;

  // Engine mirrors.
  std::optional<QSizeF> canvasViewport_;
  QSize canvasSize_{0, 0};
  QList<LayerInfo> layers_;
  QList<LayerGroup> layerGroups_;
  qint32 currentLayerId_ = 0;
  bool canUndo_ = false;
  bool canRedo_ = false;
  std::optional<ViewState> viewState_;
  std::optional<SelectionPath> selectionOutline_;
  std::optional<SelectionOutline> selectionCompanion_;
  TransformSettings selectionTransform_ = identityTransform();
  TransformSettings transformAtStart_ = identityTransform();
  QString rulerKind_ = QStringLiteral("aucune");
  QList<float> rulerPoints_;
  bool rulerPlacing_ = false;
  QList<QPointF> vanishingPoints_;
  std::optional<LayerAdjustments> adjustmentPreview_;

  // Canvas images.
  CanvasTiles tiles_;
  QHash<qint64, QImage> layerThumbnails_;
  QHash<qint64, QImage> maskThumbnails_;
  std::optional<QSet<qint64>> changedLayers_;
  QHash<QString, QImage> pagePreviews_;
  QSet<QString> requestedPages_;
  bool refreshScheduled_ = false;
  bool disposed_ = false;

  // Gesture.
  Gesture gesture_ = Gesture::none;
  QPointF gestureStart_;
  QPointF lastPointer_;
  int transformHandle_ = 0;
  bool distort_ = false;
  std::optional<int> poseJoint_;
  std::optional<int> vanishingIndex_;
  QList<double> lassoPoints_;

  // Templates, guides, panels and windows.
  bool templatePlacing_ = false;
  std::optional<QString> currentTemplate_;
  QPointF templatePosition_{0.5, 0.5};
  double templateScale_ = 1.0;
  int symmetry_ = 0;
  QString viewFilter_ = QStringLiteral("aucun");
  bool interfaceShown_ = true;
  Panel openPanel_ = Panel::none;
  PagesView pagesView_ = PagesView::window;
  WindowPlace pagesWindow_{{110, 150}, {640, 420}};
  WindowPlace referenceWindow_{{96, 140}, {300, 340}};
  WindowPlace boardWindow_{{80, 84}, {240, 340}};
  QHash<QString, QPointF> windowPositions_;
  QHash<QString, QSizeF> windowSizes_;

  // Windows of the workspace and what its keys keep.
  bool boardPreviewShown_ = false;
  bool referenceShown_ = false;
  bool handWindowShown_ = false;
  bool sheetsWindowShown_ = false;
  bool shiftHeld_ = false;
  std::optional<QString> copiedBubble_;

  CanvasGestureState gestures_;

  // Status line and history.
  std::optional<QString> status_;
  std::unique_ptr<EditorTimer> statusTimer_;
  std::unique_ptr<EditorTimer> thumbnailTimer_;
  std::int64_t historyMark_ = 0;
  // Texts of missing engine calls already journalled.
  QSet<QString> missingReported_;
};

// The engine's history counter as a signed number, clamped at the largest one.
std::int64_t historyCounterValue(quint64 counter);

// Asks whether to clear the whole drawing (the side menus close first) and clears it when the
// user confirms.
QCoro::Task<> confirmClearDrawing(EditorController& editor, DocumentDialogs& dialogs);

// The "not implemented: <name>" text of a call the engine does not offer yet, whichever way the
// bridge carried it; none for any other failure.
std::optional<QString> missingEngineCall(const std::exception_ptr& error);

}  // namespace quvrel
