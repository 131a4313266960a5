// libFuzzer target for the project reader: any file given to the engine as a project must end in
// an EngineError or a project, never in a crash, a hang or unbounded memory.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/engine_errors.h"
#include "fuzz_scratch_file.h"
#include "lettering/item_json.h"
#include "lettering/item_picture.h"
#include "project/project.h"

using namespace quvrel::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const quvrel::fuzz::ScratchFile scratch(".qvx", "-journal");
  if (!scratch.write(data, size)) return 0;
  const std::string& path = scratch.path();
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
