// A layer that keeps its lines, through the bridge: its strokes drawn again in another colour and
// width as one step to undo, with what else happened to the layer made again in its order.
#include <QColor>

#include "real_engine.h"

namespace quvrel::test {
namespace {

// Draws strokes on a layer whose lines flag is on, has them drawn again in another style, and
// reads single pixels out of the sheet's tiles to see what came of it. The fixture holds the
// sheet, its tile size and the id of the layer under test, which the helpers use. Lines must be
// turned on before a stroke for it to be kept, and the style must be set before the redraw.
constexpr quint32 kBlack = 0xFF000000u;
// Ordered alpha, red, green, blue, as QColor::rgba gives them.
constexpr quint32 kRed = 0xFFFF0000u;
constexpr quint32 kBlue = 0xFF0000FFu;

class KeptLines : public RealEngine {
 protected:
  void SetUp() override {
    RealEngine::SetUp();
    sheet = api().engineNewSheet(600, 400, QStringLiteral("Couleurs"));
    size = int(api().engineTileSize(sheet));
    api().engineSetViewportSize(sheet, 600, 400);
    api().engineFitView(sheet);
    ink = api().engineAddLayer(sheet, QStringLiteral("Encrage"));
    // Ends the setup of the layers, so that adding this one is not a step the tests could undo.
    api().engineFinishDefaultLayers(sheet);
    useBrush(sheet, QStringLiteral("stylo"), 6);
  }

  LayerInfo inkLayer() {
    // Asked of the engine each time, so the tests see its present state and not a copy they
    // changed.
    for (const LayerInfo& l : api().engineLayerList(sheet))
      if (l.id == ink) return l;
    ADD_FAILURE() << "no ink layer";
    return {};
  }
  void setLines(bool on, quint32 colour = kBlack, double width = 6) {
    // Starts from the layer as it is, since engineSelectLayer takes all its fields and the others
    // must stay the same.
    LayerInfo l = inkLayer();
    l.lines = on;
    l.lineColour = colour;
    l.lineWidth = width;
    api().engineSelectLayer(sheet, l);
  }
  // The line style changed and the lines drawn again, as the layers panel does it.
  void redraw(quint32 colour, double width) {
    // The redraw call carries only the sheet and the layer's id, so the style has to be in the
    // layer first.
    setLines(true, colour, width);
    api().engineRedrawLayerLines(sheet, qint32(ink));
  }
  // Finds the tile, then the pixel in it. With tiles of 256, (300, 100) is in tile (1, 0) at
  // column 44, row 100, so at byte (100 * 256 + 44) * 4 = 102576.
  QColor pixel(const TileMap& tiles, int x, int y) const {
    const QByteArray px = tiles.value({x / size, y / size});
    // A missing tile and one sent without pixels both read as transparent.
    if (px.isEmpty()) return QColor(0, 0, 0, 0);
    const auto* p = reinterpret_cast<const unsigned char*>(px.constData()) + ((y % size) * size + (x % size)) * 4;
    return QColor(p[0], p[1], p[2], p[3]);
  }

