#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <memory>

#include "abi/engine_abi.h"
#include "bridge/opaque_handle.h"

namespace quvrel::bridge {

// Where the engine library is looked for: the application's own folders first (never the current
// working directory, so a library planted beside a document cannot load), then the folder named by
// QUVREL_NATIVE_DIR, then the bare name through the system's library search.
struct EngineLibrarySearch {
  QStringList ownFolders;  // the folder of the application library, then that of the running program
  QString folderVariable;  // value of the folder variable, empty when unset
  static EngineLibrarySearch fromEnvironment();
};

inline constexpr const char* kEngineFolderVariable = "QUVREL_NATIVE_DIR";
// The engine library's file name on this platform.
QString engineLibraryFileName();

// An opened engine library and its exports, each looked up by name on first use and kept.
class EngineLibraryLoader {
 public:
  // Opens the file or bare name; throws ArgumentError with the loader's message when it fails.
  static std::shared_ptr<EngineLibraryLoader> open(const QString& pathOrName, const QString& description);
  ~EngineLibraryLoader();  // the library stays loaded: handles and engine threads may outlive us

  const QString& description() const { return description_; }

  // Looks an export up; a missing one raises ArgumentError naming the library description.
  void* lookup(const char* name);
  template <typename Fn>
  Fn function(std::atomic<void*>& slot, const char* name) {
    void* p = slot.load(std::memory_order_acquire);
    if (!p) {
      p = lookup(name);
      slot.store(p, std::memory_order_release);
    }
    return reinterpret_cast<Fn>(p);
  }

  QvxContentHashFn contentHash() { return function<QvxContentHashFn>(slots_[0], abi::symbols::contentHash); }
  QvxStorePostFn storePost() { return function<QvxStorePostFn>(slots_[1], abi::symbols::storePost); }
  QvxInitApiFn initApi() { return function<QvxInitApiFn>(slots_[2], abi::symbols::initApi); }
  QvxCreateShutdownFn createShutdown() { return function<QvxCreateShutdownFn>(slots_[3], abi::symbols::createShutdown); }
  QvxDispatchSyncFn dispatchSync() { return function<QvxDispatchSyncFn>(slots_[4], abi::symbols::dispatchSync); }
  QvxDispatchAsyncFn dispatchAsync() { return function<QvxDispatchAsyncFn>(slots_[5], abi::symbols::dispatchAsync); }
  QvxFreeSyncReplyFn freeSyncReply() { return function<QvxFreeSyncReplyFn>(slots_[6], abi::symbols::freeSyncReply); }
  QvxBufferNewFn bufferNew() { return function<QvxBufferNewFn>(slots_[7], abi::symbols::bufferNew); }
  QvxBufferResizeFn bufferResize() { return function<QvxBufferResizeFn>(slots_[8], abi::symbols::bufferResize); }
  QvxBufferFreeFn bufferFree() { return function<QvxBufferFreeFn>(slots_[9], abi::symbols::bufferFree); }

  // The count functions of one handle type.
  QvxCountFn raiseFunction(HandleKind kind);
  QvxCountFn lowerFunction(HandleKind kind);

 private:
  EngineLibraryLoader(void* library, QString description) : library_(library), description_(std::move(description)) {}

  void* library_;
  QString description_;
  std::array<std::atomic<void*>, 10> slots_{};
  std::array<std::atomic<void*>, 3> raise_{};
  std::array<std::atomic<void*>, 3> lower_{};
};

// The loading steps: the first existing candidate file, else the bare name.
std::shared_ptr<EngineLibraryLoader> loadEngineLibrary(const EngineLibrarySearch& search);
// Opens the engine library of one folder; throws when the file is missing or cannot load.
std::shared_ptr<EngineLibraryLoader> openEngineLibrary(const QString& folder);

}  // namespace quvrel::bridge
