#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/handle_registry.h"
#include "api/wire_codec.h"

namespace quvrel::engine {

// The handle references one call holds. Each handle argument arrives with one strong reference
// that the engine owns; the scope gives it back when the call ends, however it ends.
class CallScope {
 public:
  CallScope() = default;
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  ~CallScope() {
    for (auto it = releases_.rbegin(); it != releases_.rend(); ++it) (*it)();
  }

  std::shared_ptr<DrawingSessionObject> session(std::uint64_t address) { return take(sessionRegistry(), address); }
  std::shared_ptr<ProjectObject> project(std::uint64_t address) { return take(projectRegistry(), address); }
  std::shared_ptr<ExportDocumentObject> exportDocument(std::uint64_t address) {
    return take(exportDocumentRegistry(), address);
  }

  // A handle result: the object joins its registry with the reference handed out to the caller.
  void putHandle(WireOut& w, const std::shared_ptr<DrawingSessionObject>& object) { put(w, sessionRegistry(), object); }
  void putHandle(WireOut& w, const std::shared_ptr<ProjectObject>& object) { put(w, projectRegistry(), object); }
  void putHandle(WireOut& w, const std::shared_ptr<ExportDocumentObject>& object) {
    put(w, exportDocumentRegistry(), object);
  }

  // The references the result handed out, to give back when the reply never reaches the
  // application (an error replaced it, or the application's port refused it).
  std::vector<std::function<void()>> takeHandedOut() { return std::exchange(handedOut_, {}); }

  // Bytes left after the last argument mean the two sides disagree on the function's layout.
  void endOfArguments(const WireIn& r) const {
    if (r.remaining() != 0)
      throw EngineAbort(std::to_string(r.remaining()) + " bytes left after the call's arguments");
  }

 private:
  template <typename T>
  std::shared_ptr<T> take(HandleRegistry<T>& registry, std::uint64_t address) {
    std::shared_ptr<T> object = registry.find(address);
    releases_.push_back([&registry, address] { registry.lower(address); });
    return object;
  }
  template <typename T>
  void put(WireOut& w, HandleRegistry<T>& registry, const std::shared_ptr<T>& object) {
    const std::uint64_t address = registry.adopt(object);
    handedOut_.push_back([&registry, address] { registry.lower(address); });
    w.putUint64(address);
    w.putInt32(0);  // the engine reports no external size
  }

  std::vector<std::function<void()>> releases_;
  std::vector<std::function<void()>> handedOut_;
};

// Name and call kind of a function id of the table; name is null for an id the table does not list.
struct FunctionLookup {
  const char* name;
  bool async;
};
FunctionLookup findFunction(std::int32_t id);
// Decodes the arguments, runs the function and writes its result (generated from the table).
void dispatchFunction(std::int32_t id, CallScope& scope, WireIn& r, WireOut& w);

}  // namespace quvrel::engine
