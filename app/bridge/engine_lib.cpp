/*
 * Brings the engine bridge up and holds it for the rest of the program. EngineLib::init compares
 * the content hashes, builds the BridgeApi, hands the engine its reply function and run-time
 * table, and registers the engine's shutdown callback before it publishes the result in api_. That
 * pointer is the one sign of success: api() throws while it is null, and a start that fails part
 * way leaves it null. The shutdown callbacks sit in a static list that runs when the process ends.
 */
#include "bridge/engine_lib.h"

#include <mutex>
#include <vector>

#include "bridge/interface_hash.h"

namespace quvrel {

namespace bridge {

std::int32_t applicationContentHash() { return kInterfaceContentHash; }

void checkContentHash(EngineLibraryLoader& library) {
  const std::int32_t engine = library.contentHash()();
  if (engine != kInterfaceContentHash)
    throw StateError(QStringLiteral("Content hash on the application side (%1) is different from the engine side "
                                    "(%2): the two sides are out of sync and have to be built from the same "
                                    "interface description")
                         .arg(kInterfaceContentHash)
                         .arg(engine));
}

std::unique_ptr<BridgeApi> createBridgeApi(PortManager& ports, std::shared_ptr<EngineLibraryLoader> library) {
  return std::make_unique<BridgeApi>(std::move(library), ports);
}

namespace {

// Runs each engine's shutdown callback once when the process ends, which joins its worker threads.
struct ShutdownCallbacks {
  std::mutex mutex;
  std::vector<QvxShutdownFn> callbacks;
  ~ShutdownCallbacks() {
    for (QvxShutdownFn fn : callbacks) fn(nullptr);
  }
  void add(QvxShutdownFn fn) {
    std::lock_guard lock(mutex);
    // If the engine hands out the same callback for a second EngineLib, it still runs only once.
    for (QvxShutdownFn known : callbacks)
      if (known == fn) return;
    callbacks.push_back(fn);
  }
};

ShutdownCallbacks& shutdownCallbacks() {
  static ShutdownCallbacks callbacks;
  return callbacks;
}

// The engine receives a pointer to this table, so it has static storage instead of being a local
// of init().
const QvxRuntimeApi runtimeApi{abi::kRuntimeApiVersion, &PortManager::post};

}  // namespace

}  // namespace bridge

EngineLib& EngineLib::instance() {
  static EngineLib lib;
  return lib;
}

bridge::BridgeApi& EngineLib::api() const {
  if (!api_)
    throw StateError(QStringLiteral("The engine bridge has not been initialised. Await EngineLib::init() "
                                    "before making any engine call."));
  return *api_;
}

QCoro::Task<> EngineLib::init() {
  // In a coroutine this throw is stored in the task, so the caller sees it on awaiting.
  if (api_) throw StateError(QStringLiteral("The engine bridge must not be initialised twice."));
  // Held in a local: GCC 12 destroys the temporaries of a co_await expression twice.
  auto initialising = init(bridge::loadEngineLibrary(bridge::EngineLibrarySearch::fromEnvironment()));
  co_await std::move(initialising);
}

QCoro::Task<> EngineLib::init(std::shared_ptr<bridge::EngineLibraryLoader> library) {
  using namespace bridge;
  if (api_) throw StateError(QStringLiteral("The engine bridge must not be initialised twice."));
  // Comes first, so a mismatched library is rejected before it receives any function or table from
  // this side.
  checkContentHash(*library);
  PortManager& ports = PortManager::instance();
  auto api = createBridgeApi(ports, library);
  library->storePost()(&PortManager::post);
  if (const std::intptr_t status = library->initApi()(&runtimeApi); status != 0)
    throw StateError(QStringLiteral("The engine refused the application's run-time interface (%1).").arg(status));
  QvxShutdownFn shutdown = library->createShutdown()();
  if (shutdown) shutdownCallbacks().add(shutdown);
  api_ = std::move(api);
  co_return;
}

QCoro::Task<> EngineLib::initIfNeeded() {
  if (!api_) co_await init();
}

}  // namespace quvrel