  DrawingSession sheet;
  int size = 0;
  quint32 ink = 0;
};

TEST_F(KeptLines, TwoStrokesComeBackInTheNewColourAndWidthAndOneUndoRestoresEveryTile) {
  setLines(true);
  drawLine(sheet, {100, 100}, {500, 100});
  drawLine(sheet, {100, 250}, {500, 250});
  EXPECT_EQ(inkLayer().lineCount, 2u);
  const TileMap before = allTiles(sheet);
  EXPECT_EQ(pixel(before, 300, 100).rgba(), kBlack);
  EXPECT_EQ(pixel(before, 300, 108).alpha(), 0) << "a 6 px line";

  redraw(kRed, 20);
  const TileMap after = allTiles(sheet);
  for (const int y : {100, 250}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(pixel(after, 300, y).rgba(), kRed);
    EXPECT_GT(pixel(after, 300, y + 8).alpha(), 200) << "now 20 px wide";
    EXPECT_EQ(pixel(after, 300, y + 8).red(), 255);
    EXPECT_EQ(pixel(after, 300, y + 14).alpha(), 0);
  }
  const LayerInfo redrawn = inkLayer();
  EXPECT_EQ(redrawn.lineCount, 2u);
  EXPECT_EQ(redrawn.lineColour, kRed);
  EXPECT_EQ(redrawn.lineWidth, 20.0f);

  // The style change and the redraw are one step.
  ASSERT_TRUE(api().engineUndo(sheet));
  EXPECT_EQ(allTiles(sheet), before);
  EXPECT_EQ(inkLayer().lineColour, kBlack);
  EXPECT_EQ(inkLayer().lineWidth, 6.0f);
  ASSERT_TRUE(api().engineRedo(sheet));
  EXPECT_EQ(allTiles(sheet), after);
  // This undo takes back the redraw, the next one the second stroke.
  ASSERT_TRUE(api().engineUndo(sheet));
  ASSERT_TRUE(api().engineUndo(sheet));
  EXPECT_EQ(inkLayer().lineCount, 1u) << "undoing a stroke takes its line back";
}

// What the redraw makes of the layer after other changes: each case draws on a layer keeping
// its lines, does something, redraws in red at 20 px and looks at a few pixels.
TEST_F(KeptLines, ARedrawMakesTheLayersOtherChangesAgainInTheirOrder) {
  struct Probe {
    int x, y;
    quint32 colour;  // 0: transparent; else the colour, opaque or nearly
  };
  struct Case {
    const char* name;
    // Run after the case has made its layer. It reaches ink through this, so it sees the new id.
    std::function<void()> act;
    quint32 lineCount;
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
      {"an eraser crossing a line keeps its gap",
       [this] {
         // The eraser covers x from 280 to 320, so the probes at 300 lie in the gap and those at
         // 200 on the line. Its own stroke does not add to lineCount.
         useBrush(sheet, QStringLiteral("gomme"), 40);
         drawLine(sheet, {300, 40}, {300, 300});
       },
       2,
       {{300, 100, 0}, {300, 250, 0}, {200, 100, kRed}, {200, 108, kRed}}},
      {"a fill made after the lines stays where it landed",
       [this] {
         // The fill passes round the ends of the black lines, at x = 100 and 500, and so reaches y
         // = 175. Made again after the wider red line, it covers that line's edge at y = 108.
         FillSettings fill;
         fill.tolerance = 0;
         fill.tone = QStringLiteral("aucune");
         fill.toneScale = 1;
         fill.opacity = 1;
         fill.colour = qint32(kBlue);
         const QPointF above = canvasPoint(sheet, 300, 40);
         ASSERT_TRUE(api().engineFill(sheet, above.x(), above.y(), fill));
       },
       2,
       {{300, 40, kBlue}, {300, 175, kBlue}, {300, 100, kRed}, {300, 108, kBlue}}},
      {"an undone stroke is not drawn again",
       [this] { ASSERT_TRUE(api().engineUndo(sheet)); },
       1,
       {{300, 100, kRed}, {300, 250, 0}}},
      {"a cleared layer brings nothing back",
       [this] { api().engineClearLayer(sheet, qint32(ink)); },
       0,
       {{300, 100, 0}, {300, 250, 0}}},
      {"a stroke after the clear is the only line",
       [this] {
         api().engineClearLayer(sheet, qint32(ink));
         drawLine(sheet, {100, 180}, {500, 180});
       },
       1,
       {{300, 100, 0}, {300, 180, kRed}, {300, 188, kRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh layer for each case, keeping its lines.
    api().engineRemoveLayer(sheet, qint32(ink));
    // The new layer has its own id, which inkLayer and redraw need.
    ink = api().engineAddLayer(sheet, QStringLiteral("Encrage"));
    // The eraser case leaves its own brush selected.
    useBrush(sheet, QStringLiteral("stylo"), 6);
    setLines(true);
    drawLine(sheet, {100, 100}, {500, 100});
    drawLine(sheet, {100, 250}, {500, 250});
    c.act();
    redraw(kRed, 20);
    EXPECT_EQ(inkLayer().lineCount, c.lineCount);
    const TileMap tiles = allTiles(sheet);
    for (const Probe& p : c.probes) {
      const QColor seen = pixel(tiles, p.x, p.y);
      if (p.colour == 0) {
        EXPECT_EQ(seen.alpha(), 0) << p.x << "," << p.y;
      } else {
        EXPECT_GT(seen.alpha(), 200) << p.x << "," << p.y;
        // Compares the colour without its alpha, which only has to be above 200.
        EXPECT_EQ(seen.rgb() & 0xFFFFFFu, p.colour & 0xFFFFFFu) << p.x << "," << p.y;
      }
    }
  }
}

TEST_F(KeptLines, TurningTheLinesOffForgetsThemAndTheRedrawIsRefused) {
  setLines(true);
  drawLine(sheet, {100, 100}, {500, 100});
  setLines(false);
  EXPECT_EQ(inkLayer().lineCount, 0u);
  EXPECT_EQ(failureOf([&] { api().engineRedrawLayerLines(sheet, qint32(ink)); }),
            QStringLiteral("the layer keeps no lines"));
  setLines(true);
  EXPECT_EQ(inkLayer().lineCount, 0u) << "keeping lines again starts from the layer as it is";
  const TileMap before = allTiles(sheet);
  // With lines on but none kept, the redraw is accepted and changes no pixel.
  redraw(kRed, 20);
  EXPECT_EQ(allTiles(sheet), before) << "the black line is now part of the layer's own pixels";

  // The lines are still on, so the refusal below can only come from the lock.
  LayerInfo locked = inkLayer();
  locked.locked = true;
  api().engineSelectLayer(sheet, locked);
  EXPECT_EQ(failureOf([&] { api().engineRedrawLayerLines(sheet, qint32(ink)); }), QStringLiteral("layer is locked"));
  EXPECT_EQ(failureOf([&] { api().engineRedrawLayerLines(sheet, 999); }), QStringLiteral("no such layer"));
}

}  // namespace
}  // namespace quvrel::test
