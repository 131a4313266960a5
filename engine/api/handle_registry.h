#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "api/bridge_failure.h"

namespace quvrel::engine {

// The engine objects the application holds through opaque handles; the engine's own code defines them.
class DrawingSessionObject;
class ProjectObject;
class ExportDocumentObject;

// The next token to hand out, from one sequence for every handle type: a token names one object of
// one type, so a sheet's token passed where a project is expected is as unknown as a stale one.
std::uint64_t nextHandleToken();

// The live objects of one handle type with their strong counts. Every address that arrives from
// the application is looked up here before use: a stale or foreign one is refused, never
// dereferenced. All members are safe on any thread.
template <typename T>
class HandleRegistry {
 public:
  explicit HandleRegistry(const char* typeName) : typeName_(typeName) {}

  // Takes an object into the registry with one strong reference (the one handed out with a result).
  // Addresses are tokens that are never reused, so a stale handle cannot reach an object that
  // was later made where a freed one used to be, nor one of another type.
  std::uint64_t adopt(std::shared_ptr<T> object) {
    if (!object) throw EngineFailure(std::string("no ") + typeName_ + " to hand out");
    std::lock_guard lock(mutex_);
    auto known = addresses_.find(object.get());
    if (known != addresses_.end()) {
      ++entries_.at(known->second).count;
      return known->second;
    }
    const std::uint64_t address = nextHandleToken();
    addresses_.emplace(object.get(), address);
    entries_.emplace(address, Entry{std::move(object), 1});
    return address;
  }

  // The live object at an address, or an abort for an address that names none.
  std::shared_ptr<T> find(std::uint64_t address) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    if (it == entries_.end()) throw EngineAbort(std::string("stale or foreign ") + typeName_ + " handle");
    return it->second.object;
  }

  // Count changes for unknown addresses are ignored: there is nothing to answer them with.
  bool raise(std::uint64_t address) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    if (it == entries_.end()) return false;
    ++it->second.count;
    return true;
  }
  bool lower(std::uint64_t address) {
    std::shared_ptr<T> released;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    if (it == entries_.end()) return false;
    if (--it->second.count == 0) {
      released = std::move(it->second.object);
      addresses_.erase(released.get());
      entries_.erase(it);
    }
    return true;
  }

  std::int64_t count(std::uint64_t address) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    return it == entries_.end() ? 0 : it->second.count;
  }
  std::size_t liveObjects() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }
  const char* typeName() const { return typeName_; }

 private:
  struct Entry {
    std::shared_ptr<T> object;
    std::int64_t count;
  };
  const char* typeName_;
  mutable std::mutex mutex_;
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::unordered_map<const T*, std::uint64_t> addresses_;
};

HandleRegistry<DrawingSessionObject>& sessionRegistry();
HandleRegistry<ProjectObject>& projectRegistry();
HandleRegistry<ExportDocumentObject>& exportDocumentRegistry();

}  // namespace quvrel::engine
