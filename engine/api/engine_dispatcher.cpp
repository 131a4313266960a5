#include "api/engine_dispatcher.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>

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

// Reply buffers given back, kept with their memory for the next replies: a large reply (a batch of
// canvas tiles) then costs no growing and no fresh pages.
constexpr std::size_t kSpareBuffers = 4;
constexpr std::size_t kLargestSpare = 32u << 20;
std::mutex sparesMutex;
std::vector<std::vector<std::uint8_t>>& spares() {
  static auto* kept = new std::vector<std::vector<std::uint8_t>>();
  return *kept;
}

std::vector<std::uint8_t> spareBuffer() {
  std::lock_guard lock(sparesMutex);
  if (spares().empty()) return {};
  std::vector<std::uint8_t> buffer = std::move(spares().back());
  spares().pop_back();
  return buffer;
}

void giveBack(std::vector<std::uint8_t>&& buffer) {
  if (buffer.capacity() < 4096 || buffer.capacity() > kLargestSpare) return;
  std::lock_guard lock(sparesMutex);
  if (spares().size() < kSpareBuffers) spares().push_back(std::move(buffer));
}

// A reply says its length in an int32: a longer one would reach the application cut or negative.
void fitLengthField(CallReply& reply) {
  if (reply.bytes.size() <= std::size_t(std::numeric_limits<std::int32_t>::max())) return;
  reply.drop();
  reply.bytes = framed(3, "the reply is too large for the bridge");
}

}  // namespace

void CallReply::drop() {
  for (auto& release : handedOut) release();
  handedOut.clear();
}

CallReply runFramedCall(std::int32_t id, bool async, const std::uint8_t* arguments, std::size_t size) {
  CallScope scope;
  auto failed = [&scope](std::uint8_t action, const char* text) {
    for (auto& release : scope.takeHandedOut()) release();
    return CallReply{framed(action, text), {}};
  };
  try {
    const FunctionLookup function = findFunction(id);
    if (!function.name) throw EngineAbort("unknown function id " + std::to_string(id));
    if (function.async != async)
      throw EngineAbort(std::string(function.name) + (function.async ? " is asynchronous" : " is synchronous"));
    WireOut out(spareBuffer());
    out.putUint8(0);
    WireIn in(arguments, arguments ? size : 0);
    dispatchFunction(id, scope, in, out);
    return CallReply{std::move(out.bytes()), scope.takeHandedOut()};
  } catch (const EngineFailure& failure) {
    return failed(1, failure.what());
  } catch (const EngineError& failure) {  // the core's and the project's refusals
    return failed(1, failure.what());
  } catch (const MarkError& failure) {  // the marking tools' refusals
    return failed(1, failure.what());
  } catch (const std::exception& abort) {
    return failed(3, abort.what());
  } catch (...) {
    return failed(3, "the engine failed with an unknown error");
  }
}

std::vector<std::uint8_t> runCall(std::int32_t id, bool async, const std::uint8_t* arguments, std::size_t size) {
  return std::move(runFramedCall(id, async, arguments, size).bytes);
}

std::size_t argumentBytes(const std::uint8_t* data, std::int32_t capacity, std::int32_t used) {
  if (!data || used <= 0 || capacity <= 0) return 0;
  return std::size_t(std::min(used, capacity));
}

// Synchronous replies handed out and not yet freed, by their first byte: the application reads
// the reply where the call wrote it, with no copy.
std::mutex heldRepliesMutex;
std::unordered_map<const std::uint8_t*, std::vector<std::uint8_t>>& heldReplies() {
  static auto* held = new std::unordered_map<const std::uint8_t*, std::vector<std::uint8_t>>();
  return *held;
}

QvxSyncReply dispatchSync(std::int32_t id, std::uint8_t* data, std::int32_t capacity, std::int32_t used) {
  CallReply reply = runFramedCall(id, false, data, argumentBytes(data, capacity, used));
  freeBuffer(data);
  fitLengthField(reply);
  std::uint8_t* bytes = reply.bytes.data();
  const auto length = static_cast<std::int32_t>(reply.bytes.size());
  std::lock_guard lock(heldRepliesMutex);
  heldReplies().emplace(bytes, std::move(reply.bytes));
  return QvxSyncReply{bytes, length};
}

void freeSyncReply(QvxSyncReply reply) {
  std::vector<std::uint8_t> gone;  // freed outside the lock
  std::lock_guard lock(heldRepliesMutex);
  const auto it = heldReplies().find(reply.data);
  if (it == heldReplies().end()) return;  // not a reply of ours, or freed already
  gone = std::move(it->second);
  heldReplies().erase(it);
  giveBack(std::move(gone));
}

void storePostFunction(QvxPostFn post) { postFunction.store(post, std::memory_order_release); }

void dispatchAsync(std::int32_t id, std::int64_t port, std::uint8_t* data, std::int32_t capacity, std::int32_t used) {
  const std::size_t size = argumentBytes(data, capacity, used);
  auto job = [id, port, data, size] {
    CallReply reply = runFramedCall(id, true, data, size);
    freeBuffer(data);
    fitLengthField(reply);
    QvxPostFn post = postFunction.load(std::memory_order_acquire);
    const QvxMessage message{abi::kReplyMessage, 0, reply.bytes.data(), static_cast<std::int32_t>(reply.bytes.size())};
    // A reply the application never receives must not keep what it handed out alive.
    if (!post || shutDown.load() || !post(port, &message)) reply.drop();
    giveBack(std::move(reply.bytes));
  };
  if (shutDown.load() || !pool().submit(job)) freeBuffer(data);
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
