#pragma once

#include <memory>
#include <string>

#include "export/export_options.h"
#include "export/export_picture.h"

namespace quvrel::engine {

// A multi-page export (PDF or CBZ) being written, page after page. Nothing takes the
// destination's name until finish() has written the whole file; a document dropped unfinished
// leaves nothing behind.
class ExportDocumentWriter {
 public:
  virtual ~ExportDocumentWriter() = default;
  virtual void addPage(const ExportPicture& page) = 0;
  virtual void finish() = 0;
  virtual int pageCount() const = 0;
};

// Starts the document of `options.format` ("pdf" or "cbz"; otherwise "not a document format")
// at `path`: its title, and whether it reads from right to left.
std::unique_ptr<ExportDocumentWriter> openExportDocument(const std::string& path, const ExportOptions& options,
                                                         const std::string& title, bool rightToLeft);

}  // namespace quvrel::engine
