#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "abi/engine_abi.h"

namespace quvrel::engine {

// One call's framed reply, and how to give back the handles its result handed out when the reply
// does not reach the application.
struct CallReply {
  std::vector<std::uint8_t> bytes;
  std::vector<std::function<void()>> handedOut;
  void drop();
};

// Runs one call and frames its reply: action 0 and the result, 1 and the error text, 3 and the
// abort text. Never throws. An error or abort reply hands out no handle.
CallReply runFramedCall(std::int32_t id, bool async, const std::uint8_t* arguments, std::size_t size);
// The same, for a caller that takes over the handles of the result.
std::vector<std::uint8_t> runCall(std::int32_t id, bool async, const std::uint8_t* arguments, std::size_t size);

// The bytes of an argument buffer that may be read: never past its capacity, whatever the
// application says it used.
std::size_t argumentBytes(const std::uint8_t* data, std::int32_t capacity, std::int32_t used);

// The two dispatchers of the C interface. Both take over the argument buffer (from allocateBuffer())
// and free it. The synchronous reply stays where the call wrote it until freeSyncReply(); the asynchronous one goes
// to the port from a worker thread, and what a refused reply handed out is given back.
QvxSyncReply dispatchSync(std::int32_t id, std::uint8_t* data, std::int32_t capacity, std::int32_t used);
void dispatchAsync(std::int32_t id, std::int64_t port, std::uint8_t* data, std::int32_t capacity, std::int32_t used);
void freeSyncReply(QvxSyncReply reply);

// The asynchronous side: the post function, the worker pool and its shutdown.
void storePostFunction(QvxPostFn post);
void shutdownWorkers();

std::uint8_t* allocateBuffer(std::int32_t capacity);
std::uint8_t* resizeBuffer(std::uint8_t* data, std::int32_t oldCapacity, std::int32_t newCapacity);
void freeBuffer(std::uint8_t* data);

}  // namespace quvrel::engine
