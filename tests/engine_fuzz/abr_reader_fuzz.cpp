// libFuzzer target for the .abr reader: any bytes end in a scan or an EngineError, never in a
// crash, a hang or unbounded memory.
#include <cstdint>
#include <span>

#include "brush/import/abr_reader.h"
#include "core/engine_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    quvrel::engine::readAbr(std::span<const std::uint8_t>(data, size), "Fuzz");
  } catch (const quvrel::engine::EngineError&) {
  }
  return 0;
}
