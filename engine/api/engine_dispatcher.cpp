#include "api/engine_dispatcher.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "api/call_scope.h"
#include "api/worker_pool.h"
#include "core/engine_errors.h"
#include "marks/mark_error.h"

namespace quvrel::engine {

namespace {

std::atomic<QvxPostFn> postFunction{nullptr};
std::atomic<bool> shutDown{false};

std::vector<std::uint8_t> framed(std::uint8_t action, const char* text) {
  WireOut out;
  out.putUint8(action);
  out.putText(text);
  return std::move(out.bytes());
}

WorkerPool& pool() {
  // Never destroyed: the shutdown callback joins the threads while the process ends.
  static auto* workers = new WorkerPool(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
  return *workers;
}

}  // namespace

std::vector<std::uint8_t> runCall(std::int32_t id, bool async, const std::uint8_t* arguments, std::size_t size) {
  try {
    const FunctionLookup function = findFunction(id);
    if (!function.name) throw EngineAbort("unknown function id " + std::to_string(id));
    if (function.async != async)
      throw EngineAbort(std::string(function.name) + (function.async ? " is asynchronous" : " is synchronous"));
    WireOut out;
    out.putUint8(0);
    {
      CallScope scope;
      WireIn in(arguments, arguments ? size : 0);
      dispatchFunction(id, scope, in, out);
    }
    return std::move(out.bytes());
  } catch (const EngineFailure& failure) {
    return framed(1, failure.what());
  } catch (const EngineError& failure) {  // the core's and the project's refusals
    return framed(1, failure.what());
  } catch (const MarkError& failure) {  // the marking tools' refusals
    return framed(1, failure.what());
  } catch (const std::exception& abort) {
    return framed(3, abort.what());
  } catch (...) {
    return framed(3, "the engine failed with an unknown error");
  }
}

void storePostFunction(QvxPostFn post) { postFunction.store(post, std::memory_order_release); }

void submitAsyncCall(std::int32_t id, std::int64_t port, std::uint8_t* arguments, std::int32_t used) {
  auto job = [id, port, arguments, used] {
    const std::vector<std::uint8_t> reply = runCall(id, true, arguments, used > 0 ? std::size_t(used) : 0);
    freeBuffer(arguments);
    QvxPostFn post = postFunction.load(std::memory_order_acquire);
    if (!post || shutDown.load()) return;
    const QvxMessage message{abi::kReplyMessage, 0, reply.data(), static_cast<std::int32_t>(reply.size())};
    post(port, &message);
  };
  if (shutDown.load() || !pool().submit(job)) freeBuffer(arguments);
}

void shutdownWorkers() {
  if (shutDown.exchange(true)) return;
  pool().shutdown();
  previewWorkers().shutdown();
}

std::uint8_t* allocateBuffer(std::int32_t capacity) {
  if (capacity < 0) return nullptr;
  return static_cast<std::uint8_t*>(std::malloc(capacity > 0 ? std::size_t(capacity) : 1));
}

std::uint8_t* resizeBuffer(std::uint8_t* data, std::int32_t oldCapacity, std::int32_t newCapacity) {
  (void)oldCapacity;
  if (newCapacity < 0) return nullptr;
  return static_cast<std::uint8_t*>(std::realloc(data, newCapacity > 0 ? std::size_t(newCapacity) : 1));
}

void freeBuffer(std::uint8_t* data) { std::free(data); }

}  // namespace quvrel::engine
