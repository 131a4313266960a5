#include <gtest/gtest.h>

#include "bridge/engine_function_ids.h"
#include "core_test_util.h"
#include "editor_fixture.h"

namespace quvrel::test {
namespace {

using namespace std::chrono_literals;

Tile tile(int x, int y) {
  Tile t;
  t.x = x;
  t.y = y;
  t.pixels = QByteArray(64 * 64 * 4, char(0x40));
  return t;
}

class EditorRefresh : public EditorTest {};

TEST_F(EditorRefresh, ManyEditsInOneFrameFetchTheTilesOnce) {
  auto editor = settledEditor();
  for (int i = 0; i < 5; ++i) editor->syncAfterEngineEdit();
  EXPECT_EQ(countCalls(functionId::engineDirtyTiles), 0);
  EXPECT_EQ(timers.waitingFrames(), 1);
  timers.runFrame();
  EXPECT_EQ(countCalls(functionId::engineDirtyTiles), 1);
  EXPECT_FALSE(editor->refreshScheduled());
  // The next edit asks again.
  editor->syncAfterEngineEdit();
  timers.runFrame();
  EXPECT_EQ(countCalls(functionId::engineDirtyTiles), 2);
}

TEST_F(EditorRefresh, DirtyTilesBecomeImagesAndRaiseTheCanvasRevision) {
  auto editor = settledEditor();
  fake().pushReplyFor(functionId::engineDirtyTiles, tilesReply({tile(0, 0), tile(3, 1)}));
  const int before = editor->canvasRevision();
  editor->scheduleRefresh();
  timers.runFrame();
  ASSERT_TRUE(processEventsUntil([&] { return editor->tiles().images().size() == 2; }));
  EXPECT_EQ(editor->canvasRevision(), before + 2);
  EXPECT_EQ(editor->tiles().image(QPoint(3, 1)).size(), QSize(64, 64));
}

// The engine hands the tiles out a bounded batch at a time: one fetch a frame, so the UI thread
// never waits for a whole sheet, until a batch comes empty.
TEST_F(EditorRefresh, TilesComeBatchAfterBatchFrameAfterFrameUntilOneIsEmpty) {
  auto editor = settledEditor();
  fake().pushReplyFor(functionId::engineDirtyTiles, tilesReply({tile(0, 0), tile(1, 0)}));
  fake().pushReplyFor(functionId::engineDirtyTiles, tilesReply({tile(2, 0)}));
  const int before = countCalls(functionId::engineDirtyTiles);
  editor->scheduleRefresh();
  const struct {
    const char* name;
    int calls;
    bool scheduled;
  } frames[] = {
      {"the first batch", 1, true},
      {"the second", 2, true},
      {"an empty one ends it", 3, false},
      {"nothing more is asked", 3, false},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    timers.runFrame();
    EXPECT_EQ(countCalls(functionId::engineDirtyTiles) - before, f.calls);
    EXPECT_EQ(editor->refreshScheduled(), f.scheduled);
  }
  ASSERT_TRUE(processEventsUntil([&] { return editor->tiles().images().size() == 3; }));
}

// A tile with nothing on it comes without pixels: its image goes at once, and a decode of older
// pixels still under way for it does not bring them back.
TEST_F(EditorRefresh, ATileWithoutPixelsClearsItsImage) {
  auto editor = settledEditor();
  fake().pushReplyFor(functionId::engineDirtyTiles, tilesReply({tile(0, 0), tile(1, 0)}));
  editor->scheduleRefresh();
  timers.runFrame();
  ASSERT_TRUE(processEventsUntil([&] { return editor->tiles().images().size() == 2; }));

  fake().pushReplyFor(functionId::engineDirtyTiles, tilesReply({tile(2, 0)}));
  fake().pushReplyFor(functionId::engineDirtyTiles, tilesReply({Tile{0, 0, {}}, Tile{2, 0, {}}}));
  const int before = editor->canvasRevision();
  timers.runFrame();  // (2, 0) is being decoded
  timers.runFrame();  // and is wiped before its decode ends, as (0, 0) is
  EXPECT_GT(editor->canvasRevision(), before);
  EXPECT_FALSE(editor->tiles().images().contains(QPoint(0, 0)));
  // The late decode of (2, 0) lands and is refused.
  QDeadlineTimer spin(300);
  while (!spin.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(editor->tiles().images().keys(), QList<QPoint>{QPoint(1, 0)});
}

// A view that moved shows other tiles: those waiting there are fetched after the next frame.
TEST_F(EditorRefresh, AViewThatMovedFetchesTheTilesItNowShows) {
  auto editor = settledEditor();
  ViewState zoomed;
  zoomed.scale = 4;
  zoomed.transform = {4, 0, 0, 4, -100, -100};
  fake().setStandingReply(functionId::engineViewState, okReply([&](bridge::WireWriter& w) { zoomed.encode(w); }));
  editor->refreshView();
  EXPECT_TRUE(editor->refreshScheduled());
  timers.runFrame();
  EXPECT_FALSE(editor->refreshScheduled());
  editor->refreshView();  // the same view again
  EXPECT_FALSE(editor->refreshScheduled());
}

TEST_F(EditorRefresh, ShrinkingTheSheetDropsTheTilesOutsideTheNewGrid) {
  auto editor = settledEditor();
  QList<Tile> all;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) all.append(tile(x, y));
  fake().pushReplyFor(functionId::engineDirtyTiles, tilesReply(all));
  editor->scheduleRefresh();
  timers.runFrame();
  ASSERT_TRUE(processEventsUntil([&] { return editor->tiles().images().size() == 16; }));

  fake().setStandingReply(functionId::engineCanvasWidth, uint32Reply(128));  // 2 columns
  fake().setStandingReply(functionId::engineCanvasHeight, uint32Reply(160));   // 3 rows
  const int before = editor->canvasRevision();
  editor->reloadEngineState();
  EXPECT_EQ(editor->canvasRevision(), before + 1);
  EXPECT_EQ(editor->canvasSize(), QSize(128, 160));
  QList<QPoint> kept = editor->tiles().images().keys();
  std::sort(kept.begin(), kept.end(), [](QPoint a, QPoint b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); });
  EXPECT_EQ(kept, (QList<QPoint>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(editor->tiles().versionCount(), 6);
  // The same size again changes nothing.
  editor->reloadEngineState();
  EXPECT_EQ(editor->canvasRevision(), before + 1);
}

TEST_F(EditorRefresh, TwoEditsAHundredMillisecondsApartRefreshTheThumbnailsOnce) {
  auto editor = settledEditor();
  editor->syncAfterEngineEdit();
  timers.advance(100ms);
  editor->syncAfterEngineEdit();
  timers.advance(179ms);
  EXPECT_EQ(countCalls(functionId::engineLayerThumbnail), 0);
  timers.advance(1ms);
  EXPECT_EQ(countCalls(functionId::engineLayerThumbnail), 1);
  processEventsUntil([&] { return timers.waitingFrames() > 0 || countCalls(functionId::engineLayerThumbnail) > 1; });
  timers.advance(2s);
  EXPECT_EQ(countCalls(functionId::engineLayerThumbnail), 1);
}

TEST_F(EditorRefresh, ThumbnailsFollowTheChangedLayers) {
  layersOnStart = {layer(1), layer(2, false, true), layer(3)};
  auto editor = settledEditor();
  EXPECT_EQ(editor->maskThumbnails().keys(), QList<qint64>{2});

  // A set of changed layers refreshes only those.
  editor->reloadEngineState(QSet<qint64>{2});
  timers.advance(EditorController::kThumbnailDelay);
  processEventsUntil([&] { return countCalls(functionId::engineMaskThumbnail) == 1; });
  EXPECT_EQ(countCalls(functionId::engineLayerThumbnail), 1);
  EXPECT_EQ(countCalls(functionId::engineMaskThumbnail), 1);
  processEventsUntil([&] { return editor->changedLayers() && editor->changedLayers()->isEmpty() && timers.waitingFrames() > 0; });
  timers.runFrame();
  clearCalls();

  // A reload of all layers after one with a set still refreshes all.
  editor->reloadEngineState(QSet<qint64>{3});
  editor->reloadEngineState();
  EXPECT_FALSE(editor->changedLayers());
  timers.advance(EditorController::kThumbnailDelay);
  processEventsUntil([&] { return countCalls(functionId::engineLayerThumbnail) == 3; });
  EXPECT_EQ(countCalls(functionId::engineLayerThumbnail), 3);
  processEventsUntil([&] {
    return countCalls(functionId::engineMaskThumbnail) == 1 && editor->changedLayers() && timers.waitingFrames() > 0;
  });
  timers.runFrame();
  clearCalls();

  // A layer the engine no longer lists loses both its thumbnails at the end of the next refresh;
  // an empty set creates no new thumbnail for the layers that keep theirs.
  fake().setStandingReply(functionId::engineLayerList, layersReply({layer(1), layer(3)}));
  editor->reloadEngineState(QSet<qint64>{});
  EXPECT_TRUE(editor->layerThumbnails().contains(2));
  timers.advance(EditorController::kThumbnailDelay);
  ASSERT_TRUE(processEventsUntil([&] { return !editor->layerThumbnails().contains(2); }));
  EXPECT_TRUE(editor->maskThumbnails().isEmpty());
  EXPECT_EQ(countCalls(functionId::engineLayerThumbnail), 0);
  EXPECT_EQ(timers.runFrame(), 1);  // the dropped images go after the frame
}

TEST_F(EditorRefresh, AFailingThumbnailIsReportedAndTheOtherLayersGoOn) {
  layersOnStart = {layer(1), layer(2)};
  fake().pushReplyFor(functionId::engineLayerThumbnail, errorReply(QStringLiteral("layer is locked")));
  auto editor = makeEditor();
  timers.advance(EditorController::kThumbnailDelay);
  ASSERT_TRUE(processEventsUntil([&] { return editor->layerThumbnails().contains(2); }));
  EXPECT_FALSE(editor->layerThumbnails().contains(1));
  bool journalled = false;
  for (const JournalEntry& e : journalEntries())
    journalled |= e.tag == QLatin1String("engine.layerThumbnail") && e.level == QLatin1String("WARN");
  EXPECT_TRUE(journalled);
}

TEST_F(EditorRefresh, APerspectiveRulerKeepsWholePairsOfValues) {
  auto editor = settledEditor();
  fake().setStandingReply(functionId::engineVanishingPoints, okReply([](bridge::WireWriter& w) {
                            w.putFloat32List(QList<double>{1, 2, 3, 4, 5});
                          }));
  editor->guides().setRulerKind(QStringLiteral("perspective"));
  editor->refreshRuler();
  EXPECT_EQ(editor->vanishingPoints(), (QList<QPointF>{{1, 2}, {3, 4}}));
}

}  // namespace
}  // namespace quvrel::test
