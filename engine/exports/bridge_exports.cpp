// The C exports through which the application's bridge reaches the engine.
#include <cstdint>
#include <type_traits>

#include "abi/engine_abi.h"
#include "api/engine_dispatcher.h"
#include "api/handle_registry.h"
#include "api/interface_hash.h"

// The C linkage keeps each name unmangled, so that it can be looked up by its plain text, and the
// default visibility keeps the symbol exported even in a build that hides symbols.
#define QVX_EXPORT extern "C" __attribute__((visibility("default")))

using namespace quvrel::engine;

namespace {

// The "address" the application holds is a registry token; it is compared, never dereferenced.
std::uint64_t addressOf(const void* object) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
}

// The argument is ignored; it is there to give the function the callback's type.
void shutdownCallback(void*) { shutdownWorkers(); }

}  // namespace

QVX_EXPORT std::int32_t qvx_quvrel_content_hash() { return kInterfaceContentHash; }

QVX_EXPORT void qvx_quvrel_store_post_function(QvxPostFn post) { storePostFunction(post); }

// Returns 0 on success and 1 when the table is null, has another version or lacks a post function.
// The version is tested before `post` is read, and nothing is stored unless all three tests pass.
QVX_EXPORT std::intptr_t qvx_quvrel_init_runtime_api(const QvxRuntimeApi* api) {
  if (!api || api->version != quvrel::abi::kRuntimeApiVersion || !api->post) return 1;
  storePostFunction(api->post);
  return 0;
}

// Hands out the pointer only: the workers stop when the application calls it, not here.
QVX_EXPORT QvxShutdownFn qvx_quvrel_create_shutdown_callback() { return &shutdownCallback; }

QVX_EXPORT QvxSyncReply qvx_quvrel_dispatch_sync(std::int32_t id, std::uint8_t* data, std::int32_t capacity,
                                                  std::int32_t used) {
  return dispatchSync(id, data, capacity, used);
}

QVX_EXPORT void qvx_quvrel_dispatch_async(std::int32_t id, std::int64_t port, std::uint8_t* data,
                                          std::int32_t capacity, std::int32_t used) {
  dispatchAsync(id, port, data, capacity, used);
}

QVX_EXPORT void qvx_quvrel_free_sync_reply(QvxSyncReply reply) { freeSyncReply(reply); }

QVX_EXPORT std::uint8_t* qvx_quvrel_byte_buffer_new(std::int32_t capacity) { return allocateBuffer(capacity); }

QVX_EXPORT std::uint8_t* qvx_quvrel_byte_buffer_resize(std::uint8_t* data, std::int32_t oldCapacity,
                                                       std::int32_t newCapacity) {
  return resizeBuffer(data, oldCapacity, newCapacity);
}

// The capacity goes unused because freeBuffer needs only the pointer; the parameter stays because
// QvxBufferFreeFn, checked below, is the signature callers use.
QVX_EXPORT void qvx_quvrel_byte_buffer_free(std::uint8_t* data, std::int32_t capacity) {
  (void)capacity;
  freeBuffer(data);
}

// Each handle type counts in its own registry, so a token has to go to the pair of functions named
// after its type. Only the numeric value is passed on; the object behind it is not read here.
QVX_EXPORT void qvx_quvrel_raise_strong_count_handle_DrawingSession(const void* object) {
  sessionRegistry().raise(addressOf(object));
}
QVX_EXPORT void qvx_quvrel_lower_strong_count_handle_DrawingSession(const void* object) {
  sessionRegistry().lower(addressOf(object));
}
QVX_EXPORT void qvx_quvrel_raise_strong_count_handle_ProjectHandle(const void* object) {
  projectRegistry().raise(addressOf(object));
}
QVX_EXPORT void qvx_quvrel_lower_strong_count_handle_ProjectHandle(const void* object) {
  projectRegistry().lower(addressOf(object));
}
QVX_EXPORT void qvx_quvrel_raise_strong_count_handle_ExportDocument(const void* object) {
  exportDocumentRegistry().raise(addressOf(object));
}
QVX_EXPORT void qvx_quvrel_lower_strong_count_handle_ExportDocument(const void* object) {
  exportDocumentRegistry().lower(addressOf(object));
}

// The exports have the signatures the bridge looks them up with.
static_assert(std::is_same_v<decltype(&qvx_quvrel_content_hash), QvxContentHashFn>);
// C symbols carry no type information, so the linker would accept a changed parameter or return
// type and the call would go wrong at run time. These checks turn such a change into a build
// error.
static_assert(std::is_same_v<decltype(&qvx_quvrel_store_post_function), QvxStorePostFn>);
static_assert(std::is_same_v<decltype(&qvx_quvrel_init_runtime_api), QvxInitApiFn>);
static_assert(std::is_same_v<decltype(&qvx_quvrel_create_shutdown_callback), QvxCreateShutdownFn>);
static_assert(std::is_same_v<decltype(&qvx_quvrel_dispatch_sync), QvxDispatchSyncFn>);
static_assert(std::is_same_v<decltype(&qvx_quvrel_dispatch_async), QvxDispatchAsyncFn>);
static_assert(std::is_same_v<decltype(&qvx_quvrel_free_sync_reply), QvxFreeSyncReplyFn>);
static_assert(std::is_same_v<decltype(&qvx_quvrel_byte_buffer_new), QvxBufferNewFn>);
static_assert(std::is_same_v<decltype(&qvx_quvrel_byte_buffer_resize), QvxBufferResizeFn>);
static_assert(std::is_same_v<decltype(&qvx_quvrel_byte_buffer_free), QvxBufferFreeFn>);
static_assert(std::is_same_v<decltype(&qvx_quvrel_raise_strong_count_handle_DrawingSession), QvxCountFn>);
