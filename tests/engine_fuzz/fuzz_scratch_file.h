#pragma once
// The file a fuzz target hands to a reader that opens paths: one per process, in TMPDIR (or /tmp),
// rewritten with each input and removed when the run ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace quvrel::fuzz {

class ScratchFile {
 public:
  // `extension` with its dot; `companion`, the suffix of a file the reader may leave beside it
  // ("-journal"), removed before each input.
  explicit ScratchFile(const char* extension, std::string companion = {})
      : path_(folder() + "/quvrel-fuzz-" + std::to_string(::getpid()) + extension), companion_(std::move(companion)) {}
  ~ScratchFile() { clear(); }

  const std::string& path() const { return path_; }

  // False when the input could not be written.
  bool write(const std::uint8_t* data, std::size_t size) const {
    if (!companion_.empty()) std::remove((path_ + companion_).c_str());
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f) return false;
    const bool whole = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && whole;
  }

 private:
  static std::string folder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
  }
  void clear() const {
    std::remove(path_.c_str());
    if (!companion_.empty()) std::remove((path_ + companion_).c_str());
  }

  std::string path_, companion_;
};

}  // namespace quvrel::fuzz
