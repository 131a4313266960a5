// Drawing on a sheet through the bridge: layers, a stroke, the tiles the canvas fetches, undo
// and redo, and the refusals the application classifies.
#include "real_engine.h"

namespace quvrel::test {
namespace {

using DrawingThroughTheBridge = RealEngine;

TEST_F(DrawingThroughTheBridge, AStrokeShowsInItsTilesAndUndoTakesItBack) {
  const DrawingSession sheet = api().engineNewSheet(600, 400, QStringLiteral("Couleurs"));
  EXPECT_EQ(api().engineCanvasWidth(sheet), 600u);
  EXPECT_EQ(api().engineCanvasHeight(sheet), 400u);
  const int size = int(api().engineTileSize(sheet));
  ASSERT_GT(size, 0);
  api().engineSetViewportSize(sheet, 800, 600);
  api().engineFitView(sheet);

  const quint32 ink = api().engineAddLayer(sheet, QStringLiteral("Encrage"));
  const QList<LayerInfo> layers = api().engineLayerList(sheet);
  ASSERT_EQ(layers.size(), 2);
  EXPECT_EQ(layers[1].name, QStringLiteral("Encrage"));
  EXPECT_EQ(api().engineCurrentLayerId(sheet), ink);
  api().engineFinishDefaultLayers(sheet);
  EXPECT_FALSE(api().engineCanUndo(sheet)) << "the default layers are no step to undo";
  takeTiles(sheet);

  useBrush(sheet, QStringLiteral("stylo"), 8);
  EXPECT_GT(api().engineBrushCursorSize(sheet), 0.0);
  drawLine(sheet, {60, 100}, {size + 100.0, 100});
  const TileMap drawn = takeTiles(sheet);
  // Exactly the tiles the line crosses come to the canvas, each full-size.
  EXPECT_EQ(drawn.keys(), (QList<QPair<int, int>>{{0, 0}, {1, 0}}));
  for (const QByteArray& px : drawn) EXPECT_EQ(px.size(), size * size * 4);
  EXPECT_GT(alphaAt(drawn, size, size - 10, 100), 200);
  EXPECT_EQ(alphaAt(drawn, size, size - 10, 140), 0);
  EXPECT_TRUE(takeTiles(sheet).isEmpty()) << "tiles are handed out once";

  const quint64 afterStroke = api().engineHistoryState(sheet);
  EXPECT_TRUE(api().engineCanUndo(sheet));
  EXPECT_TRUE(api().engineUndo(sheet));
  const TileMap undone = takeTiles(sheet);
  EXPECT_EQ(undone.keys(), drawn.keys());
  for (const QByteArray& px : undone) EXPECT_TRUE(px.isEmpty()) << "tiles left with nothing on them come as marks";
  EXPECT_TRUE(api().engineCanRedo(sheet));
  EXPECT_TRUE(api().engineRedo(sheet));
  EXPECT_EQ(takeTiles(sheet), drawn) << "redo brings back the very pixels";
  EXPECT_EQ(api().engineHistoryState(sheet), afterStroke);

  const RawImage thumbnail = api().engineLayerThumbnail(sheet, qint32(ink), 96);
  EXPECT_EQ(thumbnail.width, 96u);
  EXPECT_EQ(thumbnail.height, 64u);
  EXPECT_EQ(thumbnail.pixels.size(), qsizetype(96 * 64 * 4));
}

TEST_F(DrawingThroughTheBridge, TheEyedropperSeesTheSheet) {
  const DrawingSession sheet = api().engineNewSheet(256, 256, QStringLiteral("Couleurs"));
  useBrush(sheet, QStringLiteral("stylo"), 10);
  drawLine(sheet, {20, 128}, {236, 128});
  const QPointF onLine = canvasPoint(sheet, 128, 128);
  const std::optional<quint32> picked = api().enginePickColour(sheet, onLine.x(), onLine.y(), true);
  ASSERT_TRUE(picked.has_value());
  EXPECT_LT(*picked & 0xFFu, 0x40u) << "black ink";
  const QPointF off = canvasPoint(sheet, -50, -50);
  EXPECT_FALSE(api().enginePickColour(sheet, off.x(), off.y(), true).has_value());
}

// A line inked on the bottom layer and a fill above it on an empty layer: the line holds the fill
// back only when the fill looks at all layers and the line leaves it no way round.
TEST_F(DrawingThroughTheBridge, TheFillStopsAtALineOnAnotherLayer) {
  struct Case {
    const char* name;
    double lineFrom, lineTo;  // the line's ends along y = 128
    bool allLayers;
    double tolerance;
    int gap;
    bool heldBack;  // nothing lands below the line
  };
  const Case cases[] = {
      {"edge to edge, all layers, exact colour", 0, 255, true, 0, 0, true},
      {"edge to edge, all layers, the tool's usual settings", 0, 255, true, 32, 4, true},
      {"edge to edge, this layer only", 0, 255, false, 0, 0, false},
      {"short of both edges: the fill goes round its ends", 20, 236, true, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawingSession sheet = api().engineNewSheet(256, 256, QStringLiteral("Couleurs"));
    useBrush(sheet, QStringLiteral("stylo"), 10);
    drawLine(sheet, {c.lineFrom, 128}, {c.lineTo, 128});
    const quint32 flats = api().engineAddLayer(sheet, QStringLiteral("Aplats"));
    ASSERT_EQ(api().engineCurrentLayerId(sheet), flats);

    FillSettings fill;
    fill.tolerance = c.tolerance;
    fill.allLayers = c.allLayers;
    fill.gap = c.gap;
    fill.tone = QStringLiteral("aucune");
    fill.toneScale = 1;
    fill.opacity = 1;
    fill.colour = qint32(0xFFFF0000u);
    takeTiles(sheet);
    const QPointF above = canvasPoint(sheet, 128, 40);
    EXPECT_TRUE(api().engineFill(sheet, above.x(), above.y(), fill));
    const TileMap filled = takeTiles(sheet);
    EXPECT_EQ(alphaAt(filled, 256, 128, 40), 255);
    EXPECT_EQ(alphaAt(filled, 256, 128, 220), c.heldBack ? 0 : 255);
    const RawImage flat = api().engineLayerThumbnail(sheet, qint32(flats), 256);
    ASSERT_EQ(flat.width, 256u);
    // Under the line the fill's layer stays empty when the fill sees the line; blind to it, it
    // covers the whole layer.
    EXPECT_EQ(static_cast<unsigned char>(flat.pixels[(128 * 256 + 128) * 4 + 3]), c.allLayers ? 0 : 255);
    EXPECT_TRUE(api().engineUndo(sheet));
    EXPECT_EQ(alphaAt(takeTiles(sheet), 256, 128, 40), 0);
  }
}

TEST_F(DrawingThroughTheBridge, RefusalsArriveAsTheEnginesPhrases) {
  const DrawingSession sheet = api().engineNewSheet(128, 128, QStringLiteral("Couleurs"));
  const quint32 bottom = api().engineCurrentLayerId(sheet);
  EXPECT_EQ(failureOf([&] { api().engineRemoveLayer(sheet, qint32(bottom)); }),
            QStringLiteral("cannot delete the last layer"));
  EXPECT_EQ(failureOf([&] { api().engineMergeLayerDown(sheet, qint32(bottom)); }), QStringLiteral("no layer below"));

  LayerInfo locked = api().engineLayerList(sheet).at(0);
  locked.locked = true;
  api().engineSelectLayer(sheet, locked);
  EXPECT_FALSE(api().engineBeginStroke(sheet, 10, 10, 1.0)) << "a locked layer takes no stroke";
  EXPECT_FALSE(api().engineBeginStamp(sheet));
  EXPECT_EQ(failureOf([&] { api().engineClearLayer(sheet, qint32(bottom)); }), QStringLiteral("layer is locked"));
  EXPECT_EQ(failureOf([&] { api().engineBeginGradient(sheet); }), QStringLiteral("layer is locked"));
  FillSettings fill;
  fill.opacity = 1;
  EXPECT_EQ(failureOf([&] { api().engineFill(sheet, 10, 10, fill); }), QStringLiteral("layer is locked"));
  EXPECT_TRUE(takeTiles(sheet).isEmpty()) << "nothing was painted";
}

// The pen pressure sent with each point reaches the brush: it thins a pressure-driven brush and
// leaves a technical pen as it is.
TEST_F(DrawingThroughTheBridge, PenPressureReachesTheBrush) {
  struct Case {
    const char* brush;
    bool pressureDriven;
  };
  auto widthAt = [&](const char* brush, double pressure) {
    const DrawingSession sheet = api().engineNewSheet(256, 128, QStringLiteral("Couleurs"));
    useBrush(sheet, QString::fromLatin1(brush), 24);
    drawLine(sheet, {20, 64}, {236, 64}, pressure);
    const TileMap tiles = allTiles(sheet);
    int rows = 0;
    for (int y = 0; y < 128; ++y) rows += alphaAt(tiles, 256, 128, y) > 60;
    return rows;
  };
  for (const Case& c : {Case{"pinceau", true}, Case{"plume", true}, Case{"stylo", false}, Case{"tech05", false}}) {
    SCOPED_TRACE(c.brush);
    const int light = widthAt(c.brush, 0.2), heavy = widthAt(c.brush, 1.0);
    EXPECT_GE(heavy, 20);
    if (c.pressureDriven) {
      EXPECT_LT(light, heavy * 0.7);
    } else {
      EXPECT_EQ(light, heavy);
    }
  }
}

// A stroke that is under way when the layer list changes is kept whole, as one step.
TEST_F(DrawingThroughTheBridge, AStrokeUnderWayIsKeptByALayerChange) {
  const DrawingSession sheet = api().engineNewSheet(256, 256, QStringLiteral("Couleurs"));
  useBrush(sheet, QStringLiteral("stylo"), 8);
  const QPointF a = canvasPoint(sheet, 20, 20), b = canvasPoint(sheet, 200, 20);
  ASSERT_TRUE(api().engineBeginStroke(sheet, a.x(), a.y(), 1.0));
  api().engineStrokeTo(sheet, b.x(), b.y(), 1.0);
  api().engineAddLayer(sheet, QStringLiteral("Crayonné"));
  EXPECT_GT(alphaAt(allTiles(sheet), 256, 150, 20), 200);
  EXPECT_TRUE(api().engineUndo(sheet));  // the new layer
  EXPECT_TRUE(api().engineUndo(sheet));  // the stroke
  EXPECT_EQ(alphaAt(allTiles(sheet), 256, 150, 20), 0);
  EXPECT_FALSE(api().engineCanUndo(sheet));
}

}  // namespace
}  // namespace quvrel::test
