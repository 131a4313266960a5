/*
 * Checks the settings sent by the application and turns them into typed ExportOptions; it also
 * gives each format its file extension. ExportOptions::from throws at the first format, resolution
 * or colour mode it cannot accept, so later code works with enum values and a dpi already in
 * range.
 */
#include "export/export_options.h"

#include <algorithm>

#include "core/engine_errors.h"

namespace quvrel::engine {

ExportOptions ExportOptions::from(const ExportSettings& s) {
  ExportOptions o;
  static constexpr std::pair<const char*, ExportFormat> kFormats[] = {
      {"png", ExportFormat::png}, {"jpeg", ExportFormat::jpeg}, {"jpg", ExportFormat::jpeg},
      {"tiff", ExportFormat::tiff}, {"tif", ExportFormat::tiff}, {"psd", ExportFormat::psd},
      {"svg", ExportFormat::svg}, {"pdf", ExportFormat::pdf}, {"cbz", ExportFormat::cbz}};
  // The comparison is exact, so "PNG" in capitals is refused.
  const auto format = std::find_if(std::begin(kFormats), std::end(kFormats),
                                   [&](const auto& f) { return s.format == f.first; });
  if (format == std::end(kFormats)) throw EngineError(std::string(errors::kUnknownExportFormat) + ": " + s.format);
  o.format = format->second;
  if (s.dpi < kMinExportDpi || s.dpi > kMaxExportDpi) throw EngineError(errors::kInvalidExportDpi);
  o.dpi = s.dpi;
  // An odd quality is pulled into range rather than refused: 10 becomes 40.
  o.quality = std::clamp(static_cast<int>(s.quality), 40, 100);
  if (s.colour == "color")
    o.colour = ColourMode::color;
  else if (s.colour == "gray")
    o.colour = ColourMode::gray;
  else if (s.colour == "lineart")
    o.colour = ColourMode::lineart;
  else
    throw EngineError(std::string(errors::kUnknownColourMode) + ": " + s.colour);
  o.transparent = s.transparent;
  o.bleed = s.bleed;
  o.marks = s.marks;
  o.borders = s.borders;
  return o;
}

const char* extensionOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::png: return "png";
    case ExportFormat::jpeg: return "jpg";
    case ExportFormat::tiff: return "tif";
    case ExportFormat::psd: return "psd";
    case ExportFormat::svg: return "svg";
    case ExportFormat::pdf: return "pdf";
    case ExportFormat::cbz: return "cbz";
  }
  // Reached only by a value outside the enum, as the switch returns for each named format.
  return "";
}

}  // namespace quvrel::engine
