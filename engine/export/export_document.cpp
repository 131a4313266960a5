/*
 * Picks the writer of a multi-page export from the options' format and throws for a format that is
 * not a document, the same division that ExportOptions::isDocument makes.
 */
#include "export/export_document.h"

#include "core/engine_errors.h"
#include "export/cbz_document.h"
#include "export/pdf_document.h"

namespace quvrel::engine {

std::unique_ptr<ExportDocumentWriter> openExportDocument(const std::string& path, const ExportOptions& options,
                                                         const std::string& title, bool rightToLeft) {
  if (options.format == ExportFormat::pdf) return std::make_unique<PdfDocument>(path, options, title, rightToLeft);
  if (options.format == ExportFormat::cbz) return std::make_unique<CbzDocument>(path, options, title, rightToLeft);
  throw EngineError(errors::kNotADocument);
}

}  // namespace quvrel::engine
