// libFuzzer target for the project reader: any file given to the engine as a project must end in
// an EngineError or a project, never in a crash, a hang or unbounded memory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/engine_errors.h"
#include "lettering/item_json.h"
#include "lettering/item_picture.h"
#include "project/project.h"

using namespace quvrel::engine;

namespace {
std::string scratchPath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/quvrel-fuzz-" + std::to_string(::getpid()) + ".qvx";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = scratchPath();
  std::remove((path + "-journal").c_str());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  try {
    auto project = Project::open(path);
    const ProjectInfo info = project->info();
    int opened = 0;
    for (const auto& page : info.pages) {
      project->thumbnail(page.id);
      for (const auto& panel : page.panels) {
        if (opened++ >= 4) break;
        project->panelHasLayers(panel.id);
        auto session = project->openPanelSession(panel.id, "Couleurs");
        session->layerThumbnail(session->currentLayerId(), 32);
        // The panel's lettering, and the balloons of its first items (the text needs the fonts of
        // a running application).
        const std::string lettering = project->panelLettering(panel.id);
        if (lettering.empty()) continue;
        const std::vector<ItemState> items = itemsFromText(lettering);
        for (std::size_t i = 0; i < items.size() && i < 16; ++i)
          drawBalloon(items[i].item, i > 0 ? &items[i - 1].item : nullptr);
      }
    }
  } catch (const EngineError&) {
  }
  return 0;
}
