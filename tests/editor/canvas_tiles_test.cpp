#include <gtest/gtest.h>

#include "editor/canvas_tiles.h"

namespace quvrel::test {
namespace {

QImage tileImage() { return QImage(4, 4, QImage::Format_RGBA8888_Premultiplied); }

TEST(CanvasTiles, OnlyTheNewestDecodeOfAPlaceIsKept) {
  CanvasTiles tiles;
  const QPoint key(1, 2);
  const quint64 first = tiles.beginVersion(key);
  const quint64 second = tiles.beginVersion(key);
  EXPECT_FALSE(tiles.accept(key, first, tileImage()));
  EXPECT_TRUE(tiles.images().isEmpty());
  EXPECT_TRUE(tiles.accept(key, second, tileImage()));
  EXPECT_EQ(tiles.images().size(), 1);
}

// A place dropped by a shrink (or by a new drawing) and asked for again gets a version that the
// decode still on its way from before can never match.
TEST(CanvasTiles, AVersionNeverComesBackAfterThePlaceWasDropped) {
  for (const bool byClear : {false, true}) {
    SCOPED_TRACE(byClear ? "clear" : "shrink");
    CanvasTiles tiles;
    const QPoint key(3, 3);
    const quint64 late = tiles.beginVersion(key);
    if (byClear)
      tiles.clear();
    else
      tiles.keepGrid(2, 2);
    EXPECT_FALSE(tiles.version(key));
    const quint64 fresh = tiles.beginVersion(key);
    EXPECT_NE(fresh, late);
    EXPECT_FALSE(tiles.accept(key, late, tileImage()));
    EXPECT_TRUE(tiles.accept(key, fresh, tileImage()));
  }
}

TEST(CanvasTiles, TilesToCover) {
  struct Case {
    qint64 length, tile;
    int expected;
  } cases[] = {{256, 64, 4}, {257, 64, 5}, {1, 64, 1}, {0, 64, 0}, {2480, 64, 39}, {100, 0, 0}, {-5, 64, 0}};
  for (const Case& c : cases) EXPECT_EQ(tilesToCover(c.length, c.tile), c.expected) << c.length << "/" << c.tile;
}

// Reduced copies are made after their tile lands: they are kept only while that tile is still the
// one at its place, and a tile left with nothing on it loses them.
TEST(CanvasTiles, ReducedCopiesBelongToTheImageTheyWereMadeOf) {
  CanvasTiles tiles;
  const QPoint key(0, 0);
  const QImage first = tileImage();
  ASSERT_TRUE(tiles.accept(key, tiles.beginVersion(key), first));
  const QImage second = tileImage();
  ASSERT_TRUE(tiles.accept(key, tiles.beginVersion(key), second));
  EXPECT_FALSE(tiles.acceptReductions(key, first, {QImage(2, 2, QImage::Format_ARGB32_Premultiplied)}))
      << "made of the tile that was replaced";
  EXPECT_TRUE(tiles.reductions().isEmpty());
  EXPECT_TRUE(tiles.acceptReductions(key, second, {QImage(2, 2, QImage::Format_ARGB32_Premultiplied)}));
  EXPECT_EQ(tiles.reductions().value(key).source, second.cacheKey());
  EXPECT_FALSE(tiles.acceptReductions(QPoint(5, 5), second, {})) << "a place with no tile";
  tiles.clearTile(key);
  EXPECT_TRUE(tiles.reductions().isEmpty());
}

}  // namespace
}  // namespace quvrel::test
