// The editor over the real engine library: what the editor shows is the engine's answer.
#include <gtest/gtest.h>

#include <QDir>

#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/document_controller.h"
#include "core/journal.h"
#include "core/project_creation.h"
#include "core_test_util.h"
#include "editor/autosave.h"
#include "editor/editor_controller.h"
#include "engine_editor_fixture.h"
#include "fake_engine_control.h"
#include "test_env.h"
#include "tools/layer_adjust_sheet.h"

namespace quvrel::test {
namespace {

class EditorOverEngine : public EngineEditorTest {
 protected:
  void SetUp() override {
    EngineEditorTest::SetUp();
    settle();
  }

  // Lets the brush push, the tile refresh and the thumbnails of the last edit finish.
  static void settle() { runEventsFor(int(EditorController::kThumbnailDelay.count()) + 150); }

  // A stroke across the sheet, from the sheet point `from` to `to`, through the canvas view.
  void drawStroke(QPointF from, QPointF to) {
    const DrawingSession sheet = editor->session();
    const QList<float> t = editor->viewState()->transform;
    ASSERT_GE(t.size(), 6);
    auto canvas = [&](QPointF p) { return QPointF(t[0] * p.x() + t[2] * p.y() + t[4], t[1] * p.x() + t[3] * p.y() + t[5]); };
    const QPointF a = canvas(from);
    ASSERT_TRUE(engineBeginStroke(sheet, a.x(), a.y(), 1.0));
    for (int i = 1; i <= 16; ++i) {
      const QPointF c = canvas(from + (to - from) * (i / 16.0));
      engineStrokeTo(sheet, c.x(), c.y(), 1.0);
    }
    engineStopStroke(sheet);
    editor->syncAfterEngineEdit();
  }

  QList<JournalEntry> entries() {
    journal->waitForPendingWrites();
    return journal->readEntries().result();
  }
  int entriesContaining(const QString& text) {
    int n = 0;
    for (const JournalEntry& e : entries()) n += e.body.contains(text) ? 1 : 0;
    return n;
  }
};

TEST_F(EditorOverEngine, StartsOnTheBlankA4SheetWithTheDefaultBrush) {
  EXPECT_EQ(editor->canvasSize(), QSize(2480, 3508));
  EXPECT_EQ(editor->currentTool(), QStringLiteral("pinceau"));
  EXPECT_EQ(editor->colour(), 0xFF1A1612u);
  ASSERT_EQ(editor->recentColours().size(), 14);
  EXPECT_EQ(editor->recentColours().first(), editor->colour());

  QStringList names;
  for (const LayerInfo& layer : editor->layers()) names << layer.name;
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Couleurs"), QStringLiteral("Crayonné"), QStringLiteral("Encrage"),
                                QStringLiteral("Trames")}));
  ASSERT_TRUE(editor->currentLayer());
  EXPECT_EQ(editor->currentLayer()->name, QStringLiteral("Crayonné"));

  // Every brush of the engine has its settings; the cursor is the engine's for "pinceau".
  for (const QString& id : engineBrushIds()) EXPECT_TRUE(editor->brushSettings().contains(id)) << id.toStdString();
  EXPECT_GT(editor->brushCursorSize(), 0.0);
  EXPECT_EQ(editor->brushCursorSize(), engineBrushCursorSize(editor->session()));
  EXPECT_FALSE(editor->hasUnsavedChanges());

  // The layers have their thumbnails, 96 pixels on the longest side.
  EXPECT_EQ(editor->layerThumbnails().size(), editor->layers().size());
  for (const QImage& image : editor->layerThumbnails()) EXPECT_EQ(std::max(image.width(), image.height()), 96);
}

TEST_F(EditorOverEngine, AStrokeReachesTheCanvasTilesAndMarksTheDrawingUnsaved) {
  editor->setCanvasViewport(QSizeF(1000, 800));
  const int revision = editor->canvasRevision();
  drawStroke({1000, 1500}, {1400, 1700});
  ASSERT_TRUE(processEventsUntil([&] { return !editor->tiles().images().isEmpty(); }));
  EXPECT_GT(editor->canvasRevision(), revision);
  const int side = int(engineTileSize(editor->session()));
  for (const QImage& image : editor->tiles().images()) EXPECT_EQ(image.size(), QSize(side, side));
  // Only the tiles the stroke crossed were fetched.
  EXPECT_LT(editor->tiles().images().size(), 8);

  EXPECT_TRUE(editor->hasUnsavedChanges());
  editor->markSaved();
  EXPECT_FALSE(editor->hasUnsavedChanges());
}

