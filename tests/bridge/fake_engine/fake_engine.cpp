// A stand-in engine library for the bridge's tests. It speaks the engine's C interface, records
// every call (id, kind, port, argument bytes), answers with scripted replies, counts handle raises
// and lowers and tracks the buffers it hands out. The tests steer it through its fake_* exports.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// The C layouts of the contract, as the application declares them.
#include "abi/engine_abi.h"

namespace {

struct Call {
  std::int32_t id;
  bool async;
  std::int64_t port;
  std::vector<std::uint8_t> bytes;
};

struct Reply {
  std::vector<std::uint8_t> bytes;
  std::int32_t length;  // normally bytes.size(); scripted otherwise
};

struct State {
  std::mutex mutex;
  std::int32_t contentHash = 0;
  QvxPostFn post = nullptr;
  int touches = 0;
  std::vector<Call> calls;
  std::deque<Reply> replies;
  std::map<std::int32_t, std::deque<Reply>> repliesById;  // used when the shared queue is empty
  std::map<std::int32_t, Reply> standingById;             // then these, for every call of the id
  std::set<std::uint8_t*> buffers;
  std::set<std::uint8_t*> syncReplies;
  std::map<std::uint64_t, int> raises;
  std::map<std::uint64_t, int> lowers;
  int shutdowns = 0;
};

State& state() {
  static auto* s = new State();
  return *s;
}

void touch() {
  std::lock_guard lock(state().mutex);
  ++state().touches;
}

void shutdownCallback(void*) {
  std::lock_guard lock(state().mutex);
  ++state().shutdowns;
}

void record(std::int32_t id, bool async, std::int64_t port, std::uint8_t* data, std::int32_t used) {
  std::lock_guard lock(state().mutex);
  ++state().touches;
  state().calls.push_back(Call{id, async, port, std::vector<std::uint8_t>(data, data + (used > 0 ? used : 0))});
  // The argument buffer belongs to the engine once dispatched.
  state().buffers.erase(data);
  std::free(data);
}

}  // namespace

FAKE_EXPORT std::int32_t qvx_quvrel_content_hash() {
  touch();
  std::lock_guard lock(state().mutex);
  return state().contentHash;
}

FAKE_EXPORT void qvx_quvrel_store_post_function(QvxPostFn post) {
  touch();
  std::lock_guard lock(state().mutex);
  state().post = post;
}

FAKE_EXPORT std::intptr_t qvx_quvrel_init_runtime_api(const QvxRuntimeApi* api) {
  touch();
  return api && api->version == 1 && api->post ? 0 : 1;
}

FAKE_EXPORT void (*qvx_quvrel_create_shutdown_callback())(void*) {
  touch();
  return &shutdownCallback;
}

FAKE_EXPORT QvxSyncReply qvx_quvrel_dispatch_sync(std::int32_t id, std::uint8_t* data, std::int32_t, std::int32_t used) {
  record(id, false, 0, data, used);
  std::lock_guard lock(state().mutex);
  Reply reply{{0}, 1};
  auto queued = state().repliesById.find(id);
  auto standing = state().standingById.find(id);
  if (!state().replies.empty()) {
    reply = std::move(state().replies.front());
    state().replies.pop_front();
  } else if (queued != state().repliesById.end() && !queued->second.empty()) {
    reply = std::move(queued->second.front());
    queued->second.pop_front();
  } else if (standing != state().standingById.end()) {
    reply = standing->second;
  }
  auto* out = static_cast<std::uint8_t*>(std::malloc(reply.bytes.size() + 1));
  if (!reply.bytes.empty()) std::memcpy(out, reply.bytes.data(), reply.bytes.size());
  state().syncReplies.insert(out);
  return QvxSyncReply{out, reply.length};
}

FAKE_EXPORT void qvx_quvrel_dispatch_async(std::int32_t id, std::int64_t port, std::uint8_t* data, std::int32_t,
                                           std::int32_t used) {
  record(id, true, port, data, used);
}

FAKE_EXPORT void qvx_quvrel_free_sync_reply(QvxSyncReply reply) {
  std::lock_guard lock(state().mutex);
  ++state().touches;
  state().syncReplies.erase(reply.data);
  std::free(reply.data);
}

FAKE_EXPORT std::uint8_t* qvx_quvrel_byte_buffer_new(std::int32_t capacity) {
  std::lock_guard lock(state().mutex);
  ++state().touches;
  auto* data = static_cast<std::uint8_t*>(std::malloc(capacity > 0 ? capacity : 1));
  state().buffers.insert(data);
  return data;
}

