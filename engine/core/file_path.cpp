/*
 * Judges a path by its characters alone, without touching the disk, and throws unless it is
 * absolute and free of NULs.
 */
#include "core/file_path.h"

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

bool isAbsolute(const std::string& path) {
#ifdef _WIN32
  const auto slash = [](char c) { return c == '\\' || c == '/'; };
  // "C:\a" passes; "C:a" does not, being relative to the drive's current folder.
  const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && slash(path[2]);
  const bool share = path.size() >= 3 && slash(path[0]) && slash(path[1]) && !slash(path[2]);
  return drive || share;
#else
  return !path.empty() && path[0] == '/';
#endif
}

}  // namespace

void checkFilePath(const std::string& path) {
  if (path.find('\0') != std::string::npos || !isAbsolute(path)) throw EngineError(errors::kInvalidFilePath);
}

}  // namespace quvrel::engine