TEST_F(EditorOverEngine, ALockedLayerRefusesAndTheStatusSaysSo) {
  LayerInfo locked = *editor->currentLayer();
  locked.locked = true;
  engineSelectLayer(editor->session(), locked);
  editor->reloadEngineState();
  const qint32 id = qint32(locked.id);
  editor->runEngineCommand(QStringLiteral("clearLayer"), [&] { engineClearLayer(editor->session(), id); });
  EXPECT_EQ(editor->status(), QStringLiteral("Calque verrouillé"));
  bool warned = false;
  for (const JournalEntry& e : entries())
    warned |= e.tag == QLatin1String("engine.clearLayer") && e.level == QLatin1String("WARN");
  EXPECT_TRUE(warned);

  // Clearing the whole drawing leaves the locked layer and clears the others.
  editor->showStatus(QString());
  editor->clearAllLayers();
  EXPECT_EQ(editor->status(), QStringLiteral("Calque verrouillé"));
}

TEST_F(EditorOverEngine, CallsTheEngineDoesNotOfferAreReportedOnceAndChangeNothing) {
  const QList<LayerInfo> layers = editor->layers();
  // The lettering tools ask for fonts the engine cannot list yet: the tool is chosen all the same.
  editor->selectTool(QStringLiteral("bulle"));
  settle();
  editor->selectTool(QStringLiteral("texte"));
  settle();
  EXPECT_EQ(editor->currentTool(), QStringLiteral("texte"));
  EXPECT_EQ(entriesContaining(QStringLiteral("not implemented: engineFontList")), 1);
  EXPECT_EQ(editor->layers().size(), layers.size());
}

// A stroke is an edit: the engine keeps the adjustment being tried first, and the editor knows
// it, so the next slider change starts a new adjustment instead of failing.
TEST_F(EditorOverEngine, AStrokeKeepsTheAdjustmentBeingTriedAndTheNextChangeStartsAnew) {
  drawStroke({300, 300}, {900, 900});
  settle();
  LayerAdjustments value = neutralLayerAdjustments();
  value.invert = true;
  editor->previewAdjust(value);
  ASSERT_TRUE(editor->pendingAdjustments());
  const std::int64_t before = editor->historyPosition();
  const QList<float> v = editor->viewState()->transform;
  auto canvas = [&](QPointF p) { return QPointF(v[0] * p.x() + v[2] * p.y() + v[4], v[1] * p.x() + v[3] * p.y() + v[5]); };
  ASSERT_TRUE(editor->startGesture(canvas({300, 900}), 1));
  editor->updateGesture(canvas({600, 600}), 1);
  editor->updateGesture(canvas({900, 300}), 1);
  editor->completeGesture();
  settle();
  EXPECT_FALSE(editor->pendingAdjustments());
  EXPECT_GE(editor->historyPosition(), before + 2) << "the adjustment and the stroke, one step each";
  value.hue = 30;
  editor->previewAdjust(value);
  EXPECT_TRUE(editor->pendingAdjustments());
  EXPECT_EQ(entriesContaining(QStringLiteral("no adjustment under way")), 0);
  editor->cancelLayerAdjust();
}

