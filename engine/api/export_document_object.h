#pragma once

#include <memory>
#include <mutex>

#include "core/engine_errors.h"
#include "export/export_jobs.h"

namespace quvrel::engine {

// What an ExportDocument handle holds: a document being exported, page after page, to one file.
// A document that fails, or is dropped before it is finished, leaves no file behind: its hidden
// files go at once, and later calls fail with "export document is finished".
class ExportDocumentObject {
 public:
  ExportDocumentObject(ExportOptions options, std::unique_ptr<ExportDocumentWriter> writer)
      : options_(options), writer_(std::move(writer)) {}

  [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
  const ExportOptions& options() const { return options_; }

  // A source that cannot make a page (an empty panel) is refused before anything is written.
  void addPage(const ExportSource& source) {
    if (!writer_) throw EngineError(errors::kDocumentFinished);
    const ExportPicture page = documentPageOf(source, options_);
    run([&](ExportDocumentWriter& w) { w.addPage(page); });
  }
  void finish() {
    run([](ExportDocumentWriter& w) { w.finish(); });
    writer_.reset();
  }

 private:
  template <typename Step>
  void run(Step step) {
    if (!writer_) throw EngineError(errors::kDocumentFinished);
    try {
      step(*writer_);
    } catch (...) {
      writer_.reset();
      throw;
    }
  }

  std::mutex mutex_;
  ExportOptions options_;
  std::unique_ptr<ExportDocumentWriter> writer_;
};

}  // namespace quvrel::engine
