/*
 * Checks the editor's state from construction through colour and fill changes to a change of
 * drawing or place, using the scripted engine of EditorTest. Tests of the first state use
 * makeEditor and see the start-up calls, while most others use settledEditor, whose log starts
 * empty, so their counts cover only their own actions. Engine effects are checked through the
 * recorded calls and the records decoded from them. Timers move only when a test advances them,
 * and asynchronous answers need the event loop to run. The last test covers the history counter
 * conversion and needs no editor.
 */
#include <gtest/gtest.h>

#include <limits>

#include "base/errors.h"
#include "bridge/engine_function_ids.h"
#include "core_test_util.h"
#include "editor_fixture.h"

namespace quvrel::test {
namespace {

class EditorLifecycle : public EditorTest {};

// Uses makeEditor rather than settledEditor because the calls made during construction are part of
// what is checked.
TEST_F(EditorLifecycle, StartsWithTheDefaultToolColourAndSettings) {
  auto editor = makeEditor();
  EXPECT_EQ(editor->currentTool(), QStringLiteral("pinceau"));
  EXPECT_EQ(editor->lastBrush(), QStringLiteral("pinceau"));
  EXPECT_EQ(editor->colour(), 0xFF1A1612u);
  EXPECT_FALSE(editor->previousColour());
  ASSERT_EQ(editor->recentColours().size(), 14);
  EXPECT_EQ(editor->recentColours().first(), editor->colour());
  EXPECT_EQ(editor->recentColours().last(), 0xFFD9B27Cu);
  EXPECT_EQ(editor->fill(), FillOptions{});
  EXPECT_EQ(editor->fill().tolerance, 32.0);
  EXPECT_EQ(editor->shapes().lineCount, 80);
  EXPECT_EQ(editor->openPanel(), Panel::none);
  EXPECT_EQ(editor->pagesView(), PagesView::window);
  EXPECT_EQ(editor->canvasSize(), QSize(256, 256));
  EXPECT_FALSE(editor->status());
  EXPECT_FALSE(editor->hasUnsavedChanges());

  // Every brush's defaults were asked for; the first push is "pinceau" in the current colour,
  // and the cursor is what the engine answers once it has the brush.
  EXPECT_EQ(countCalls(functionId::engineBrushSettings), brushIds().size());
  ASSERT_EQ(countCalls(functionId::engineSetBrush), 1);
  // Size 10 is the first scripted size, which shows that "pinceau" received its own settings; the
  // colour comes from the editor, not from the black in the scripted record.
  const BrushSettings pushed = sentRecord<BrushSettings>(callsOf(functionId::engineSetBrush).first());
  EXPECT_EQ(pushed.brush, QStringLiteral("pinceau"));
  EXPECT_EQ(pushed.size, 10.0);
  EXPECT_EQ(pushed.colour, qint32(0xFF1A1612));
  // The cursor stays at zero until the brush push is answered. Only after that reply does the
  // editor pick up the scripted 12.5.
  EXPECT_EQ(editor->brushCursorSize(), 0.0);
  ASSERT_TRUE(answerAsync(functionId::engineSetBrush, okReply()));
  ASSERT_TRUE(processEventsUntil([&] { return editor->brushCursorSize() == 12.5; }));

  // The hand settings come from the preferences, in the engine's order.
  const HandSettings hand = sentRecord<HandSettings>(callsOf(functionId::engineSetHand).first());
  EXPECT_EQ(hand, (HandSettings{0.0, 1.0, 1.0, 0.0, 0.0}));
}

// Two brushes are listed but the second settings reply is a bare false, so the constructor throws
// StateError instead of leaving a brush without settings.
TEST_F(EditorLifecycle, ABrushWithoutDefaultsFailsTheSetUp) {
  fake().setStandingReply(functionId::engineBrushIds,
                          textListReply({QStringLiteral("pinceau"), QStringLiteral("fantome")}));
  fake().pushReplyFor(functionId::engineBrushSettings, okReply([](bridge::WireWriter& w) {
                        w.putBool(true);
                        brush(QStringLiteral("pinceau"), 3).encode(w);
                      }));
  fake().pushReplyFor(functionId::engineBrushSettings, okReply([](bridge::WireWriter& w) { w.putBool(false); }));
  auto session = DrawingSession::adopt(0x5e55, 0, fake().library());
  EXPECT_THROW(EditorController(session, UiText()), StateError);
}

TEST_F(EditorLifecycle, OnlyScreentoneChangesEmptyTheScreentonePreviews) {
  auto editor = settledEditor();
  struct Case {
    const char* name;
    std::function<void(FillOptions&)> change;
    bool empties;
  } cases[] = {
      {"tolerance", [](FillOptions& f) { f.tolerance = 50; }, false},
      {"gap", [](FillOptions& f) { f.gap = 8; }, false},
      {"scale", [](FillOptions& f) { f.toneScale = 2; }, true},
      {"weight", [](FillOptions& f) { f.toneWeight = 0.2; }, true},
      {"angle", [](FillOptions& f) { f.toneAngle = 45; }, true},
      {"pattern", [](FillOptions& f) { f.screentone = QStringLiteral("points"); }, true},
  };
  // The changes accumulate, since each case starts from the current fill and alters one field. A
  // preview is put in again every time because the case before may have emptied them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor->putScreentonePreview(QStringLiteral("k"), QImage(2, 2, QImage::Format_ARGB32));
    FillOptions options = editor->fill();
    c.change(options);
    editor->setFill(options);
    EXPECT_EQ(editor->screentonePreviews().isEmpty(), c.empties);
  }
}

TEST_F(EditorLifecycle, AColourChangeKeepsThePreviousOneAndGoesToTheEngine) {
  auto editor = settledEditor();
  editor->setColour(0xFFB5483A);
  EXPECT_EQ(editor->previousColour(), std::optional<quint32>(0xFF1A1612));
  ASSERT_EQ(countCalls(functionId::engineSetBrush), 1);
  EXPECT_EQ(sentRecord<BrushSettings>(callsOf(functionId::engineSetBrush).first()).colour, qint32(0xFFB5483A));
  // Setting the same colour again sends nothing, so the count stays at one.
  editor->setColour(0xFFB5483A);
  EXPECT_EQ(countCalls(functionId::engineSetBrush), 1);
}

TEST_F(EditorLifecycle, OnlyARememberedColourMovesThePreviousAndRecentColours) {
  auto editor = settledEditor();
  const QList<quint32> start = editor->recentColours();
  ASSERT_EQ(start.size(), 14);
  ASSERT_EQ(start.first(), editor->colour());

  // A drag's colours pass without being remembered, but each goes to the engine.
  editor->setColour(0xFF203040, false);
  // The alpha 0x80 is replaced by 0xFF before the colour is stored.
  editor->setColour(0x80203041, false);
  EXPECT_EQ(editor->colour(), 0xFF203041U) << "made opaque";
  EXPECT_EQ(editor->recentColours(), start);
  EXPECT_EQ(editor->previousColour(), std::nullopt);
  EXPECT_EQ(countCalls(functionId::engineSetBrush), 2);
  // Its end remembers the final colour once; the previous colour is the one the drag started from.
  editor->setColour(0xFF203041);
  EXPECT_EQ(editor->recentColours().first(), 0xFF203041U);
  // The new colour takes the front, the first thirteen old ones move down a place and the
  // fourteenth falls off.
  EXPECT_EQ(editor->recentColours().mid(1), start.mid(0, 13));
  EXPECT_EQ(editor->previousColour(), std::optional<quint32>(start.first()));

  // A colour already in the list moves to the front; the same colour again keeps the previous one.
  const quint32 white = 0xFFFFFFFF;
  // White has to be in the list already, otherwise the steps below would test an insertion and not
  // a move to the front.
  ASSERT_TRUE(editor->recentColours().contains(white));
  editor->setColour(white);
  editor->setColour(white);
  EXPECT_EQ(editor->recentColours().first(), white);
  EXPECT_EQ(editor->recentColours().count(white), 1);
  EXPECT_EQ(editor->previousColour(), std::optional<quint32>(0xFF203041));
  // A drag that comes back to where it started changes no previous colour.
  editor->setColour(0xFF00FF00, false);
  editor->setColour(white, false);
  // The colour being remembered equals the last remembered one, so the passing green leaves no
  // trace in the previous colour.
  editor->setColour(white);
  EXPECT_EQ(editor->previousColour(), std::optional<quint32>(0xFF203041));

  // Fifteen new colours leave the fourteen newest.
  for (quint32 i = 1; i <= 15; ++i) editor->setColour(0xFF000000u + i);
  ASSERT_EQ(editor->recentColours().size(), 14);
  EXPECT_EQ(editor->recentColours().first(), 0xFF00000FU);
  EXPECT_EQ(editor->recentColours().last(), 0xFF000002U);
}

TEST_F(EditorLifecycle, AttachingADrawingResetsTheCanvasAndBringsTheEngineInLine) {
  auto editor = settledEditor();
  editor->setCanvasViewport(QSizeF(800, 600));
  // One tile of 64 by 64 pixels at four bytes each, queued once; later requests get the standing
  // empty list again.
  fake().pushReplyFor(functionId::engineDirtyTiles, tilesReply({Tile{0, 0, QByteArray(64 * 64 * 4, char(1))}}));
  editor->scheduleRefresh();
  timers.runFrame();
  ASSERT_TRUE(processEventsUntil([&] { return !editor->tiles().images().isEmpty(); }));
  ASSERT_FALSE(editor->layerThumbnails().isEmpty());
  // The counter now reads 9 while the saved position is still 0, which is what makes the drawing
  // count as unsaved.
  fake().setStandingReply(functionId::engineHistoryState, okReply([](bridge::WireWriter& w) { w.putUint64(9); }));
  EXPECT_TRUE(editor->hasUnsavedChanges());

  clearCalls();
  // Only the width changes, so a size of 128 by 256 proves that the editor asked again rather than
  // keeping the old 256.
  fake().setStandingReply(functionId::engineCanvasWidth, uint32Reply(128));
  // The editor gives back the session it held, and the address tells the two apart.
  DrawingSession previous = editor->attachSession(DrawingSession::adopt(0x5e56, 0, fake().library()));
  EXPECT_EQ(previous.address(), 0x5e55u);
  EXPECT_EQ(editor->session().address(), 0x5e56u);
  EXPECT_TRUE(editor->tiles().images().isEmpty());
  EXPECT_TRUE(editor->layerThumbnails().isEmpty());
  EXPECT_FALSE(editor->selectionOutline());
  EXPECT_EQ(editor->rulerKind(), QStringLiteral("aucune"));
  EXPECT_EQ(editor->canvasSize(), QSize(128, 256));
  // The engine still answers 9, so this holds only because attaching took the new drawing's own
  // position as the saved one.
  EXPECT_FALSE(editor->hasUnsavedChanges());

  // Brush, hand, symmetry and the known viewport go to the new drawing before it is marked
  // saved and every tile is asked for.
  const QList<int> ids = callIds();
  // Presence is checked first because indexOf gives -1 for a missing id, which would let the order
  // comparisons below pass wrongly.
  for (int id : {functionId::engineSetBrush, functionId::engineSetHand, functionId::engineSetSymmetry,
                 functionId::engineSetViewportSize, functionId::engineFitView, functionId::engineMarkAllTilesDirty,
                 functionId::engineHistoryState})
    EXPECT_TRUE(ids.contains(id)) << id;
  EXPECT_LT(ids.indexOf(functionId::engineSetViewportSize), ids.indexOf(functionId::engineFitView));
  EXPECT_LT(ids.indexOf(functionId::engineMarkAllTilesDirty), ids.indexOf(functionId::engineHistoryState));
  // The refresh is still waiting because no frame has run on the manual clock.
  EXPECT_TRUE(editor->refreshScheduled());
}

TEST_F(EditorLifecycle, ThePlaceAndItsImagesGoWhenReplaced) {
  auto editor = settledEditor();
  int notified = 0;
  QObject::connect(editor.get(), &EditorController::changed, [&] { ++notified; });
  EditPlace place;
  place.panelId = 8;
  place.imageCache.insert(8, QImage(2, 2, QImage::Format_ARGB32));
  place.imageCache.insert(9, QImage(2, 2, QImage::Format_ARGB32));
  place.backdrop = QImage(2, 2, QImage::Format_ARGB32);
  editor->setPlace(place);
  ASSERT_TRUE(editor->place());
  EXPECT_TRUE(editor->backdropShown());
  // Dropping one panel's image leaves the other cached image and the place itself.
  editor->dropPanelImage(8);
  EXPECT_EQ(editor->place()->imageCache.keys(), QList<quint64>{9});

  const int revision = editor->canvasRevision();
  editor->setPlace(std::nullopt);
  EXPECT_FALSE(editor->place());
  EXPECT_FALSE(editor->backdropShown());
  // Clearing the place raises the canvas revision by exactly one.
  EXPECT_EQ(editor->canvasRevision(), revision + 1);
  // One notification for each of the two setPlace calls; dropPanelImage adds none.
  EXPECT_EQ(notified, 2);
}

// The engine counts in unsigned 64 bits and the editor in signed. From top + 1 upward a plain cast
// would turn negative, so those values are held at the maximum; top itself passes unchanged.
TEST(HistoryCounter, ReadsAsASignedNumberClampedAtTheTop) {
  constexpr auto top = std::numeric_limits<std::int64_t>::max();
  struct Case {
    quint64 counter;
    std::int64_t expected;
  } cases[] = {{0, 0}, {41, 41}, {quint64(top), top}, {quint64(top) + 1, top}, {std::numeric_limits<quint64>::max(), top}};
  for (const Case& c : cases) EXPECT_EQ(historyCounterValue(c.counter), c.expected) << c.counter;
}

}  // namespace
}  // namespace quvrel::test
