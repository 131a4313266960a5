#pragma once

#include <string>

#include "api/engine_records.h"

namespace quvrel::engine {

enum class ExportFormat { png, jpeg, tiff, psd, svg, pdf, cbz };
enum class ColourMode { color, gray, lineart };

// The choices of one export, read from the settings the application sends and checked once.
struct ExportOptions {
  ExportFormat format = ExportFormat::png;
  int dpi = 300;
  int quality = 90;  // 40 to 100; documents at 100 keep their pages lossless
  ColourMode colour = ColourMode::color;
  bool transparent = false;
  bool bleed = false;
  bool marks = false;
  bool borders = true;

  // Fails with "unknown export format", "invalid export resolution" or "unknown colour mode".
  static ExportOptions from(const ExportSettings& settings);

  bool isDocument() const { return format == ExportFormat::pdf || format == ExportFormat::cbz; }
  // JPEG has no line-art mode of its own: it goes as gray.
  ColourMode jpegColour() const { return colour == ColourMode::lineart ? ColourMode::gray : colour; }
};

// The resolutions an export may ask for, and the longest side of what it writes.
inline constexpr int kMinExportDpi = 18;
inline constexpr int kMaxExportDpi = 4800;
inline constexpr int kMaxExportSide = 65000;
// A strip export's strip height, in output pixels.
inline constexpr int kMinStripHeight = 16;

// The file name extension of a format ("jpg", "tif", …).
const char* extensionOf(ExportFormat format);

}  // namespace quvrel::engine
