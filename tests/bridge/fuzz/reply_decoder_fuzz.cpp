// Feeds arbitrary reply bytes to the bridge's reply decoding: every failure must be one of the
// bridge's own errors, never a crash, an overread or a hang.
#include <cstddef>
#include <cstdint>

#include "bridge/bridge_api.h"
#include "bridge/engine_records.h"

using namespace quvrel;
using namespace quvrel::bridge;

namespace {

// Runs one decoder over the whole input and drops the value, since what matters is how decoding
// ends. AppError is the one exception type caught here; anything else thrown by decodeReply
// escapes and stops the fuzzer.
template <typename T>
void decodeAs(const std::uint8_t* data, std::size_t size, T (*decode)(WireReader&), bool hasErrorType) {
  const CallCodec<T> codec{decode, hasErrorType};
  WireReader reader(data, static_cast<qsizetype>(size));
  try {
    (void)decodeReply<T>(reader, codec, data, static_cast<qsizetype>(size));
  } catch (const AppError&) {
  }
}

}  // namespace

// libFuzzer calls this once per input. An empty input has no byte to choose a decoder with, so it
// is skipped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the result type; the rest is the reply.
  const std::uint8_t pick = data[0];
  // Past the pick byte, size may now be 0: a one-byte input tests the decoding of an empty reply.
  ++data;
  --size;
  // The flag is the top bit of the same byte that picks the type. 0x0B gives 11 without an error
  // type; 0x80 is 128, and 128 % 13 is 11 too, so it picks the same type with one.
  const bool hasErrorType = pick & 0x80;
  switch (pick % 13) {
    // T has to be written out because it cannot be deduced from a lambda. The lambdas capture
    // nothing, which lets them convert to the plain function pointer decodeAs takes.
    case 0: decodeAs<QString>(data, size, [](WireReader& r) { return r.readText(); }, hasErrorType); break;
    case 1: decodeAs<QByteArray>(data, size, [](WireReader& r) { return r.readBytes(); }, hasErrorType); break;
    case 2: decodeAs<QList<float>>(data, size, [](WireReader& r) { return r.readFloat32List(); }, hasErrorType); break;
    case 3: decodeAs<QList<quint32>>(data, size, [](WireReader& r) { return r.readUint32List(); }, hasErrorType); break;
    case 4:
      decodeAs<QList<QString>>(data, size, [](WireReader& r) { return r.readList([](WireReader& r) { return r.readText(); }); },
                               hasErrorType);
      break;
    case 5:
      decodeAs<std::optional<quint64>>(data, size, [](WireReader& r) { return r.readOptional([](WireReader& r) { return r.readUint64(); }); },
                                       hasErrorType);
      break;
    case 6: decodeAs<double>(data, size, [](WireReader& r) { return r.readFloat32(); }, hasErrorType); break;
    case 7: decodeAs<ProjectInfo>(data, size, &ProjectInfo::decode, hasErrorType); break;
    case 8: decodeAs<std::optional<LetteringItem>>(data, size, [](WireReader& r) { return r.readOptional(&LetteringItem::decode); }, hasErrorType); break;
    case 9: decodeAs<HandFontSpec>(data, size, &HandFontSpec::decode, hasErrorType); break;
    case 10: decodeAs<BrushFileInspection>(data, size, &BrushFileInspection::decode, hasErrorType); break;
    case 11: decodeAs<QList<QList<PagePoint>>>(data, size, [](WireReader& r) { return r.readList([](WireReader& r) { return r.readList(&PagePoint::decode); }); }, hasErrorType); break;
    // Reached by remainder 12 alone. Adding a case means raising the modulus as well, or the new
    // case is never picked.
    default: decodeAs<bool>(data, size, [](WireReader& r) { return r.readBool(); }, hasErrorType); break;
  }
  return 0;
}
