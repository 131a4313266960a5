#pragma once

#include <mutex>
#include <string>

#include "api/engine_records.h"

namespace quvrel::engine {

// What an ExportDocument handle holds: a document being exported, page after page, to one file.
class ExportDocumentObject {
 public:
  ExportDocumentObject(std::string path, ExportSettings settings, std::string title)
      : path_(std::move(path)), settings_(std::move(settings)), title_(std::move(title)) {}

  [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
  const std::string& path() const { return path_; }
  const ExportSettings& settings() const { return settings_; }
  const std::string& title() const { return title_; }

 private:
  std::mutex mutex_;
  std::string path_;
  ExportSettings settings_;
  std::string title_;
};

}  // namespace quvrel::engine
