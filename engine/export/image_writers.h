#pragma once

#include <QRect>

#include "export/byte_sink.h"
#include "export/export_picture.h"
#include "export/output_file.h"

namespace quvrel::engine {

// Writers of one picture, or of the rows `area` of it (a strip), drawn band by band as they
// encode so that no writer holds the whole picture.
void writePng(const ExportPicture& picture, const QRect& area, ColourMode colour, bool alpha, ByteSink& sink);
void writeJpeg(const ExportPicture& picture, const QRect& area, ColourMode colour, int quality, ByteSink& sink);
// Colour, gray or line art (one bit, CCITT group 4), with the resolution tags and, when asked,
// unassociated alpha.
void writeTiff(const ExportPicture& picture, const QRect& area, ColourMode colour, bool alpha, TempFile& file);
// Vector lines and borders, each sheet as an embedded PNG at the picture's resolution.
void writeSvg(const ExportPicture& picture, ColourMode colour, ByteSink& sink);

}  // namespace quvrel::engine
