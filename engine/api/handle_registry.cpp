#include "api/handle_registry.h"

namespace quvrel::engine {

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
