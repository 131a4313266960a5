#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <QPair>
#include <QPointF>

#include <functional>

#include "bridge/bridge_api.h"
#include "bridge/bridge_errors.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "base/errors.h"
#include "fake_engine_control.h"

namespace quvrel::test {

// The engine library of the build, opened the way the application opens it.
class RealEngine : public ::testing::Test {
 public:
  // The canvas tiles waiting to be fetched, by column and row.
  using TileMap = QMap<QPair<int, int>, QByteArray>;

 protected:
  void SetUp() override { awaitTask(lib_.init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR)))); }
  bridge::BridgeApi& api() { return lib_.api(); }

  // Where a sheet point shows on the canvas, through the engine's view transform.
  QPointF canvasPoint(const DrawingSession& sheet, double x, double y) {
    const QList<float> t = api().engineViewState(sheet).transform;
    return {t[0] * x + t[2] * y + t[4], t[1] * x + t[3] * y + t[5]};
  }

  // A stroke along sheet points at one pen pressure, ended as the pointer's release ends it.
  void drawLine(const DrawingSession& sheet, QPointF from, QPointF to, double pressure = 1.0) {
    const QPointF a = canvasPoint(sheet, from.x(), from.y());
    ASSERT_TRUE(api().engineBeginStroke(sheet, a.x(), a.y(), pressure));
    for (int i = 1; i <= 20; ++i) {
      const QPointF p = from + (to - from) * (i / 20.0);
      const QPointF c = canvasPoint(sheet, p.x(), p.y());
      api().engineStrokeTo(sheet, c.x(), c.y(), pressure);
    }
    api().engineStopStroke(sheet);
  }

  void useBrush(const DrawingSession& sheet, const QString& brush, double size) {
    BrushSettings settings;
    settings.brush = brush;
    settings.size = size;
    settings.opacity = 1.0;
    settings.colour = qint32(0xFF000000u);
    awaitTask(api().engineSetBrush(sheet, settings));
  }

  // The changed tiles, batch after batch until one comes empty, as the canvas fetches them. A tile
  // with nothing on it comes without pixels.
  TileMap takeTiles(const DrawingSession& sheet) {
    TileMap tiles;
    for (QList<Tile> batch = api().engineDirtyTiles(sheet); !batch.isEmpty(); batch = api().engineDirtyTiles(sheet))
      for (const Tile& t : batch) tiles.insert({t.x, t.y}, t.pixels);
    return tiles;
  }
  // Every canvas tile of the sheet, as a canvas that attaches it first sees them.
  TileMap allTiles(const DrawingSession& sheet) {
    api().engineMarkAllTilesDirty(sheet);
    return takeTiles(sheet);
  }

  // The text of the EngineError a call fails with ("" when it does not fail).
  static QString failureOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const EngineError& error) {
      return error.message();
    }
    return {};
  }

 private:
  EngineLib lib_;
};

// Alpha of a sheet pixel in a tile of `size` pixels.
// The alpha at a sheet pixel of the tiles: 0 on a tile that came without pixels, -1 on none.
inline int alphaAt(const RealEngine::TileMap& tiles, int size, int x, int y) {
  const auto it = tiles.constFind({x / size, y / size});
  if (it == tiles.constEnd()) return -1;
  const QByteArray px = *it;
  if (px.isEmpty()) return 0;
  return static_cast<unsigned char>(px[((y % size) * size + (x % size)) * 4 + 3]);
}

}  // namespace quvrel::test
