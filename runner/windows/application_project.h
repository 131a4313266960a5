#pragma once

#include <string>
#include <vector>

#include "embedding/embedding.h"

// What the runner hands to the embedding: where the toolkit's assets, its Unicode data and the
// application library lie, and the arguments of the application's entry point.
class ApplicationProject {
 public:
  // Paths are made from the data folder, which may be relative to the program's folder.
  explicit ApplicationProject(const std::string& dataFolder);

  const std::string& assetsPath() const { return assetsPath_; }
  const std::string& unicodeDataPath() const { return unicodeDataPath_; }
  const std::string& applicationLibraryPath() const { return applicationLibraryPath_; }

  const std::vector<std::string>& entrypointArguments() const { return entrypointArguments_; }
  void setEntrypointArguments(std::vector<std::string> arguments) { entrypointArguments_ = std::move(arguments); }

  // The embedding's view of the project. Its texts point into this object and into argvStorage,
  // so both must outlive the returned value.
  QuvrelProject describe(std::vector<const char*>& argvStorage) const;

 private:
  std::string assetsPath_;
  std::string unicodeDataPath_;
  std::string applicationLibraryPath_;
  std::vector<std::string> entrypointArguments_;
};
