#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_document.h"
#include "export/output_file.h"

namespace quvrel::engine {

// A PDF of picture pages: each page one image (JPEG at the quality asked for; Flate, lossless, at
// 100 and for line art) sized in points from its resolution, with its lines drawn as vectors, its
// trim and bleed boxes, the document's title and its reading direction. Pages are written as they come; the page tree and the cross-reference table close
// the file at finish().
class PdfDocument final : public ExportDocumentWriter {
 public:
  PdfDocument(const std::string& path, const ExportOptions& options, std::string title, bool rightToLeft);

  void addPage(const ExportPicture& page) override;
  void finish() override;
  int pageCount() const override { return static_cast<int>(pages_.size()); }

 private:
  int newObject();
  void beginObject(int number);
  void put(const std::string& text);

  OutputFile file_;
  ExportOptions options_;
  std::string title_;
  bool rightToLeft_;
  std::vector<std::uint64_t> offsets_;  // by object number; 0 for object 0
  std::vector<int> pages_;
};

}  // namespace quvrel::engine
