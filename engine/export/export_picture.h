#pragma once

#include <QPolygonF>
#include <QTransform>
#include <QRectF>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/drawing_session.h"
#include "export/export_options.h"
#include "project/project.h"

class QPainter;

namespace quvrel::engine {

// Something drawn over a sheet's layers in an export, in the sheet's pixels (lettering items).
class PictureOverlay {
 public:
  virtual ~PictureOverlay() = default;
  virtual void paint(QPainter& painter) const = 0;
};

// A sheet as an export sees it: its layers at one moment, sharing their tiles with the session
// or the project they came from, so it costs pointer copies to take and may be read on any
// thread while the artist draws on.
struct ExportSheet {
  int width = 1;
  int height = 1;
  std::shared_ptr<const DrawingSession> layers;  // none while the sheet has no layer
  std::vector<std::shared_ptr<const PictureOverlay>> overlays;

  // Something of it shows in an export: a painted tile on a shown layer, or an overlay.
  bool drawn() const;
};

// One sheet placed on the output, stretched over `target` (output pixels) and, when `clip` has
// points, shown only inside that polygon.
struct PlacedSheet {
  std::shared_ptr<const ExportSheet> sheet;
  QRectF target;
  QPolygonF clip;
};

// A black line of the output (panel borders, crop marks): drawn as a vector where the format has
// vectors, into the pixels elsewhere.
struct VectorLine {
  QPolygonF points;
  bool closed = false;
  double width = 1.0;  // output pixels
};

// What one exported picture is made of, in output pixels: paper or transparency, sheets in place,
// and lines over them. A sheet, a panel and a page each make one.
struct ExportPicture {
  int width = 1;
  int height = 1;
  double dpi = 300;
  bool paper = true;
  std::vector<PlacedSheet> sheets;
  std::vector<VectorLine> lines;
  QRectF trimBox;   // the page as it is cut
  QRectF bleedBox;  // the page with its bleed

  // The same picture at k times the size (a preview).
  ExportPicture scaled(double k) const;
};

// The resolution of a free sheet's pixels (its default size is A4 at this resolution).
inline constexpr int kSheetDpi = 300;

// A sheet's picture at the options' resolution; no borders, bleed or marks.
ExportPicture sheetExportPicture(std::shared_ptr<const ExportSheet> sheet, const ExportOptions& options);
// A panel cut out of its page at the options' resolution: its outline clips it, and the borders
// are drawn inside the outline.
ExportPicture panelExportPicture(std::shared_ptr<const ExportSheet> sheet, const PanelInfo& panel,
                                 const PageFormat& format, const ExportOptions& options);
// A page on white paper with its panels in place, their borders, and with the options' bleed
// and crop marks around the page.
ExportPicture pageExportPicture(const PageInfo& page, const PageFormat& format,
                                const std::map<std::uint64_t, std::shared_ptr<const ExportSheet>>& panels,
                                const ExportOptions& options);

// A sheet's layers as an export keeps them: from a session (the caller holds its lock) or from
// what a project stored.
std::shared_ptr<const ExportSheet> takeExportSheet(const DrawingSession& session);
std::shared_ptr<const ExportSheet> exportSheetOf(const Project::SheetSnapshot& snapshot);

}  // namespace quvrel::engine
