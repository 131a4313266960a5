// libFuzzer target for the project reader: any file given to the engine as a project, or as
// another album to take cast entries from, must end in an EngineError or a project, never in a
// crash, a hang or unbounded memory.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/engine_errors.h"
#include "fuzz_scratch_file.h"
#include "lettering/item_json.h"
#include "lettering/item_picture.h"
#include "project/album_library.h"
#include "project/project.h"

using namespace quvrel::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const quvrel::fuzz::ScratchFile scratch(".qvx", "-journal");
  if (!scratch.write(data, size)) return 0;
  const std::string& path = scratch.path();
  // Read as another album first: that reading never writes, and the project's opening may.
  try {
    const AlbumLibraryFile album = AlbumLibraryFile::open(path);
    const AlbumLibrary library = album.library();
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < library.entries.size() && i < 8; ++i) {
      const CastEntry& e = library.entries[i];
      ids.push_back(e.id);
      if (!e.pictures.empty()) album.sheet(e.id, e.pictures.front());
    }
    std::uint32_t unknown = 0;
    StoryCast into;
    into.addCopies(album.copies(ids, unknown));
  } catch (const EngineError&) {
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
