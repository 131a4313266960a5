/*
 * Hands out handle tokens from one atomic sequence and holds the registries that use them, each
 * built on first use. fetch_add returns the old value, so tokens run 0x10000, 0x10010, 0x10020.
 */
#include "api/handle_registry.h"

#include <atomic>

namespace quvrel::engine {

// Relaxed order is enough: only uniqueness matters here, and each registry's mutex guards its
// entries.
std::uint64_t nextHandleToken() {
  static std::atomic<std::uint64_t> next{0x10000};
  return next.fetch_add(16, std::memory_order_relaxed);
}

// Never destroyed: the application may release handles while the process ends.
HandleRegistry<DrawingSessionObject>& sessionRegistry() {
  static auto* registry = new HandleRegistry<DrawingSessionObject>("DrawingSession");
  return *registry;
}

HandleRegistry<ProjectObject>& projectRegistry() {
  static auto* registry = new HandleRegistry<ProjectObject>("ProjectHandle");
  return *registry;
}

HandleRegistry<ExportDocumentObject>& exportDocumentRegistry() {
  static auto* registry = new HandleRegistry<ExportDocumentObject>("ExportDocument");
  return *registry;
}

}  // namespace quvrel::engine
