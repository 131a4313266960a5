#pragma once

#include "export/export_picture.h"
#include "export/output_file.h"

namespace quvrel::engine {

// A layered PSD of one sheet at its own pixels: each exported layer with its name, opacity,
// visibility, blend mode and clipping, then the merged picture (as `merged` shows the sheet);
// RLE rows throughout and the resolution of `merged` in the resolution resource. Gray and line
// art make a grayscale document.
void writePsd(const ExportSheet& sheet, const ExportPicture& merged, ColourMode colour, bool transparent,
              TempFile& file);

}  // namespace quvrel::engine
