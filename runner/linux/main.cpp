// The Linux entry of quvrel: starts the application library from the "data" folder beside the
// program and hosts its view in a top-level window that the embedding makes.
#include <cstdio>
#include <string>
#include <vector>

#include "embedding/embedding.h"
#include "embedding_library.h"
#include "plugin_registrant.h"

int main(int argc, char** argv) {
  // The arguments arrive as UTF-8 already.
  const std::vector<const char*> arguments(argv + 1, argv + argc);
  QuvrelProject project{};
  project.assetsPath = "data/assets";
  project.unicodeDataPath = "data/icudtl.dat";
  project.applicationLibraryPath = "data/libapp.so";
  project.entrypointArgv = arguments.data();
  project.entrypointArgc = arguments.size();

  std::string failure;
  if (!loadEmbeddingLibrary(project.applicationLibraryPath, &failure)) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    std::fprintf(stderr, "Failed to create view controller.\n");
    return 1;
  }

  // Logical pixels: the toolkit scales them to the screen itself.
  QuvrelHostWindow* window = quvrelHostWindowCreate("quvrel", 10, 10, 1280, 720);
  const double scale = quvrelGetDpiForMonitor(nullptr) / 96.0;
  QuvrelViewController* controller =
      quvrelViewControllerCreate(static_cast<int>(1280 * scale), static_cast<int>(720 * scale), &project);
  QuvrelEngine* engine = controller ? quvrelViewControllerGetEngine(controller) : nullptr;
  QuvrelView* view = controller ? quvrelViewControllerGetView(controller) : nullptr;
  if (engine == nullptr || view == nullptr) {
    quvrelViewControllerDestroy(controller);
    quvrelHostWindowDestroy(window);
    return 1;
  }

  registerPlugins(engine);
  quvrelHostWindowSetContent(window, view);
  // Shown maximised once the application's first frame is in it.
  quvrelEngineSetNextFrameCallback(
      engine, [](void* host) { quvrelHostWindowShowMaximized(static_cast<QuvrelHostWindow*>(host)); }, window);
  quvrelViewControllerForceRedraw(controller);
  quvrelHostWindowSetQuitOnClose(window, 1);

  const int exitCode = quvrelRunEventLoop();
  quvrelViewControllerDestroy(controller);
  quvrelHostWindowDestroy(window);
  return exitCode;
}
