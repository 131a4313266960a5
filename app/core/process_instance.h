#pragma once

#include <atomic>

namespace quvrel {

// One object of a kind for the whole process: the one set with set() (a test's, say), else a
// default one made on first use and kept until the process ends.
template <typename T>
class ProcessInstance {
 public:
  template <typename Make>
  static T& get(Make make) {
    if (T* object = slot().load()) return *object;
    static T* fallback = make();
    return *fallback;
  }
  static T* current() { return slot().load(); }
  static void set(T* object) { slot().store(object); }
  // Clears the slot only while it still holds this object.
  static void forget(T* object) { slot().compare_exchange_strong(object, nullptr); }

 private:
  static std::atomic<T*>& slot() {
    static std::atomic<T*> object{nullptr};
    return object;
  }
};

}  // namespace quvrel
