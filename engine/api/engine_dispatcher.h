#pragma once

#include <cstdint>
#include <vector>

#include "abi/engine_abi.h"

namespace quvrel::engine {

// Runs one call and frames its reply: action 0 and the result, 1 and the error text, 3 and the
// abort text. Never throws.
std::vector<std::uint8_t> runCall(std::int32_t id, bool async, const std::uint8_t* arguments, std::size_t size);

// The asynchronous side: the post function, the worker pool and its shutdown.
void storePostFunction(QvxPostFn post);
// Takes ownership of a buffer from allocateBuffer(); the reply goes to the port from a worker thread.
void submitAsyncCall(std::int32_t id, std::int64_t port, std::uint8_t* arguments, std::int32_t used);
void shutdownWorkers();

std::uint8_t* allocateBuffer(std::int32_t capacity);
std::uint8_t* resizeBuffer(std::uint8_t* data, std::int32_t oldCapacity, std::int32_t newCapacity);
void freeBuffer(std::uint8_t* data);

}  // namespace quvrel::engine
