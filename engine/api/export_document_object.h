#pragma once

#include <memory>
#include <mutex>

#include "core/engine_errors.h"
#include "export/export_document.h"
#include "export/export_options.h"

namespace quvrel::engine {

// What an ExportDocument handle holds: a document being exported, page after page, to one file.
// Dropped before it is finished, it leaves no file behind.
class ExportDocumentObject {
 public:
  ExportDocumentObject(ExportOptions options, std::unique_ptr<ExportDocumentWriter> writer)
      : options_(options), writer_(std::move(writer)) {}

  [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
  const ExportOptions& options() const { return options_; }
  // Fails with "export document is finished" once finish() has written it.
  ExportDocumentWriter& writer() {
    if (!writer_) throw EngineError(errors::kDocumentFinished);
    return *writer_;
  }
  void finish() {
    writer().finish();
    writer_.reset();
  }

 private:
  std::mutex mutex_;
  ExportOptions options_;
  std::unique_ptr<ExportDocumentWriter> writer_;
};

}  // namespace quvrel::engine
