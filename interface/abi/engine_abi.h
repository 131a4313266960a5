#pragma once

// The C interface between the engine library and the application's bridge, included by both: the
// structs that cross, the signatures of the engine's exports and the names the bridge looks them
// up by. A second engine must export the same names with the same layouts.
#include <cstdint>

extern "C" {

// What the synchronous dispatcher returns by value: the reply bytes in the engine's memory.
struct QvxSyncReply {
  std::uint8_t* data;
  std::int32_t length;
};

// A message posted to a reply port. kind 0 (abi::kReplyMessage): data holds a framed reply. kind 1
// (abi::kPairMessage): a two-element (action, value) message that the engine's run time may post
// itself; data holds the value.
struct QvxMessage {
  std::int32_t kind;
  std::int32_t action;
  const std::uint8_t* data;
  std::int32_t length;
};

using QvxPostFn = bool (*)(std::int64_t port, const QvxMessage* message);

// Handed to the engine so it can reach the application's run time.
struct QvxRuntimeApi {
  std::int32_t version;
  QvxPostFn post;
};

using QvxContentHashFn = std::int32_t (*)();
using QvxStorePostFn = void (*)(QvxPostFn);
using QvxInitApiFn = std::intptr_t (*)(const QvxRuntimeApi*);
using QvxShutdownFn = void (*)(void*);
using QvxCreateShutdownFn = QvxShutdownFn (*)();
using QvxDispatchSyncFn = QvxSyncReply (*)(std::int32_t id, std::uint8_t* data, std::int32_t capacity,
                                           std::int32_t used);
using QvxDispatchAsyncFn = void (*)(std::int32_t id, std::int64_t port, std::uint8_t* data, std::int32_t capacity,
                                    std::int32_t used);
using QvxFreeSyncReplyFn = void (*)(QvxSyncReply);
using QvxBufferNewFn = std::uint8_t* (*)(std::int32_t capacity);
using QvxBufferResizeFn = std::uint8_t* (*)(std::uint8_t* data, std::int32_t oldCapacity, std::int32_t newCapacity);
using QvxBufferFreeFn = void (*)(std::uint8_t* data, std::int32_t capacity);
using QvxCountFn = void (*)(const void* object);
}

namespace quvrel::abi {

inline constexpr std::int32_t kRuntimeApiVersion = 1;
inline constexpr std::int32_t kReplyMessage = 0;
inline constexpr std::int32_t kPairMessage = 1;

namespace symbols {
inline constexpr const char* contentHash = "qvx_quvrel_content_hash";
inline constexpr const char* storePost = "qvx_quvrel_store_post_function";
inline constexpr const char* initApi = "qvx_quvrel_init_runtime_api";
inline constexpr const char* createShutdown = "qvx_quvrel_create_shutdown_callback";
inline constexpr const char* dispatchSync = "qvx_quvrel_dispatch_sync";
inline constexpr const char* dispatchAsync = "qvx_quvrel_dispatch_async";
inline constexpr const char* freeSyncReply = "qvx_quvrel_free_sync_reply";
inline constexpr const char* bufferNew = "qvx_quvrel_byte_buffer_new";
inline constexpr const char* bufferResize = "qvx_quvrel_byte_buffer_resize";
inline constexpr const char* bufferFree = "qvx_quvrel_byte_buffer_free";
// Count functions: prefix, operation, infix, handle type name.
inline constexpr const char* raisePrefix = "qvx_quvrel_raise_strong_count_handle_";
inline constexpr const char* lowerPrefix = "qvx_quvrel_lower_strong_count_handle_";
}  // namespace symbols

}  // namespace quvrel::abi
