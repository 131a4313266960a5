#pragma once

// The C interface that the engine library offers the application; layouts and names are shared
// with the application's build by contract.
#include <cstdint>

extern "C" {
struct QvxSyncReply {
  std::uint8_t* data;
  std::int32_t length;
};
struct QvxMessage {
  std::int32_t kind;  // 0: a framed reply in data; 1: an (action, value) pair
  std::int32_t action;
  const std::uint8_t* data;
  std::int32_t length;
};
using QvxPostFn = bool (*)(std::int64_t port, const QvxMessage* message);
struct QvxRuntimeApi {
  std::int32_t version;
  QvxPostFn post;
};
}
