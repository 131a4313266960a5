#pragma once

#include <memory>
#include <string>
#include <vector>

#include "export/export_document.h"
#include "export/output_file.h"

namespace quvrel::engine {

// A comic book archive: one picture per page (JPEG below 100 % quality, PNG at 100 and for line
// art), stored without compression under names numbered in reading order ("001.jpg"), with a
// ComicInfo.xml that carries the title and the reading direction. Pages wait in hidden files
// beside the destination until finish() builds the archive.
class CbzDocument final : public ExportDocumentWriter {
 public:
  CbzDocument(const std::string& path, const ExportOptions& options, std::string title, bool rightToLeft);

  void addPage(const ExportPicture& page) override;
  void finish() override;
  int pageCount() const override { return static_cast<int>(pages_.size()); }

 private:
  OutputFile archive_;
  ExportOptions options_;
  std::string title_;
  bool rightToLeft_;
  struct Page {
    std::unique_ptr<TempFile> file;
    const char* extension;
  };
  std::vector<Page> pages_;
};

}  // namespace quvrel::engine
