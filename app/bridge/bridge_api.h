#pragma once

#include <QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "bridge/bridge_errors.h"
#include "bridge/engine_records.h"
#include "bridge/engine_library_loader.h"
#include "bridge/port_manager.h"
#include "bridge/wire_reader.h"
#include "bridge/wire_writer.h"

namespace quvrel::bridge {

// How one call reads its reply: the result decoder and whether the function declares an error
// type (an error reply then becomes an EngineError with the engine's text).
template <typename T>
struct CallCodec {
  T (*decodeResult)(WireReader&);
  bool hasErrorType;
};

// The text of an error reply to a call without an error type, with the reply's bytes.
QString noErrorTypeMessage(const QByteArray& reply);
// An error reply to a call that declares no error type still carries the engine's message: the
// caller gets it as the EngineError any other call gets. Only a reply that holds no message (its
// text cannot be read, or bytes follow it) fails with the reply's bytes.
[[noreturn]] void throwUndeclaredError(WireReader& reader, const QByteArray& reply);
[[noreturn]] void throwUndeclaredPairError(const QByteArray& value);
[[noreturn]] void throwSyncAbort(const std::exception& error);
[[noreturn]] void throwNegativeReplyLength(std::int32_t length);

// Reads a framed reply: action byte, then the result, error text or abort message.
template <typename T>
T decodeReply(WireReader& reader, const CallCodec<T>& codec, const std::uint8_t* data, qsizetype size) {
  const int action = reader.readUint8();
  switch (action) {
    case 0:
      return codec.decodeResult(reader);
    case 1:
      if (codec.hasErrorType) throw EngineError(reader.readText());
      throwUndeclaredError(reader, QByteArray(reinterpret_cast<const char*>(data), size));
    case 2:
      throw ReplyError(QStringLiteral("the engine ended a stream, but no call of this application streams"));
    case 3:
      throw EnginePanic(reader.readText());
    default:
      throw ReplyError(QStringLiteral("Unsupported message (action=%1)").arg(action));
  }
}

// The application's side of the engine interface: the opened library, the dispatchers and the
// reply ports. The generated call wrappers go through runSyncTask and bridgeCallAsync.
class BridgeApi {
 public:
  BridgeApi(std::shared_ptr<EngineLibraryLoader> library, PortManager& ports)
      : library_(std::move(library)), ports_(ports) {}

  EngineLibraryLoader& library() const { return *library_; }
  const std::shared_ptr<EngineLibraryLoader>& libraryRef() const { return library_; }
  PortManager& ports() const { return ports_; }

  // One method per engine function, generated from the interface table.
#include "bridge/bridge_api_methods.inc"

  // Writes the arguments, calls the synchronous dispatcher, decodes the reply in place and frees it.
  template <typename T, typename WriteArgs>
  T runSyncTask(std::int32_t functionId, WriteArgs&& writeArgs, const CallCodec<T>& codec) {
    // Looked up first, so that a reply is never held without the means to free it.
    const QvxDispatchSyncFn dispatch = library_->dispatchSync();
    const QvxFreeSyncReplyFn freeReply = library_->freeSyncReply();
    QvxSyncReply reply{};
    try {
      WireWriter writer(*library_);
      writeArgs(writer);
      const WireBuffer buffer = writer.finish();
      reply = dispatch(functionId, buffer.data, buffer.capacity, buffer.used);
    } catch (const EngineError&) {
      throw;
    } catch (const EnginePanic&) {
      throw;
    } catch (const HandleDisposedError&) {
      throw;
    } catch (const std::exception& error) {
      throwSyncAbort(error);
    } catch (...) {
      throwSyncAbort(std::runtime_error("unknown failure"));
    }
    if (reply.length < 0) {
      freeReply(reply);
      throwNegativeReplyLength(reply.length);
    }
    struct FreeOnExit {
      QvxFreeSyncReplyFn free;
      QvxSyncReply reply;
      ~FreeOnExit() { free(reply); }
    } freeOnExit{freeReply, reply};
    WireReader reader(reply.data, reply.length, library_);
    return decodeReply<T>(reader, codec, reply.data, reply.length);
  }

  // Opens a one-shot port, writes the arguments and calls the asynchronous dispatcher. A failure
  // while writing is thrown here, at the call; the returned task completes with the decoded reply.
  template <typename T, typename WriteArgs>
  QCoro::Task<T> bridgeCallAsync(std::int32_t functionId, WriteArgs&& writeArgs, const CallCodec<T>& codec) {
    const QvxDispatchAsyncFn dispatch = library_->dispatchAsync();
    auto pending = std::make_shared<Pending>();
    WireWriter writer(*library_);
    writeArgs(writer);
    const WireBuffer buffer = writer.finish();
    const qint64 port = ports_.openPort([pending](PortMessage message) {
      pending->message = std::move(message);
      if (auto waiter = std::exchange(pending->waiter, {})) waiter.resume();
    });
    dispatch(functionId, port, buffer.data, buffer.capacity, buffer.used);
    return awaitReply<T>(pending, library_, codec);
  }

 private:
  struct Pending {
    std::optional<PortMessage> message;
    std::coroutine_handle<> waiter;
  };
  struct ReplyAwaiter {
    std::shared_ptr<Pending> pending;
    bool await_ready() const noexcept { return pending->message.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { pending->waiter = handle; }
    PortMessage await_resume() { return std::move(*pending->message); }
  };

  template <typename T>
  static QCoro::Task<T> awaitReply(std::shared_ptr<Pending> pending, std::shared_ptr<EngineLibraryLoader> library,
                                   CallCodec<T> codec) {
    // A named awaiter: GCC 12 destroys a temporary awaiter with members twice.
    ReplyAwaiter awaiter{pending};
    PortMessage message = co_await awaiter;
    co_return decodeMessage<T>(message, library, codec);
  }

  template <typename T>
  static T decodeMessage(const PortMessage& message, const std::shared_ptr<EngineLibraryLoader>& library,
                         const CallCodec<T>& codec) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(message.bytes.constData());
    if (!message.isPair) {
      WireReader reader(data, message.bytes.size(), library);
      return decodeReply<T>(reader, codec, data, message.bytes.size());
    }
    switch (message.action) {
      case 0: {
        // A success posted by the run time itself: the value is the result's own bytes.
        WireReader reader(data, message.bytes.size(), library);
        return codec.decodeResult(reader);
      }
      case 1:
        throwUndeclaredPairError(message.bytes);
      case 3:
        throw EnginePanic(QString::fromUtf8(message.bytes));
      default:
        throw ReplyError(QStringLiteral("Unsupported message (action=%1)").arg(message.action));
    }
  }

  std::shared_ptr<EngineLibraryLoader> library_;
  PortManager& ports_;
};

}  // namespace quvrel::bridge
