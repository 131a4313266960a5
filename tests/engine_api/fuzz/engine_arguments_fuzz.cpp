// Feeds arbitrary function ids and argument bytes to the engine's dispatch: every call must end
// in a framed reply (result, error or abort), never a crash, an overread or a hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "api/engine_dispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Two bytes pick the function id, one the call kind; the rest are the arguments.
  const std::int32_t id = (std::int32_t(data[0]) | std::int32_t(data[1]) << 8) % 300;
  const bool async = data[2] & 1;
  // Functions that make sheets or write files are left out: random sizes and paths would fill
  // the memory and the disk, and without a live object every handle argument is refused. So is
  // the credential store, which belongs to the user's desktop session.
  switch (id) {
    case 79: case 158: case 159: case 160: case 184: case 185: case 193: case 244: case 246: return 0;
    case 225: case 227: case 232: return 0;  // the hand-made fonts' writes and deletes
    default: break;
  }
  std::vector<std::uint8_t> arguments(data + 3, data + size);
  const std::vector<std::uint8_t> reply =
      quvrel::engine::runCall(id, async, arguments.empty() ? nullptr : arguments.data(), arguments.size());
  if (reply.empty() || reply[0] > 3) __builtin_trap();
  return 0;
}
