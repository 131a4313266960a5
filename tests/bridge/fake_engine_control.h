#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QCoroTask>
#include <QList>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "await_task.h"
#include "bridge/engine_function_ids.h"
#include "bridge/engine_library_loader.h"
#include "bridge/wire_writer.h"

namespace quvrel::test {

// One call the fake engine received.
struct FakeCall {
  std::int32_t id = 0;
  bool async = false;
  std::int64_t port = 0;
  QByteArray bytes;
};

// Steers the fake engine library: the same loaded library as the one the bridge opens.
class FakeEngine {
 public:
  FakeEngine();  // opens the fake, resets it and reports the application's content hash

  const std::shared_ptr<bridge::EngineLibraryLoader>& library() const { return library_; }
  QString path() const;

  void reset();
  void setContentHash(std::int32_t value);
  int touches() const;
  // The next synchronous reply: bytes as given; length defaults to their count.
  void pushReply(const QByteArray& bytes, std::int32_t length = -1);
  // Replies by function id, used when no reply is queued with pushReply: queued ones answer one
  // call each, a standing one answers every later call of the id.
  void pushReplyFor(std::int32_t id, const QByteArray& bytes);
  void setStandingReply(std::int32_t id, const QByteArray& bytes);
  QList<FakeCall> calls() const;
  // Posts from an engine thread; kind 1 is the (action, value) pair form.
  bool post(std::int64_t port, const QByteArray& bytes, int kind = 0, int action = 0);
  int raises(quint64 address) const;
  int lowers(quint64 address) const;
  int liveBuffers() const;
  int liveSyncReplies() const;

 private:
  template <typename Fn>
  Fn fn(const char* name) const {
    return reinterpret_cast<Fn>(library_->lookup(name));
  }
  std::shared_ptr<bridge::EngineLibraryLoader> library_;
};

// The process's bridge over the recording fake engine, initialised on first use (unless a
// fixture of the same program already initialised the bridge).
FakeEngine& processFakeEngine();

// The bytes a writer produces, its buffer given back to the library afterwards.
QByteArray writtenBytes(bridge::EngineLibraryLoader& library, const std::function<void(bridge::WireWriter&)>& write);

// Bytes from a text of hex pairs ("03 00 00 00 61").
QByteArray hexBytes(const char* hex);

}  // namespace quvrel::test