FAKE_EXPORT std::uint8_t* qvx_quvrel_byte_buffer_resize(std::uint8_t* data, std::int32_t, std::int32_t capacity) {
  std::lock_guard lock(state().mutex);
  state().buffers.erase(data);
  auto* moved = static_cast<std::uint8_t*>(std::realloc(data, capacity > 0 ? capacity : 1));
  state().buffers.insert(moved);
  return moved;
}

FAKE_EXPORT void qvx_quvrel_byte_buffer_free(std::uint8_t* data, std::int32_t) {
  std::lock_guard lock(state().mutex);
  state().buffers.erase(data);
  std::free(data);
}

#define FAKE_COUNTS(Type)                                                                         \
  FAKE_EXPORT void qvx_quvrel_raise_strong_count_handle_##Type(const void* object) {             \
    std::lock_guard lock(state().mutex);                                                          \
    ++state().raises[reinterpret_cast<std::uintptr_t>(object)];                                   \
  }                                                                                               \
  FAKE_EXPORT void qvx_quvrel_lower_strong_count_handle_##Type(const void* object) {             \
    std::lock_guard lock(state().mutex);                                                          \
    ++state().lowers[reinterpret_cast<std::uintptr_t>(object)];                                   \
  }
FAKE_COUNTS(DrawingSession)
FAKE_COUNTS(ProjectHandle)
FAKE_COUNTS(ExportDocument)

// ---- control of the fake ----

FAKE_EXPORT void fake_reset() {
  std::lock_guard lock(state().mutex);
  State& s = state();
  s.touches = 0;
  s.calls.clear();
  s.replies.clear();
  s.repliesById.clear();
  s.standingById.clear();
  s.raises.clear();
  s.lowers.clear();
}

FAKE_EXPORT void fake_set_content_hash(std::int32_t value) {
  std::lock_guard lock(state().mutex);
  state().contentHash = value;
}

FAKE_EXPORT int fake_touches() {
  std::lock_guard lock(state().mutex);
  return state().touches;
}

// Queues the next synchronous reply; length -1 takes the byte count, any other value is sent as is.
FAKE_EXPORT void fake_push_reply(const std::uint8_t* bytes, std::int32_t size, std::int32_t length) {
  std::lock_guard lock(state().mutex);
  state().replies.push_back(Reply{std::vector<std::uint8_t>(bytes, bytes + size), length == -1 ? size : length});
}

// Replies kept per function id: queued ones answer one call each, a standing one every call after.
FAKE_EXPORT void fake_push_reply_for(std::int32_t id, const std::uint8_t* bytes, std::int32_t size, int standing) {
  std::lock_guard lock(state().mutex);
  Reply reply{std::vector<std::uint8_t>(bytes, bytes + size), size};
  if (standing)
    state().standingById[id] = std::move(reply);
  else
    state().repliesById[id].push_back(std::move(reply));
}

FAKE_EXPORT int fake_call_count() {
  std::lock_guard lock(state().mutex);
  return static_cast<int>(state().calls.size());
}

// Copies call i's argument bytes into out (up to capacity); returns the byte count, -1 when no such call.
FAKE_EXPORT int fake_call(int index, std::int32_t* id, int* async, std::int64_t* port, std::uint8_t* out, int capacity) {
  std::lock_guard lock(state().mutex);
  if (index < 0 || index >= static_cast<int>(state().calls.size())) return -1;
  const Call& call = state().calls[index];
  *id = call.id;
  *async = call.async ? 1 : 0;
  *port = call.port;
  const int n = static_cast<int>(call.bytes.size());
  std::memcpy(out, call.bytes.data(), std::min(n, capacity));
  return n;
}

// Posts a message from an engine thread of its own, as the real engine does; kind 1 is the pair form.
FAKE_EXPORT bool fake_post(std::int64_t port, int kind, int action, const std::uint8_t* bytes, std::int32_t size) {
  QvxPostFn post;
  {
    std::lock_guard lock(state().mutex);
    post = state().post;
  }
  if (!post) return false;
  bool delivered = false;
  std::vector<std::uint8_t> copy(bytes, bytes + size);
  std::thread([&] {
    const QvxMessage message{kind, action, copy.data(), size};
    delivered = post(port, &message);
  }).join();
  return delivered;
}

FAKE_EXPORT int fake_raises(std::uint64_t address) {
  std::lock_guard lock(state().mutex);
  return state().raises[address];
}

FAKE_EXPORT int fake_lowers(std::uint64_t address) {
  std::lock_guard lock(state().mutex);
  return state().lowers[address];
}

FAKE_EXPORT int fake_live_buffers() {
  std::lock_guard lock(state().mutex);
  return static_cast<int>(state().buffers.size());
}

FAKE_EXPORT int fake_live_sync_replies() {
  std::lock_guard lock(state().mutex);
  return static_cast<int>(state().syncReplies.size());
}
