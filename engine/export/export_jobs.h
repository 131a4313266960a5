#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/export_document.h"
#include "export/export_options.h"
#include "export/export_picture.h"
#include "project/project.h"

namespace quvrel::engine {

// What an export is of, taken at one moment: the layers are shared tiles, so taking it is quick
// and the slow part runs without holding the sheet or the project.
struct ExportSource {
  enum class Kind { sheet, panel, page };
  Kind kind = Kind::sheet;
  std::shared_ptr<const ExportSheet> sheet;  // a sheet's or a panel's
  PageFormat format;                          // a panel's or a page's
  PanelInfo panel;
  PageInfo page;
  std::map<std::uint64_t, std::shared_ptr<const ExportSheet>> panels;  // a page's, by panel id

  // The caller holds the session's lock.
  static ExportSource ofSheet(const DrawingSession& session);
  static ExportSource ofPanel(Project& project, std::uint64_t panelId);
  static ExportSource ofPage(Project& project, std::uint64_t pageId);
};

// The picture an export of `source` writes. A panel with nothing drawn fails with "empty panel"
// unless `blankAllowed` (a preview shows it as it is).
ExportPicture exportPictureOf(const ExportSource& source, const ExportOptions& options, bool blankAllowed = false);

// Writes `source` to `path` in the options' format; `path` holds the old file or the whole new
// one, never a part.
void exportToFile(const ExportSource& source, const std::string& path, const ExportOptions& options);
// Cuts the picture into files of `stripHeight` rows ("<name>-01.png", …; `path` itself when one
// strip holds it all) and answers their paths, top first. PNG, JPEG and TIFF only.
std::vector<std::string> exportStrips(const ExportSource& source, const std::string& path,
                                      const ExportOptions& options, int stripHeight);
// The picture at `longestSide` or less, as PNG, with the size of the export itself.
RenderedImage exportPreview(const ExportSource& source, const ExportOptions& options, int longestSide);
// The source as a page of a document: on paper, whatever the options say of transparency.
ExportPicture documentPageOf(const ExportSource& source, const ExportOptions& options);

// The names of a strip export's files.
std::vector<std::string> stripPaths(const std::string& path, int count);

}  // namespace quvrel::engine
