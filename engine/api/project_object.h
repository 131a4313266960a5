#pragma once

#include <memory>
#include <mutex>

#include "project/project.h"

namespace quvrel::engine {

// What a ProjectHandle holds: one open project file. Saves run on the workers while the UI
// thread asks for the project's records, so the dispatch holds the object's lock around every
// function on the project.
class ProjectObject {
 public:
  explicit ProjectObject(std::unique_ptr<Project> project) : project_(std::move(project)) {}

  [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
  Project& project() { return *project_; }

 private:
  std::mutex mutex_;
  std::unique_ptr<Project> project_;
};

}  // namespace quvrel::engine
