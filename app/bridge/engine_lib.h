#pragma once

#include <QCoroTask>

#include <memory>

#include "bridge/bridge_api.h"
#include "bridge/engine_library_loader.h"

namespace quvrel {

// The single entry of the bridge: initialised once at start-up, then the holder of the BridgeApi
// through which every engine call passes.
class EngineLib {
 public:
  static EngineLib& instance();

  EngineLib() = default;
  EngineLib(const EngineLib&) = delete;
  EngineLib& operator=(const EngineLib&) = delete;

  // Opens the engine library from the usual places, checks its content hash and connects it.
  QCoro::Task<> init();
  // The same with a library that is already open.
  QCoro::Task<> init(std::shared_ptr<bridge::EngineLibraryLoader> library);
  QCoro::Task<> initIfNeeded();

  bool isInitialised() const { return api_ != nullptr; }
  // The API of the initialised bridge; a StateError before init.
  bridge::BridgeApi& api() const;

 private:
  std::unique_ptr<bridge::BridgeApi> api_;
};

namespace bridge {

// The interface description's hash as this application was built with it.
std::int32_t applicationContentHash();
// Throws a StateError when the library was built from another interface description.
void checkContentHash(EngineLibraryLoader& library);
std::unique_ptr<BridgeApi> createBridgeApi(PortManager& ports, std::shared_ptr<EngineLibraryLoader> library);

}  // namespace bridge

}  // namespace quvrel
