/*
 * Turns a sheet, a panel or a page into exported files or a preview. An ExportSource is taken
 * first as a snapshot; exportPictureOf makes an ExportPicture from it and the options, and the
 * functions below hand that picture to the format writers. Single images and strips go through
 * OutputFile and are committed only after their writers have returned, while PDF and CBZ go
 * through openExportDocument. A preview builds the same picture, scales it down and encodes it
 * into memory.
 */
#include "export/export_jobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/engine_errors.h"
#include "export/band_renderer.h"
#include "export/image_writers.h"
#include "export/output_file.h"
#include "export/psd_writer.h"

namespace quvrel::engine {

namespace {

constexpr int kMinPreviewSide = 16;
constexpr int kMaxPreviewSide = 4096;

// PSD keeps the sheet's own pixels: the resolution asked for does not apply.
ExportOptions psdOptions(const ExportSource& source, ExportOptions options) {
  // With the source's own dpi, the scale in sheetExportPicture or panelExportPicture comes out as
  // 1, so the picture keeps the sheet's pixel size. A format dpi of 0 counts as 1, as it does in
  // panelExportPicture's divisor.
  options.dpi = source.kind == ExportSource::Kind::panel ? static_cast<int>(std::max(1u, source.format.dpi))
                                                         : kSheetDpi;
  return options;
}

// writePsd takes *source.sheet, which ofPage leaves null, so this has to run before a PSD is
// written.
void requirePsdScope(const ExportSource& source) {
  if (source.kind == ExportSource::Kind::page) throw EngineError(errors::kPsdScope);
}

}  // namespace

ExportSource ExportSource::ofSheet(const DrawingSession& session) {
  ExportSource s;
  s.kind = Kind::sheet;
  s.sheet = takeExportSheet(session);
  return s;
}

ExportSource ExportSource::ofPanel(Project& project, std::uint64_t panelId) {
  Project::PanelSnapshot snap = project.panelSnapshot(panelId);
  ExportSource s;
  s.kind = Kind::panel;
  s.format = snap.format;
  s.panel = std::move(snap.panel);
  s.sheet = exportSheetOf(snap.sheet);
  return s;
}

ExportSource ExportSource::ofPage(Project& project, std::uint64_t pageId) {
  Project::PageSnapshot snap = project.pageSnapshot(pageId);
  ExportSource s;
  s.kind = Kind::page;
  s.format = snap.format;
  s.page = std::move(snap.page);
  // Keyed by panel id because pageExportPicture looks the sheets up by it; a panel without an
  // entry gets no sheet.
  for (const auto& [id, sheet] : snap.panels) s.panels[id] = exportSheetOf(sheet);
  return s;
}

ExportPicture exportPictureOf(const ExportSource& source, const ExportOptions& options, bool blankAllowed) {
  // Replacing the dpi here covers the preview as well as the file, so both have the same full size
  // for PSD.
  const ExportOptions o = options.format == ExportFormat::psd ? psdOptions(source, options) : options;
  switch (source.kind) {
    case ExportSource::Kind::sheet: return sheetExportPicture(source.sheet, o);
    case ExportSource::Kind::panel:
      if (!blankAllowed && !source.sheet->drawn()) throw EngineError(errors::kEmptyPanel);
      return panelExportPicture(source.sheet, source.panel, source.format, o);
    case ExportSource::Kind::page: return pageExportPicture(source.page, source.format, source.panels, o);
  }
  throw EngineError(errors::kEmptyPanel);
}

void exportToFile(const ExportSource& source, const std::string& path, const ExportOptions& options) {
  if (options.isDocument()) {
    const ExportPicture page = documentPageOf(source, options);
    auto document = openExportDocument(path, options, "", false);
    document->addPage(page);
    document->finish();
    return;
  }
  if (options.format == ExportFormat::psd) requirePsdScope(source);
  // Built before the OutputFile, so that an empty panel or an oversized export throws before
  // output starts.
  const ExportPicture picture = exportPictureOf(source, options);
  const QRect all(0, 0, picture.width, picture.height);
  OutputFile file(path);
  // The writers get !picture.paper and not options.transparent, because pageExportPicture puts
  // paper under a page even when transparency was asked for.
  switch (options.format) {
    case ExportFormat::png: writePng(picture, all, options.colour, !picture.paper, file); break;
    case ExportFormat::jpeg: writeJpeg(picture, all, options.jpegColour(), options.quality, file); break;
    case ExportFormat::tiff: writeTiff(picture, all, options.colour, !picture.paper, file); break;
    case ExportFormat::psd: writePsd(*source.sheet, picture, options.colour, !picture.paper, file); break;
    case ExportFormat::svg: writeSvg(picture, options.colour, file); break;
    case ExportFormat::pdf:
    case ExportFormat::cbz: break;
  }
  file.commit();
}

std::vector<std::string> stripPaths(const std::string& path, int count) {
  if (count <= 1) return {path};
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot starts an extension only inside the file name and not as its first character after a
  // slash: "a.b/page" and "dir/.page" both count as having none, and the number goes at their end.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : std::string();
  // At least two digits, and as many as the count needs: 12 strips of "page.png" run from
  // "page-01.png" to "page-12.png", 120 strips start at "page-001.png".
  const int digits = std::max(2, static_cast<int>(std::to_string(count).size()));
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    out.push_back(stem + "-" + std::string(static_cast<std::size_t>(digits) - std::min(n.size(), std::size_t(digits)), '0') +
                  n + extension);
  }
  return out;
}

