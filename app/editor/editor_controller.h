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
#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "canvas/board_preview_editor.h"
#include "canvas/canvas_editor.h"
#include "canvas/minimap_editor.h"
#include "canvas/reference_editor.h"
#include "canvas/guide_editor.h"
#include "canvas/shape_editor.h"
#include "core/document_dialogs.h"
#include "core/document_editor.h"
#include "core/ui_text.h"
#include "editor/canvas_images.h"
#include "editor/engine_failures.h"
#include "editor/engine_mirror.h"
#include "editor/gesture_road.h"
#include "editor/guides.h"
#include "editor/panel_binding.h"
#include "editor/selection_state.h"
#include "base/status_line.h"
#include "editor/tool_previews.h"
#include "editor/tool_state.h"
#include "editor/workspace_windows.h"
#include "lettering/lettering_host.h"
#include "pages/page_previews.h"
#include "pages/pages_editor.h"
#include "tools/brush_library_editor.h"
#include "tools/colour_editor.h"
#include "tools/hand_window_editor.h"
#include "tools/layers_editor.h"
#include "tools/library_samples.h"
#include "tools/selection_bar_editor.h"
#include "tools/tool_settings_editor.h"
#include "workspace/workspace_editor.h"

namespace quvrel {

class LetteringController;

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

// The editor of the drawing on the canvas: the front that the document controller (as its
// DocumentEditor), the canvas (CanvasEditor), the workspace shell (WorkspaceEditor) and the
// lettering controller (LetteringHost) talk to, and the door through which every editor command
// reaches the engine. Its state is kept by one owner per concern, which the panels reach through
// the accessors of the same names: the tools, the engine's mirror, the selection, the guides, the
// workspace's windows, the canvas images, the panel's binding, the status line and the gesture
// road. Screens rebuild on changed(); painters repaint on the revision counters instead:
// canvasRevision (what the canvas shows), overlayRevision (hover feedback) and viewRevision (the
// view transform was reread).
class EditorController : public QObject,
                         public DocumentEditor,
                         public CanvasEditor,
                         public WorkspaceEditor,
                         public LetteringHost,
                         public ColourEditor,
                         public HandWindowEditor,
                         public GuideEditor,
                         public LayersEditor,
                         public SelectionBarEditor,
                         public MinimapEditor,
                         public BoardPreviewEditor,
                         public ReferenceEditor,
                         public ToolSettingsEditor,
                         public ShapeEditor,
                         public PagesEditor,
                         public BrushLibraryEditor {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kThumbnailDelay = CanvasImages::kThumbnailDelay;

  // Builds the controller over the start-up drawing: reads the engine's lists and the default
  // settings of every brush, pushes brush and hand, rereads the engine state. Throws when the
  // bridge is not initialised or a brush has no default settings.
  EditorController(DrawingSession session, UiText texts, QObject* parent = nullptr);
  ~EditorController() override;

  ToolState& tools() { return tools_; }
  const ToolState& tools() const { return tools_; }
  const EngineMirror& mirror() const { return mirror_; }
  SelectionState& selection() { return selection_; }
  const SelectionState& selection() const { return selection_; }
  Guides& guides() { return guides_; }
  const Guides& guides() const { return guides_; }
  WorkspaceWindows& windows() { return windows_; }
  const WorkspaceWindows& windows() const { return windows_; }
  CanvasImages& images() { return images_; }
  const CanvasImages& images() const { return images_; }
  const PanelBinding& binding() const { return binding_; }
  GestureRoad& road() { return road_; }
  LetteringController& lettering();

  DrawingSession session() const override { return session_; }
  const UiText& texts() const override { return texts_; }
  // A new language: texts drawn on the canvas are redrawn.
  void setTexts(UiText texts);
  const EditorCallbacks& callbacks() const { return callbacks_; }
  void setCallbacks(EditorCallbacks callbacks);
  // Ends a pending gesture, makes the drawing current, drops every tile and thumbnail of the old
  // one, brings the new one in line with the editor's settings, marks its history as saved and
  // rereads everything. Answers the previous drawing, which the caller keeps or disposes.
  DrawingSession attachSession(DrawingSession session) override;
  // Late decodes and previews drop their images from now on; the drawing is released.
  void dispose();
  bool isDisposed() const { return disposed_; }

  // The document's binding of a panel.
  std::optional<QString> title() const override { return binding_.title(); }
  void setTitle(std::optional<QString> title) override;
  void setBackLabel(QString label) override;
  void setPages(QList<PageInfo> pages) override;
  void setHooks(EditorHooks hooks) override;
  const EditorHooks& hooks() const override { return binding_.hooks(); }
  void setPlace(std::optional<EditPlace> place) override;
  EditPlace* place() override { return binding_.place(); }
  const EditPlace* place() const { return binding_.place(); }
  // The panel's thumbnail and its picture in the page grid are asked for again.
  void dropPanelImage(quint64 panelId) override;
  // Something the canvas draws from the place (backdrop, panel thumbnails) arrived.
  void raiseRepaint() override { raiseCanvasRevision(); }
  // Whether the canvas draws the place's backdrop; a place set to none turns it off.
  bool backdropShown() const { return binding_.backdropShown(); }
  void setBackdropShown(bool on);

  void notify() override;
  int canvasRevision() const override { return canvasRevision_; }
  int overlayRevision() const { return overlayRevision_; }
  int viewRevision() const { return viewRevision_; }
  void raiseCanvasRevision() override;
  void raiseOverlayRevision();

  const std::optional<QString>& status() const override { return status_.text(); }
  // Shows the text and clears it 4 seconds later (a new text restarts the wait).
  void showStatus(const QString& text) override { status_.show(text); }

  // The drawing's history counter, read from the engine as a signed number.
  std::int64_t historyPosition() const override;
  // Records the current position as the saved one and answers it.
  std::int64_t markSaved();
  void setSavedPosition(std::int64_t position) override { historyMark_ = position; }
  bool hasUnsavedChanges() const override;

  // Journals a failure under the tag (see EngineFailures).
  void reportEngineFailure(const QString& tag, const std::exception_ptr& error) override;
  // The text the status line shows for a failed command.
  QString failureStatusText(const std::exception_ptr& error) const override;
  // Journals a failed command under "engine." and its name, and shows it when showText.
  void reportCommandFailure(const QString& name, const std::exception_ptr& error, bool showText);

  // The tools, brushes and colour (see ToolState); each change reaches the engine.
  const QString& currentTool() const override { return tools_.currentTool(); }
  const QString& lastBrush() const override { return tools_.lastBrush(); }
  const QStringList& recentBrushes() const { return tools_.recentBrushes(); }
  const QHash<QString, BrushSettings>& brushSettings() const { return tools_.brushSettings(); }
  bool isNonBrushTool() const { return tools_.isNonBrushTool(); }
  BrushSettings currentBrushSettings() const override { return tools_.currentBrushSettings(); }
  double brushCursorSize() const override { return tools_.brushCursorSize(); }
  quint32 colour() const override { return tools_.colour(); }
  std::optional<quint32> previousColour() const { return tools_.previousColour(); }
  const QList<quint32>& recentColours() const override { return tools_.recentColours(); }
  bool letteringPanelWaiting() const { return tools_.letteringPanelWaiting(); }
  void setLetteringPanelWaiting(bool on);
  // The colour, made opaque, becomes current and goes to the engine with the brush; remembered, it
  // also moves the previous and recent colours (see ToolState::setColour). A call that changes
  // nothing sends nothing.
  void setColour(quint32 argb, bool remember = true) override;
  // The size (1..120) or opacity (0.01..1) of the brush in force, remembered for that brush and
  // sent to the engine.
  void setBrushSize(double size) override;
  void setBrushOpacity(double opacity) override;
  // Steadiness 0..100 and fit 0..10 pixels of the brush in force, the same way.
  void setBrushStabilizer(double stabilizer) override;
  void setBrushFit(double fit) override;
  // Changes the tool; ids that are neither known brushes nor tools are ignored. Imported brushes
  // get their settings from the engine on first use; the last brush and the six most recent ones
  // are remembered.
  void selectTool(const QString& id) override;
  void pushBrushToEngine();
  void setHand();
  // The brush library's side (see BrushLibraryEditor): its cards' samples, and what follows a
  // change of the imported sets.
  QObject* lifetime() override { return this; }
  LibrarySamples& librarySamples() override { return librarySamples_; }
  void forgetMissingImportedBrushes() override;
  void refreshBrushIfCurrent(const QString& id) override;
  const FillOptions& fill() const override { return tools_.fill(); }
  // A new screentone, scale, weight or angle empties the swatches; a new angle reaches the brush.
  void setFill(const FillOptions& options) override;
  const QStringList& screentoneIds() const override { return tools_.screentoneIds(); }
  // The stroke sample and the screentone swatches (see ToolPreviews), for the settings panel.
  const QImage* brushSampleImage() override;
  const QImage* tonePreviewImage(const QString& pattern) override;
  ToolPreviews& previews() { return previews_; }
  const QHash<QString, QImage>& screentonePreviews() const { return tools_.screentonePreviews(); }
  void putScreentonePreview(const QString& key, QImage image);
  const ShapeOptions& shapes() const override { return tools_.shapes(); }
  void setShapes(const ShapeOptions& options);
  // The shapes and effects panels' commands (see ShapeEditor).
  void setShapeMode(const std::optional<QString>& mode) override;
  void setShapeValues(std::optional<int> sides, std::optional<int> lineCount, std::optional<double> spread,
                      std::optional<double> jitter) override;
  void applyEffectPreset(const EffectPreset& preset) override;

  // The engine's state as last read (see EngineMirror, SelectionState and Guides).
  QSize canvasSize() const override { return mirror_.canvasSize(); }
  const QList<LayerInfo>& layers() const override { return mirror_.layers(); }
  const QList<LayerGroup>& layerGroups() const override { return mirror_.layerGroups(); }
  std::optional<LayerInfo> currentLayer() const override { return mirror_.currentLayer(); }
  const QStringList& blendModes() const override { return tools_.blendModes(); }
  bool canUndo() const override { return mirror_.canUndo(); }
  bool canRedo() const override { return mirror_.canRedo(); }
  const std::optional<ViewState>& viewState() const override { return mirror_.viewState(); }
  const std::optional<SelectionPath>& selectionOutline() const override { return selection_.outline(); }
  const std::optional<SelectionOutline>& selectionCompanion() const override { return selection_.companion(); }
  static TransformSettings identityTransform() { return SelectionState::identityTransform(); }
  const QString& rulerKind() const { return guides_.rulerKind(); }
  // The vanishing points in sheet pixels.
  const QList<QPointF>& vanishingPoints() const { return guides_.vanishingPoints(); }
  const std::optional<LayerAdjustments>& adjustmentPreview() const { return mirror_.adjustmentPreview(); }
  const std::optional<QSizeF>& canvasViewport() const override { return mirror_.canvasViewport(); }
  void setCanvasViewport(QSizeF size) override;

  // The canvas images (see CanvasImages).
  const CanvasTiles& tiles() const { return images_.tiles(); }
  const QHash<qint64, QImage>& layerThumbnails() const override { return images_.layerThumbnails(); }
  const QHash<qint64, QImage>& maskThumbnails() const override { return images_.maskThumbnails(); }
  const std::optional<QSet<qint64>>& changedLayers() const { return images_.changedLayers(); }
  bool refreshScheduled() const { return images_.refreshScheduled(); }

  // Asks for one tile refresh after the next frame; further asks before it runs are folded in.
  void scheduleRefresh() override { images_.scheduleRefresh(); }
  // What every engine command ends with: a tile refresh, the lettering items, the engine state.
  void syncAfterEngineEdit(std::optional<QSet<qint64>> changedLayers = std::nullopt);
  void reloadEngineState(std::optional<QSet<qint64>> changedLayers = std::nullopt);
  void refreshView() override;
  void refreshSelection();
  void refreshRuler();
  void refreshLayerState() override;

  // The commands that change the drawing (editor_commands.cpp). Each runs its engine calls in a
  // guard: a failure is journalled under "engine." and the name and shown as status.
  void runEngineCommand(const QString& name, const std::function<void()>& action,
                        std::optional<QSet<qint64>> changedLayers = std::nullopt);
  void mergeVisible() override;
  void cropToSelection();
  void pasteClipboard() override;
  void copyOrCutSelection(bool cut = false) override;
  void deleteSelection() override;
  void fillSelection() override;
  void redrawLines(std::optional<quint32> colour = std::nullopt, std::optional<double> width = std::nullopt) override;
  // Clears every layer that is not locked; one status tells that locked layers were left.
  void clearAllLayers();
  // The ruler from two points, the selection's placement and its dropping.
  void placeRuler(QPointF start, QPointF end);
  void placeSelection();
  void dropSelection() override;
  // The selection bar's transform actions: each changes the pending transform and places the
  // selection again (the distort flag only changes how corner handles drag).
  void flipSelection(bool horizontal = true) override;
  void rotateSelectionQuarter() override;
  void resetSelectionTransform() override;
  void toggleDistort() override;
  bool isTransformAltered() const override { return selection_.isTransformAltered(); }
  // Whether the engine has something to paste; asked afresh each time.
  bool canPaste() override;

  // The layers and their entries (layer_commands.cpp). Each command runs in the guard of
  // runEngineCommand, under its name; the current layer's commands do nothing without one.
  void addLayer() override;
  // "layer_numbered" with the number the next layer would have.
  QString newLayerName() const;
  void selectLayer(quint32 layerId) override;
  void updateLayer(const LayerInfo& entry) override;
  void moveLayer(quint32 layerId, int engineIndex) override;
  void moveCurrentLayerBy(int delta) override;
  void duplicateLayer() override;
  void mergeLayerDown() override;
  void clearLayer() override;
  void removeLayer() override;
  void toggleKeepsLines() override;
  bool canClip() const override;
  bool hasLayer(quint32 layerId) const;
  std::optional<LayerGroup> findGroup(quint32 groupId) const;
  std::optional<LayerGroup> groupBelow() const override;
  // Masks: each command acts on the layer given and does nothing when it is gone. Painting on a
  // mask makes its layer current first (a pending adjustment is applied to the old one before).
  void addMask(quint32 layerId, bool fromSelection = false) override;
  void applyMask(quint32 layerId) override;
  void removeMask(quint32 layerId) override;
  void setMaskShown(quint32 layerId, bool shown) override;
  void setPaintingMask(quint32 layerId, bool on) override;
  // Groups: the current layer leaves its group, joins the one below or starts "Groupe n+1".
  void toggleGroupMembership() override;
  void updateGroup(const LayerGroup& group) override;
  void dissolveGroup(quint32 groupId) override;
  // The adjustment of the current layer (layer_adjust.cpp). The values go to the engine at most
  // once a frame: the first change of a frame at once, the newest of the rest after the frame;
  // while the engine renders, the tiles are fetched every frame.
  const std::optional<LayerAdjustments>& pendingAdjustments() const override { return mirror_.adjustmentPreview(); }
  void resetLayerAdjustments();
  void previewAdjust(const LayerAdjustments& values) override;
  void applyLayerAdjust() override;
  void cancelLayerAdjust() override;
  // An adjustment the engine is about to keep for a command or a mark: its newest values go
  // first, and nothing is pending any more.
  void settleAdjustment();

  // The side panels and windows (see WorkspaceWindows).
  Panel openPanel() const override { return windows_.openPanel(); }
  void setOpenPanel(Panel panel);
  void closeMenus() override;
  const QString& viewFilter() const override { return guides_.viewFilter(); }
  // Shows the canvas through a filter ("gris", "valeurs", "flou", "daltonien"); the filter shown
  // already, or "aucun", turns filtering off. Says which in the status line.
  void setViewFilter(const QString& name);
  // Zooms about the canvas's centre; nothing before the canvas is laid out.
  void zoomCentred(double factor);
  void mirrorView();
  PagesView pagesView() const override { return windows_.pagesView(); }

  // The gesture road (see GestureRoad).
  Gesture gesture() const { return road_.gesture(); }
  // Ends a stroke, stamp, shape or gradient that is under way without its pointer-up.
  void endGesture() { road_.end(); }
  // One pen sample's pressure (see GestureRoad::recordPressureSample).
  void recordPressureSample(double pressure) { road_.recordPressureSample(pressure); }

  // The hand window's door (editor_hand.cpp): the five hand values live in the preferences and
  // reach the engine through setHand after every change.
  void onRepaint(QObject* receiver, std::function<void()> callback) override;
  HandValues handValues() const override;
  void commitHandSettings(const HandChange& change) override;
  void previewHandSettings(const HandChange& change) override;
  void resetHandSettings() override;
  // The pressure the brush gets for a raw pen pressure under the current values.
  double mapPenPressure(double penPressure) const;
  double lastPenPressure() const override { return road_.pressureLearning().lastPenPressure; }
  bool learningPressure() const override { return road_.pressureLearning().learning; }
  double learnedLow() const override { return road_.pressureLearning().learnedLow; }
  double learnedHigh() const override { return road_.pressureLearning().learnedHigh; }
  void startPressureLearning() override;
  void keepLearnedPressure() override;
  std::optional<QPointF> handWindowOffset() const override;
  void setHandWindowOffset(QPointF offset) override;

  // The rest of the workspace shell's door (editor_workspace.cpp).
  void onChanged(QObject* receiver, std::function<void()> callback) override;
  void onViewChanged(QObject* receiver, std::function<void()> callback) override;
  void toggleOpenMenu(Panel panel) override;
  bool interfaceVisible() const override { return windows_.interfaceShown(); }
  void toggleInterface() override;
  std::optional<QString> documentTitle() const override { return binding_.title(); }
  bool hasHomeAction() const override { return bool(callbacks_.returnHome); }
  std::optional<QString> homeLabel() const override;
  void goHome() override;
  void savePanel() override;
  std::optional<BoardPlaceInfo> boardPlace() const override { return binding_.boardPlace(); }
  int pageCount() const override { return int(binding_.pages().size()); }
  bool hasNotesAction() const override { return false; }
  bool hasPagesAction() const override { return bool(binding_.hooks().openPage); }
  // An album's panel reaches its story script and its cast.
  bool hasStoryAction() const override {
    return bool(binding_.hooks().openStory) && binding_.place() && !binding_.place()->drawing;
  }
  bool hasCastAction() const override {
    return bool(binding_.hooks().openCast) && binding_.place() && !binding_.place()->drawing;
  }
  void openNotes() override {}
  void openStory() override {
    if (binding_.hooks().openStory) binding_.hooks().openStory();
  }
  void openCast() override {
    if (binding_.hooks().openCast) binding_.hooks().openCast();
  }
  const QStringList& engineBrushIds() const override { return tools_.brushIds(); }
  QString toolLabel(const QString& id) const override;
  double brushSize() const override { return tools_.brushSize(); }
  double brushOpacity() const override { return tools_.brushOpacity(); }
  bool boardPreviewShown() const override { return windows_.boardPreviewShown(); }
  bool onionSkinOn() const override;
  bool referenceShown() const override { return windows_.referenceShown(); }
  bool handWindowShown() const override { return windows_.handWindowShown(); }
  bool pagesPanelOpen() const override { return windows_.pagesPanelOpen(); }
  QString guideWindowKind() const override { return guides_.guideWindowKind(); }
  void toggleBoardPreview() override;
  void toggleOnionSkin() override;
  void toggleReference() override;
  void toggleHandWindow() override;
  void togglePagesPanel() override;
  // The floating windows' places (see WorkspaceWindows), read from "fenetres.json" when the
  // controller is made and written back after each change the user ends.
  const WindowLayout& windowLayout() const override { return windows_.layout(); }
  void placeWindow(const QString& name, QPointF position, std::optional<QSizeF> size) override;
  void resetWindowPlace(const QString& name) override;
  void saveWindowLayout() override;
  // Every floating window back at its own place: their places are forgotten, the file is written
  // and the listeners are told.
  void resetWindowLayout() override;
  QCoro::Task<> loadWindowPlaces();
  int symmetryMode() const override { return guides_.symmetry(); }
  std::optional<QString> shapeKind() const override { return tools_.shapes().kind; }
  QString rulerMode() const override { return guides_.rulerKind(); }
  bool templateChosen() const override { return guides_.currentTemplate().has_value(); }
  bool templatePlacing() const override { return guides_.templatePlacing(); }
  // Placing only with a template chosen; turned on, it says how.
  void setTemplatePlacing(bool on) override;
  double viewRotation() const override;
  QList<double> viewMatrix() const override;
  void resetView() override;
  bool hasSelection() const override { return selection_.exists(); }
  void paste() override { pasteClipboard(); }
  void selectAll() override;
  void nudgeSelection(double dx, double dy) override;
  bool bubbleOnly() const override { return false; }
  std::optional<BubbleBox> selectedBubble() const override;
  bool hasCopiedBubble() const override;
  void duplicateBubble() override;
  void copyBubble() override;
  void pasteBubble() override;
  void deleteBubble() override;
  void deselectBubble() override;
  void beginBubbleTextEdit() override;
  bool shiftHeld() const override { return shiftHeld_; }
  void setShiftHeld(bool held) override { shiftHeld_ = held; }

  // The floating views of the drawing (editor_views.cpp): the minimap, the board preview and the
  // reference window.
  QList<float> viewOutline(QSizeF viewSize) override;
  // Has the engine show the sheet point in a view of that size, then rereads the view.
  void setViewport(QPointF sheetPoint, QSizeF viewSize) override;
  void toggleMinimap() override;
  std::optional<BoardSheet> boardSheet() const override;
  QPointF boardPreviewPlace() const override { return windows_.layout().boardPlace; }
  QSizeF boardPreviewSize() const override { return windows_.layout().boardSize; }
  void moveBoardPreview(QPointF delta, QSizeF area) override;
  void resizeBoardPreview(QPointF delta) override;
  const QImage& referenceImage() const override { return windows_.referenceImage(); }
  bool referenceMirrored() const override { return windows_.referenceMirrored(); }
  QPointF referencePlace() const override { return windows_.layout().referencePlace; }
  QSizeF referenceSize() const override { return windows_.layout().referenceSize; }
  void toggleReferenceMirror() override;
  void moveReferenceWindow(QPointF delta, QSizeF area) override;
  void resizeReferenceWindow(QPointF delta) override;
  // The picture becomes the reference: the window shows, its height follows the picture. A
  // picture without width or height is refused with the status "reference_unreadable" and
  // nothing changes; answers whether it was taken.
  bool setReferenceImage(QImage image);
  // The file chooser for "Images"; the chosen file is read and decoded off the UI thread.
  QCoro::Task<> pickReferenceImage() override;
  QCoro::Task<> setReferenceFromBytes(QByteArray bytes) override;
  // The album's cast, installed by the document while one of its panels is open.
  void setCastSource(CastSource source);
  bool hasCastSource() const override { return bool(castSource_); }
  QCoro::Task<QList<CastPick>> castEntries() override;

  // The guides (editor_guides.cpp): the guide mode and the perspective, the guide window, the
  // symmetry and the template (see GuideEditor).
  CanvasGuides canvasGuides() const override;
  void setRulerMode(const QString& mode) override;
  bool rulerAwaitingPlacement() const override { return guides_.rulerPlacing(); }
  int vanishingPointCount() const override { return int(guides_.vanishingPoints().size()); }
  // Lays the points out in the drawing area as it is now (1200 × 800 before it is known) and
  // keeps them where they fall on the sheet.
  void applyPerspectivePreset(int count) override;
  // In sheet pixels.
  double horizonHeight() const override;
  void moveHorizon(double height) override;
  void levelHorizon() override;
  bool perspectiveVerticals() const override { return guides_.verticals(); }
  void togglePerspectiveVerticals() override;
  // Sends the points and the verticals flag to the engine, rereads the ruler, notifies.
  void syncPerspective();
  // The first vanishing point, in list order, within the pick radius of a canvas point, in
  // perspective mode only.
  std::optional<int> vanishingPointAt(QPointF position) const;
  // Moves a point to where a canvas point shows on the sheet; an index out of range does nothing.
  void setVanishingPoint(int index, QPointF position);
  // Shows the window with that kind of panel; its place is the one given only when it has none.
  void openGuideWindow(const QString& kind, std::optional<QPointF> position);
  void closeGuideWindow() override;
  std::optional<QPointF> guideWindowOffset() const override;
  void setGuideWindowOffset(QPointF offset) override;
  void setSymmetry(int count) override;
  std::optional<QString> templateKey() const override;
  double templateScale() const override { return guides_.templateScale(); }
  void chooseTemplate(std::optional<QString> key) override;
  void resetTemplatePlacement() override;
  void setTemplateScale(double scale) override;

  // The pose mannequin (editor_pose.cpp): kept in sheet pixels, touched and laid out in canvas
  // pixels through the view, so that it stays on the drawing when the view moves.
  bool poseShown() const override { return guides_.pose().figure.has_value(); }
  QString poseId() const override { return guides_.pose().id; }
  double poseSizeFactor() const override { return guides_.pose().sizeFactor; }
  bool poseMoveMode() const override { return guides_.pose().moveMode; }
  // A new pose stands in the drawing area as it shows the sheet now (1200 × 800 before it is
  // known); the pose shown, chosen again, goes.
  void togglePose(const QString& id) override;
  // Scales about the middle of the figure as shown, to the factor kept within 0.25..3.
  void setPoseScale(double factor) override;
  // Left and right trade places across the figure's middle as shown.
  void mirrorPose() override;
  void togglePoseMove() override;
  // The figure where the view shows it; none without one.
  std::optional<PoseMannequin> shownPose() const;
  // The joint of the shown figure nearest a canvas point within the pick radius (the later one on
  // equal distance), and whether the point is near the figure; none and false without one.
  std::optional<int> poseJointAt(QPointF position) const;
  bool isNearPose(QPointF position) const;
  // A joint (and its dependants) moved to where a canvas point shows on the sheet; raises
  // canvasRevision and notifies even without a figure.
  void movePoseJoint(int index, QPointF position);
  // The whole figure follows the pointer from the last point of its drag to this one.
  void dragPoseFigure(QPointF position);

  // The rest of the canvas's door (editor_canvas.cpp).
  bool startGesture(QPointF point, double pressure) override { return road_.start(point, pressure); }
  void updateGesture(QPointF point, double pressure) override { road_.update(point, pressure); }
  void completeGesture() override { road_.complete(); }
  void cancelGesture() override { road_.cancel(); }
  void withdrawGesture() override { road_.withdraw(); }
  void hoverAt(std::optional<QPointF> position) override;
  void undo() override { stepHistory(false); }
  void redo() override { stepHistory(true); }
  std::vector<QuickRingEntry> quickTools() override;
  bool quickRingOpen() const override { return road_.quickRing().centre().has_value(); }
  QPointF quickRingCentre() const override { return road_.quickRing().centre().value_or(QPointF()); }
  std::optional<int> highlightedRingEntry() const override { return road_.quickRing().hovered(); }
  void openQuickRing(QPointF centre) override;
  void closeQuickRing() override;
  void highlightRingEntry(std::optional<int> index) override;
  RadialMenuState* quickRingState() override { return &road_.quickRing(); }
  void setPenTilt(float tilt, float orientation) override;
  void viewPan(float dx, float dy) override;
  void viewTwoFinger(QPointF a0, QPointF b0, QPointF a1, QPointF b1) override;
  void zoomAt(QPointF focus, double factor) override;
  void fitView() override;
  double viewZoom() const override;
  void centreSheet(QSizeF viewSize) override;
  void setFitArea(const QRectF& area) override { fitArea_ = area; }
  bool penOnly() const override;
  int canvasTileSize() const override;
  const QHash<QPoint, QImage>& canvasTileImages() const override { return images_.tiles().images(); }
  const QHash<QPoint, TileReductions>& canvasTileReductions() const override { return images_.tiles().reductions(); }
  const QImage* onionSkin() const override { return binding_.onionSkin(); }
  void paintLetteringItems(QPainter& painter, const QRectF& visible) const override;
  QList<LetteringMark> letteringMarks() const override;
  void paintLetteringOverlay(QPainter& painter) const override;
  QRectF letteringOverlayBounds() const override;
  std::optional<QPointF> hoverPosition() const override { return road_.hoverPosition(); }
  int hoveredHandle() const override { return road_.hoveredHandle(); }
  bool distortCorners() const override { return selection_.distortCorners(); }
  void watchCanvas(QObject* receiver, CanvasEditorWatch watch) override;

  // The pages panel and its page grid (editor_pages.cpp; see PagesEditor). The panel closes when
  // the studio is left for the album or home.
  const QList<PageInfo>& albumPages() const override { return binding_.pages(); }
  std::optional<OpenPagePlace> openPagePlace() const override;
  bool canOpenPages() const override { return bool(binding_.hooks().openPage); }
  void openAlbumPage(const PageInfo& page) override;
  bool canMovePages() const override { return bool(binding_.hooks().movePage); }
  void movePage(const PageInfo& page, int newIndex) override;
  PagePreviews& pagePreviews() override { return pagePreviews_; }
  const PageGridDrag& pageDrag() const override { return pageDrag_; }
  void setPagePress(std::optional<quint64> page, QPointF position) override;
  void clearPagePress() override;
  void startPageDrag(quint64 page, QPointF position, std::optional<int> dropIndex) override;
  void updatePageDrag(QPointF position, std::optional<int> dropIndex) override;
  std::optional<int> endPageDrag() override;
  void closePagesPanel();
  void setPagesView(PagesView view) override;
  QPointF pagesWindowOffset() const override { return windows_.layout().pagesPlace; }
  QSizeF pagesWindowSize() const override { return windows_.layout().pagesSize; }
  void movePagesWindow(QPointF delta, QSizeF area) override;
  void resizePagesWindow(QPointF delta) override;

 Q_SIGNALS:
  void changed();
  void canvasRevisionChanged(int revision);
  void overlayRevisionChanged(int revision);
  void viewRevisionChanged(int revision);
  void colourChanged(quint32 colour);

 private:
  // Undo (false) or redo (true) of one step of the drawing's history.
  void stepHistory(bool forward);
  // A move of the engine's view; a failure is journalled and answered false.
  bool moveView(const QString& name, const std::function<void()>& move);
  void fitSheet();
  // Reads the lettering items; a failure is journalled and the reread of the rest goes on.
  void refreshLetteringItems();
  // Forgets every lettering picture and reads the items afresh, the same way.
  void resetLetteringItems();
  void readSelection();
  void readRulerPoints();
  // A guide's engine call: a failure is journalled under "engine." and the name and shown.
  void runGuideCommand(const QString& name, const std::function<void()>& action);
  QCoro::Task<> finishBrushPush(QCoro::Task<void> push, quint64 number, DrawingSession session);
  // A picture that could not be used: journalled under "reference.image", told as status.
  void reportReferenceFailure(const std::exception_ptr& error);
  // The adjustment's values to the engine; a failure ends the adjustment.
  bool sendAdjustPreview();
  void queueAdjustFrame();
  void adjustFrame();

  DrawingSession session_;
  UiText texts_;
  EditorCallbacks callbacks_;
  LetteringController* lettering_ = nullptr;
  int canvasRevision_ = 0;
  int overlayRevision_ = 0;
  int viewRevision_ = 0;
  std::int64_t historyMark_ = 0;
  bool disposed_ = false;
  bool shiftHeld_ = false;
  std::optional<QRectF> fitArea_;  // of the canvas, free of the workspace's rails and panels
  CastSource castSource_;
  bool adjustSentThisFrame_ = false;  // a preview went to the engine since the last frame
  bool adjustWaiting_ = false;        // newer values wait for the next frame
  bool adjustFrameQueued_ = false;
  int adjustIdleFrames_ = 0;          // frames without new tiles since the last preview

  PanelBinding binding_;
  PagePreviews pagePreviews_{[this] { notify(); }};
  PageGridDrag pageDrag_;
  ToolState tools_;
  EngineMirror mirror_;
  SelectionState selection_;
  Guides guides_;
  WorkspaceWindows windows_;
  CanvasImages images_{*this};
  StatusLine status_{[this] { notify(); }};
  EngineFailures failures_;
  GestureRoad road_{*this};
  ToolPreviews previews_{ToolPreviews::engineRenderers(),
                         [this](const QString& tag, const std::exception_ptr& error) { reportEngineFailure(tag, error); }};
  LibrarySamples librarySamples_{LibrarySamples::engineRender(),
                                 [this](const QString& tag, const std::exception_ptr& error) { reportEngineFailure(tag, error); }};
};

// The engine's history counter as a signed number, clamped at the largest one.
std::int64_t historyCounterValue(quint64 counter);

// Asks whether to clear the whole drawing (the side menus close first) and clears it when the
// user confirms.
QCoro::Task<> confirmClearDrawing(EditorController& editor, DocumentDialogs& dialogs);

}  // namespace quvrel