// A selection taken, scaled and distorted by its handles, flipped from the bar and placed with
// "done": the engine floats the piece until then and places it as one step.
TEST_F(EditorOverEngine, ASelectionIsTakenTransformedAndPlacedThroughTheEditor) {
  drawStroke({300, 300}, {900, 900});
  settle();
  const std::int64_t drawn = editor->historyPosition();
  const QList<float> v = editor->viewState()->transform;
  auto canvas = [&](QPointF p) { return QPointF(v[0] * p.x() + v[2] * p.y() + v[4], v[1] * p.x() + v[3] * p.y() + v[5]); };
  editor->selectTool(QStringLiteral("selRect"));
  const QPointF a = canvas({200, 200}), b = canvas({1000, 1000});
  ASSERT_TRUE(editor->startGesture(a, 1));
  editor->updateGesture((a + b) / 2, 1);
  editor->updateGesture(b, 1);
  editor->completeGesture();
  ASSERT_TRUE(editor->selectionOutline());
  ASSERT_TRUE(editor->selectionCompanion());
  EXPECT_FALSE(editor->isTransformAltered());

  // The bottom right corner dragged outward scales the selection; the drawing is untouched.
  const QList<float> box = editor->selectionCompanion()->points;
  const QPointF corner(box[4], box[5]);
  ASSERT_TRUE(editor->startGesture(corner, 1));
  editor->updateGesture(corner + QPointF(40, 20), 1);
  editor->completeGesture();
  EXPECT_TRUE(editor->isTransformAltered());
  EXPECT_GT(editor->selection().transform().scaleX, 1.0f);
  EXPECT_TRUE(editor->selectionOutline()->flag2) << "the piece floats";
  EXPECT_EQ(editor->historyPosition(), drawn);

  // With distortion on, a corner moves alone.
  editor->toggleDistort();
  const QList<float> scaled = editor->selectionCompanion()->points;
  const QPointF topLeft(scaled[0], scaled[1]);
  ASSERT_TRUE(editor->startGesture(topLeft, 1));
  editor->updateGesture(topLeft + QPointF(-30, -10), 1);
  editor->completeGesture();
  const QList<float> distorted = editor->selectionCompanion()->points;
  EXPECT_NEAR(distorted[0], topLeft.x() - 30, 0.5);
  EXPECT_NEAR(distorted[2], scaled[2], 0.5) << "the next corner stays";
  editor->flipSelection(true);
  EXPECT_TRUE(editor->selection().transform().flipH);

  editor->dropSelection();
  settle();
  EXPECT_FALSE(editor->selectionOutline());
  EXPECT_NE(editor->historyPosition(), drawn) << "placed for good";
  editor->undo();
  EXPECT_EQ(editor->historyPosition(), drawn) << "in one step";
}

TEST_F(EditorOverEngine, AttachingADrawingStartsItsCanvasAfresh) {
  drawStroke({100, 100}, {600, 600});
  ASSERT_TRUE(processEventsUntil([&] { return !editor->tiles().images().isEmpty(); }));

  DrawingSession small = engineNewSheet(640, 480, QStringLiteral("Couleurs"));
  DrawingSession previous = editor->attachSession(small);
  EXPECT_TRUE(editor->tiles().images().isEmpty());
  EXPECT_EQ(editor->canvasSize(), QSize(640, 480));
  EXPECT_FALSE(editor->hasUnsavedChanges());
  // The whole new drawing is fetched once: 3 by 2 tiles of the engine's size, each with nothing on
  // it yet, so the paper shows through.
  ASSERT_TRUE(processEventsUntil([&] { return editor->tiles().versionCount() == 6; }));
  EXPECT_TRUE(editor->tiles().images().isEmpty());
  settle();
  EXPECT_EQ(editor->layerThumbnails().size(), 1);

  // The drawing handed back is the start-up sheet, still usable by its new owner.
  EXPECT_EQ(engineCanvasWidth(previous), 2480u);
  previous.dispose();
}

TEST_F(EditorOverEngine, TheDocumentControllerSavesTheOpenPanelThroughTheEditor) {
  const QString dir = freshDir(QStringLiteral("projects"));
  DocumentController document;
  document.setRecentFile(QDir(dir).filePath(QStringLiteral("recent.json")));
  document.setTexts(UiText());
  document.setEditor(editor.get());
  NewDrawingRequest request;
  request.title = QStringLiteral("Renard");
  request.folder = dir;
  request.dpi = 72;
  ASSERT_TRUE(awaitTask(document.setProject(awaitTask(createNewDrawing(request)))));
  ASSERT_TRUE(document.currentPanel());
  EXPECT_EQ(editor->title(), QStringLiteral("Renard"));
  ASSERT_TRUE(editor->place());
  settle();
  editor->setCanvasViewport(QSizeF(1000, 800));

  drawStroke({50, 50}, {200, 120});
  EXPECT_TRUE(editor->hasUnsavedChanges());
  Autosave autosave(*editor, documentAutosaveHooks(document));
  autosave.tick();
  ASSERT_TRUE(processEventsUntil([&] { return !editor->hasUnsavedChanges(); }));
  EXPECT_EQ(editor->status(), UiText().text(QStringLiteral("sheet_saved")));

  // Closing gives the editor its free sheet back.
  awaitTask(document.closeProject());
  EXPECT_EQ(editor->canvasSize(), QSize(2480, 3508));
  EXPECT_FALSE(editor->place());
  EXPECT_FALSE(editor->title());
}

}  // namespace
}  // namespace quvrel::test
