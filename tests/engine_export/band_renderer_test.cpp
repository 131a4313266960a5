// Band by band, converted on the drawing threads, a picture comes out exactly as drawn whole:
// the first small band, the bands cut across into blocks of tiles, the packed line-art rows
// whose blocks meet inside a row, and an area that starts off the tile grid.
#include <gtest/gtest.h>

#include <vector>

#include "export/band_renderer.h"
#include "export/export_jobs.h"
#include "export_fixture.h"

namespace quvrel::engine::test {
namespace {

TEST(ExportBands, EveryLayoutMatchesThePictureDrawnWhole) {
  AlbumFixture album(false, "Bandes", true);
  const ExportOptions options = ExportOptions::from(settingsFor("png", 300));
  const ExportPicture picture = exportPictureOf(ExportSource::ofPage(album.project->project(), album.page().id), options);
  ASSERT_GT(picture.height, bandRowsFor(picture.width) + 128 + 101 + 200);  // a first band, a full one and the rest

  struct Case {
    const char* name;
    PixelLayout layout;
    int inkBit;
    QRect area;
  };
  const QRect all(0, 0, picture.width, picture.height);
  // Its last band, of 200 rows, is cut across on any machine of more than three cores.
  const QRect offGrid(37, 101, picture.width - 80, 128 + bandRowsFor(picture.width - 80) + 200);
  const QRect strip(0, 500, picture.width, 300);
  const Case cases[] = {
      {"rgb", PixelLayout::rgb, 0, all},           {"rgba", PixelLayout::rgba, 0, all},
      {"gray", PixelLayout::gray, 0, all},         {"gray with alpha", PixelLayout::grayAlpha, 0, all},
      {"line art, ink 1", PixelLayout::mono, 1, all}, {"line art, ink 0", PixelLayout::mono, 0, all},
      {"rgb off the grid", PixelLayout::rgb, 0, offGrid}, {"line art off the grid", PixelLayout::mono, 1, offGrid},
      {"gray strip", PixelLayout::gray, 0, strip},     {"line art strip", PixelLayout::mono, 0, strip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t stride = static_cast<std::size_t>(c.area.width()) * 4;
    std::vector<std::uint8_t> whole(stride * static_cast<std::size_t>(c.area.height()));
    renderArea(picture, c.area, whole.data(), stride);
    const std::size_t rowBytes = rowBytesOf(c.layout, c.area.width());
    std::vector<std::uint8_t> expected(rowBytes * static_cast<std::size_t>(c.area.height()));
    for (int y = 0; y < c.area.height(); ++y)
      convertRow(whole.data() + static_cast<std::size_t>(y) * stride, c.area.width(), c.layout,
                 expected.data() + static_cast<std::size_t>(y) * rowBytes, c.inkBit);

    std::vector<std::uint8_t> banded;
    int nextRow = c.area.top(), bands = 0;
    forEachBand(picture, c.area, RenderScope{}, c.layout, c.inkBit,
                [&](const std::uint8_t* rows, int y, int count, std::size_t bandStride) {
                  EXPECT_EQ(y, nextRow);
                  EXPECT_EQ(bandStride, rowBytes);
                  nextRow = y + count;
                  ++bands;
                  banded.insert(banded.end(), rows, rows + bandStride * static_cast<std::size_t>(count));
                });
    EXPECT_EQ(nextRow, c.area.top() + c.area.height());
    EXPECT_GE(bands, 2);
    ASSERT_EQ(banded.size(), expected.size());
    std::size_t firstDifference = 0;
    while (firstDifference < expected.size() && banded[firstDifference] == expected[firstDifference]) ++firstDifference;
    EXPECT_EQ(firstDifference, expected.size()) << "first differing byte in row " << firstDifference / rowBytes
                                                << ", byte " << firstDifference % rowBytes;
  }
}

TEST(ExportBands, AConsumerThatFailsStopsTheBandsAndLetsTheErrorThrough) {
  AlbumFixture album;
  const ExportPicture picture = exportPictureOf(ExportSource::ofPage(album.project->project(), album.page().id),
                                                ExportOptions::from(settingsFor("png", 600)));
  int bands = 0;
  EXPECT_THROW(forEachBand(picture, QRect(0, 0, picture.width, picture.height), RenderScope{}, PixelLayout::rgb, 0,
                           [&](const std::uint8_t*, int, int, std::size_t) {
                             if (++bands == 2) throw EngineError("disk full");
                           }),
               EngineError);
  EXPECT_EQ(bands, 2);
}

}  // namespace
}  // namespace quvrel::engine::test
