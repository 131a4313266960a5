#pragma once

#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

#include "export/export_picture.h"
#include "export/pixel_layout.h"

namespace quvrel::engine {

// What of a picture to draw: its paper, its lines, all its sheets or one of them.
struct RenderScope {
  bool paper = true;
  bool lines = true;
  int onlySheet = -1;  // index into ExportPicture::sheets; -1 for all
};

// Draws the part `area` (output pixels) of a picture into `out`: premultiplied RGBA8, `stride`
// bytes per row. Works on one thread; reads the sheets' tiles only where the area needs them.
void renderArea(const ExportPicture& picture, const QRect& area, std::uint8_t* out, std::size_t stride,
                const RenderScope& scope = {});

// Draws rows [y, y + rows) of `area`'s width on all cores.
void renderRows(const ExportPicture& picture, const QRect& area, int y, int rows, std::uint8_t* out,
                const RenderScope& scope = {});

// Rows per band for an output `width` pixels wide: a band stays within a few tens of megabytes
// however large the page, so that no export holds a whole page of pixels.
int bandRowsFor(int width);

// Takes a band of converted rows: `count` rows from output row `y`, `stride` bytes apart.
using BandConsumer = std::function<void(const std::uint8_t* rows, int y, int count, std::size_t stride)>;

// Goes through `area` of the picture band by band, top to bottom, in `layout` (see convertRow),
// rows of rowBytesOf(layout, area.width()) bytes: the next band is drawn and converted on all
// cores while `consume` takes the last one.
void forEachBand(const ExportPicture& picture, const QRect& area, const RenderScope& scope, PixelLayout layout,
                 int inkBit, const BandConsumer& consume);

}  // namespace quvrel::engine
