// libFuzzer target for the .sut reader: any database file ends in a scan or an EngineError.
#include <cstdint>
#include <string>

#include "brush/import/sut_reader.h"
#include "core/engine_errors.h"
#include "fuzz_scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const quvrel::fuzz::ScratchFile scratch(".sut");
  if (!scratch.write(data, size)) return 0;
  try {
    quvrel::engine::readSut(scratch.path(), "Fuzz");
  } catch (const quvrel::engine::EngineError&) {
  }
  return 0;
}
