/*
 * Drives the fake engine library from the tests and encodes values into plain byte arrays.
 * FakeEngine's methods look up the library's fake_* exports by name and call them. The records,
 * scripted replies and counters live inside that library, not in the FakeEngine object, so objects
 * that load the same library share them.
 */
#include "fake_engine_control.h"

#include "bridge/engine_lib.h"

namespace quvrel::test {

FakeEngine::FakeEngine() {
  library_ = bridge::openEngineLibrary(QStringLiteral(QUVREL_FAKE_ENGINE_DIR));
  // Clears what earlier tests left. The content hash is not part of the reset, so it is set
  // separately.
  reset();
  setContentHash(bridge::applicationContentHash());
}

FakeEngine& processFakeEngine() {
  // Created on first use and not deleted, so the library outlasts the application-wide EngineLib
  // that uses it. Later calls do not reset the records.
  static FakeEngine* fake = [] {
    auto* f = new FakeEngine();
    if (!EngineLib::instance().isInitialised()) awaitTask(EngineLib::instance().init(f->library()));
    return f;
  }();
  return *fake;
}

QString FakeEngine::path() const {
  return QStringLiteral(QUVREL_FAKE_ENGINE_DIR "/") + bridge::engineLibraryFileName();
}

void FakeEngine::reset() { fn<void (*)()>("fake_reset")(); }
void FakeEngine::setContentHash(std::int32_t value) { fn<void (*)(std::int32_t)>("fake_set_content_hash")(value); }
int FakeEngine::touches() const { return fn<int (*)()>("fake_touches")(); }

// These replies go to the next synchronous calls of any id, ahead of the replies kept per id.
void FakeEngine::pushReply(const QByteArray& bytes, std::int32_t length) {
  fn<void (*)(const std::uint8_t*, std::int32_t, std::int32_t)>("fake_push_reply")(
      reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size(), length);
}

void FakeEngine::pushReplyFor(std::int32_t id, const QByteArray& bytes) {
  fn<void (*)(std::int32_t, const std::uint8_t*, std::int32_t, int)>("fake_push_reply_for")(
      id, reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size(), 0);
}

// Answers every call of the id once the shared queue and the id's own queue are empty.
void FakeEngine::setStandingReply(std::int32_t id, const QByteArray& bytes) {
  fn<void (*)(std::int32_t, const std::uint8_t*, std::int32_t, int)>("fake_push_reply_for")(
      id, reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size(), 1);
}

QList<FakeCall> FakeEngine::calls() const {
  const int count = fn<int (*)()>("fake_call_count")();
  auto get = fn<int (*)(int, std::int32_t*, int*, std::int64_t*, std::uint8_t*, int)>("fake_call");
  QList<FakeCall> calls;
  for (int i = 0; i < count; ++i) {
    FakeCall call;
    int async = 0;
    // Holds 65536 bytes, so longer argument data is cut to that length in the returned record.
    QByteArray buffer(1 << 16, '\0');
    const int n = get(i, &call.id, &async, &call.port, reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size());
    call.async = async != 0;
    call.bytes = buffer.left(n);
    calls.append(call);
  }
  return calls;
}

// The fake joins its posting thread before returning, so the result already tells whether the
// message was delivered.
bool FakeEngine::post(std::int64_t port, const QByteArray& bytes, int kind, int action) {
  return fn<bool (*)(std::int64_t, int, int, const std::uint8_t*, std::int32_t)>("fake_post")(
      port, kind, action, reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
}

int FakeEngine::raises(quint64 address) const { return fn<int (*)(std::uint64_t)>("fake_raises")(address); }
int FakeEngine::lowers(quint64 address) const { return fn<int (*)(std::uint64_t)>("fake_lowers")(address); }
int FakeEngine::liveBuffers() const { return fn<int (*)()>("fake_live_buffers")(); }
int FakeEngine::liveSyncReplies() const { return fn<int (*)()>("fake_live_sync_replies")(); }

QByteArray writtenBytes(bridge::EngineLibraryLoader& library, const std::function<void(bridge::WireWriter&)>& write) {
  bridge::WireWriter writer(library);
  write(writer);
  const bridge::WireBuffer buffer = writer.finish();
  // Deep copy, needed because the library's buffer is freed on the next line.
  QByteArray bytes(reinterpret_cast<const char*>(buffer.data), buffer.used);
  library.bufferFree()(buffer.data, buffer.capacity);
  return bytes;
}

// fromHex skips characters that are not hex digits, so spaces are allowed.
QByteArray hexBytes(const char* hex) { return QByteArray::fromHex(QByteArray(hex)); }

}  // namespace quvrel::test
