// The export functions: pages, panels and sheets written to files, cut into strips, gathered into
// a PDF or CBZ document, or previewed. Each takes what it exports under its handle's lock (shared
// tiles: a few pointer copies) and lets go before it draws and encodes, so the artist draws on
// and the project saves while an export runs.
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "api/export_document_object.h"
#include "api/project_object.h"
#include "export/export_jobs.h"

namespace quvrel::engine {

namespace {

using SheetRef = std::shared_ptr<DrawingSessionObject>;
using ProjectRef = std::shared_ptr<ProjectObject>;
using DocumentRef = std::shared_ptr<ExportDocumentObject>;

// The guard lives until the return value is built, so the session is read wholly under the sheet's
// lock, and the lock is gone when the caller starts to draw. Settling has to come before
// ofSheet(): the source is taken from the session as settleMarks() leaves it.
ExportSource sheetSource(const SheetRef& sheet) {
  const auto guard = sheet->lock();
  sheet->settleMarks();
  return ExportSource::ofSheet(sheet->session());
}

// As for a sheet, the lock covers only the taking of the source. The project itself is not touched
// once this returns.
ExportSource panelSource(const ProjectRef& project, std::uint64_t panelId) {
  const auto guard = project->lock();
  return ExportSource::ofPanel(project->project(), panelId);
}

ExportSource pageSource(const ProjectRef& project, std::uint64_t pageId) {
  const auto guard = project->lock();
  return ExportSource::ofPage(project->project(), pageId);
}

// The document's lock is held while the page is prepared and written, so pages added from several
// threads go in one at a time, in the order they get the lock. The source is complete before this
// is called, so a project's or sheet's lock is not held together with the document's. A source
// refused while its page is prepared leaves the writer open for further pages; a failure in the
// writing step drops the writer, and later adds throw.
void addToDocument(const DocumentRef& document, const ExportSource& source) {
  const auto guard = document->lock();
  document->addPage(source);
}

}  // namespace

// The settings are converted before the project's lock is taken, which keeps that work out of the
// locked stretch. The other exports here follow the same order.
void engineExportPageFile(const ProjectRef& project, std::uint64_t pageId, const std::string& path,
                          const ExportSettings& settings) {
  const ExportOptions options = ExportOptions::from(settings);
  exportToFile(pageSource(project, pageId), path, options);
}

std::vector<std::string> engineExportPageImages(const ProjectRef& project, std::uint64_t pageId,
                                                const std::string& path, const ExportSettings& settings,
                                                std::int32_t size) {
  const ExportOptions options = ExportOptions::from(settings);
  return exportStrips(pageSource(project, pageId), path, options, size);
}

void engineExportPanelFile(const ProjectRef& project, std::uint64_t panelId, const std::string& path,
                           const ExportSettings& settings) {
  const ExportOptions options = ExportOptions::from(settings);
  exportToFile(panelSource(project, panelId), path, options);
}

void engineExportSheetFile(const SheetRef& sheet, const std::string& path, const ExportSettings& settings) {
  const ExportOptions options = ExportOptions::from(settings);
  exportToFile(sheetSource(sheet), path, options);
}

std::vector<std::string> engineExportSheetImages(const SheetRef& sheet, const std::string& path,
                                                 const ExportSettings& settings, std::int32_t size) {
  const ExportOptions options = ExportOptions::from(settings);
  return exportStrips(sheetSource(sheet), path, options, size);
}

// The same options open the file and stay in the object, where addPage() prepares each later page
// with them. If opening throws, no document object is made.
DocumentRef engineNewExportDocument(const std::string& path, const ExportSettings& settings, const std::string& title,
                                    bool rightToLeft) {
  const ExportOptions options = ExportOptions::from(settings);
  return std::make_shared<ExportDocumentObject>(options, openExportDocument(path, options, title, rightToLeft));
}

// The page is taken as it is at this call; changes made to the project afterwards do not reach the
// document.
void engineExportAddPage(const DocumentRef& document, const ProjectRef& project, std::uint64_t pageId) {
  addToDocument(document, pageSource(project, pageId));
}

void engineExportAddPanel(const DocumentRef& document, const ProjectRef& project, std::uint64_t panelId) {
  addToDocument(document, panelSource(project, panelId));
}

void engineExportAddSheet(const DocumentRef& document, const SheetRef& sheet) {
  addToDocument(document, sheetSource(sheet));
}

void engineFinishExport(const DocumentRef& document) { document->finish(); }

// Takes its source and options just as the file export does, and draws after the project's lock is
// released.
RenderedImage engineExportPreviewPage(const ProjectRef& project, std::uint64_t pageId, const ExportSettings& settings,
                                      std::int32_t size) {
  const ExportOptions options = ExportOptions::from(settings);
  return exportPreview(pageSource(project, pageId), options, size);
}

RenderedImage engineExportPreviewPanel(const ProjectRef& project, std::uint64_t panelId,
                                       const ExportSettings& settings, std::int32_t size) {
  const ExportOptions options = ExportOptions::from(settings);
  return exportPreview(panelSource(project, panelId), options, size);
}

// A preview goes through sheetSource() too, so merely asking for one settles the sheet's marks.
RenderedImage engineExportPreviewSheet(const SheetRef& sheet, const ExportSettings& settings, std::int32_t size) {
  const ExportOptions options = ExportOptions::from(settings);
  return exportPreview(sheetSource(sheet), options, size);
}

}  // namespace quvrel::engine