std::vector<std::string> exportStrips(const ExportSource& source, const std::string& path,
                                      const ExportOptions& options, int stripHeight) {
  if (options.format != ExportFormat::png && options.format != ExportFormat::jpeg &&
      options.format != ExportFormat::tiff)
    throw EngineError(errors::kStripFormat);
  if (stripHeight < kMinStripHeight) throw EngineError(errors::kInvalidStripHeight);
  const ExportPicture picture = exportPictureOf(source, options);
  // Rounded up so that the last rows get a strip of their own: 2500 rows cut at 1000 give 3
  // strips, and the min below makes them 1000, 1000 and 500 rows high.
  const int count = (picture.height + stripHeight - 1) / stripHeight;
  const std::vector<std::string> paths = stripPaths(path, count);
  // Every strip is written aside first; they take their names together once all are complete.
  std::vector<std::unique_ptr<OutputFile>> files;
  for (int i = 0; i < count; ++i) {
    const QRect area(0, i * stripHeight, picture.width, std::min(stripHeight, picture.height - i * stripHeight));
    auto file = std::make_unique<OutputFile>(paths[static_cast<std::size_t>(i)]);
    switch (options.format) {
      case ExportFormat::png: writePng(picture, area, options.colour, !picture.paper, *file); break;
      case ExportFormat::jpeg: writeJpeg(picture, area, options.jpegColour(), options.quality, *file); break;
      default: writeTiff(picture, area, options.colour, !picture.paper, *file); break;
    }
    file->flush();
    files.push_back(std::move(file));
  }
  std::size_t committed = 0;
  try {
    for (; committed < files.size(); ++committed) files[committed]->commit();
  } catch (...) {
    // committed grows only after a commit has returned, so it counts the strips already under
    // their final names. If the third commit throws it is 2, and paths 0 and 1 are removed so that
    // no partial set remains from this run.
    for (std::size_t i = 0; i < committed; ++i) std::remove(paths[i].c_str());
    throw;
  }
  return paths;
}

RenderedImage exportPreview(const ExportSource& source, const ExportOptions& options, int longestSide) {
  if (longestSide < kMinPreviewSide || longestSide > kMaxPreviewSide) throw EngineError(errors::kInvalidPreviewSize);
  if (options.format == ExportFormat::psd) requirePsdScope(source);
  const ExportPicture full = exportPictureOf(source, options, true);
  // Capped at 1, so a small export is not enlarged. A 3000 by 4000 picture with longestSide 1000
  // gives k = 0.25 and a preview of 750 by 1000, while the answer still reports 3000 by 4000.
  const double k = std::min(1.0, static_cast<double>(longestSide) / std::max(full.width, full.height));
  const ExportPicture small = k < 1.0 ? full.scaled(k) : full;
  // The preview shows the colours the export writes; JPEG has no line art.
  const ColourMode colour = options.format == ExportFormat::jpeg ? options.jpegColour() : options.colour;
  MemorySink png;
  writePng(small, QRect(0, 0, small.width, small.height), colour, !small.paper, png);
  return {std::move(png.bytes), static_cast<std::uint32_t>(full.width), static_cast<std::uint32_t>(full.height)};
}

ExportPicture documentPageOf(const ExportSource& source, const ExportOptions& options) {
  ExportOptions page = options;
  page.transparent = false;
  return exportPictureOf(source, page);
}

}  // namespace quvrel::engine
