// libFuzzer target for the .sut reader: any database file ends in a scan or an EngineError.
#include <unistd.h>

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "brush/import/sut_reader.h"
#include "core/engine_errors.h"

namespace {
std::string scratchPath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/quvrel-fuzz-" + std::to_string(::getpid()) + ".sut";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    std::string p = scratchPath();
    std::atexit([] { std::remove(scratchPath().c_str()); });
    return p;
  }();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  try {
    quvrel::engine::readSut(path, "Fuzz");
  } catch (const quvrel::engine::EngineError&) {
  }
  return 0;
}
