// Figures of the project file: a first save of a painted 20-layer A4 300 dpi drawing, a second save
// after one stroke of a 300 px brush, opening it to a usable first sheet, and opening a 40-page album.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brush_stroke_sample.h"
#include "core/session_functions.h"
#include "project/project_functions.h"

using namespace quvrel::engine;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Gives 0 when the file can't be read, so a missing file prints as 0.0 MB instead of stopping the
// run.
long fileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// Strokes of varied ink over most tiles of a layer, like a worked page (not noise: ink compresses).
void paintLayer(DrawingSession& s, std::uint32_t seed) {
  // Paints whichever layer is current, so main calls this right after adding one.
  PaintSurface* p = s.currentSurface();
  // Both counts round up, so a partly covered tile at the right or bottom edge is painted too.
  for (int ty = 0; ty < (s.height() + kTileSize - 1) / kTileSize; ++ty)
    for (int tx = 0; tx < (s.width() + kTileSize - 1) / kTileSize; ++tx) {
      // The remainder works out as (tx + 2 * ty + seed) % 5, so about one tile in five is skipped
      // and a different set is skipped from one seed to the next.
      if ((tx * 31 + ty * 17 + seed) % 5 == 0) continue;  // some paper left blank
      std::uint8_t* t = p->tileForWriting(tx, ty);
      for (int y = 0; y < kTileSize; ++y)
        for (int x = 0; x < kTileSize; ++x) {
          const int d = (x + y * 2 + static_cast<int>(seed)) % 23;
          // Diagonal stripes: 6 of every 23 positions carry ink, with alpha falling 255, 225, 195,
          // 165, 135, 105; the rest is written as transparent.
          const std::uint8_t a = d < 6 ? static_cast<std::uint8_t>(255 - d * 30) : 0;
          std::uint8_t* px = t + (y * kTileSize + x) * 4;
          // The colours are premultiplied, so none may exceed alpha. With a = 225 and seed 1 the
          // pixel is 112, 75, 112, 225.
          px[0] = static_cast<std::uint8_t>(a * (seed % 3) / 2);
          px[1] = static_cast<std::uint8_t>(a / 3);
          px[2] = static_cast<std::uint8_t>(a / 2);
          px[3] = a;
        }
      // The pixels were written straight through the tile pointer, so the surface has to be told
      // which tile changed.
      p->markDirty(tx, ty);
    }
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/quvrel-bench-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return 1;
  const std::string path = std::string(dir) + "/Bench.qvx";

  auto project = Project::createDrawing(path, "Bench", "", 210.0f, 297.0f, 300, 1);
  const auto panel = engineProjectInfo(*project).pages[0].panels[0].id;
  auto sheet = engineOpenPanelSession(*project, panel, "Couleurs");
  for (int l = 0; l < 20; ++l) {
    // The new sheet already has a layer, which takes the first painting; 19 more are added, named
    // "Calque 2" to "Calque 20".
    if (l > 0) engineAddLayer(*sheet, "Calque " + std::to_string(l + 1));
    paintLayer(*sheet, static_cast<std::uint32_t>(l));
  }
  sheet->finishDefaultLayers();

  auto t = Clock::now();
  engineStorePanelSession(*project, panel, *sheet);
  const double firstMs = msSince(t);
  // Read before the second save runs, so that these figures belong to the first.
  const auto first = project->lastSave();
  std::printf("first save, 20 layers of %dx%d: %.0f ms, %zu tiles, %.1f MB written (file %.1f MB)\n", sheet->width(),
              sheet->height(), firstMs, first.tilesWritten, first.bytesWritten / 1048576.0, fileSize(path) / 1048576.0);

  sheet->beginEdit();
  drawBrushStroke(*sheet->currentSurface(), 1000, 1500, 300, 300);
  sheet->endEdit();
  t = Clock::now();
  // The picture is discarded; only its time matters, as a yardstick for the thumbnail share of the
  // save timed next.
  sheet->compositeThumbnail(Project::kThumbnailSide, true);
  std::printf("thumbnail of the sheet alone: %.1f ms\n", msSince(t));
  t = Clock::now();
  // The second save is made in two calls so that each part can be timed. The clock t runs across
  // both and t2 covers the writing alone, so secondMs is at least keepMs + writeMs.
  project->storePanelSession(panel, *sheet, false);
  const double keepMs = msSince(t);
  const auto t2 = Clock::now();
  engineSaveProject(*project);
  const double writeMs = msSince(t2);
  const double secondMs = msSince(t);
  const auto second = project->lastSave();
  std::printf("second save after one stroke of a 300 px brush, 300 px long: %.1f ms (%.1f%% of the first; %.1f ms taking the sheet and its "
              "thumbnail, %.1f ms writing), %zu tiles, %.1f KB written\n",
              secondMs, 100.0 * secondMs / firstMs, keepMs, writeMs, second.tilesWritten, second.bytesWritten / 1024.0);
  // The project and its sheet are let go before the clock restarts, so the opening below works
  // from the file.
  project.reset();
  sheet.reset();

  t = Clock::now();
  auto reopened = Project::open(path);
  const auto info = engineProjectInfo(*reopened);
  const double openMs = msSince(t);
  // The clock started before Project::open is still running, so usableMs includes openMs.
  auto firstSheet = engineOpenPanelSession(*reopened, info.pages[0].panels[0].id, "Couleurs");
  engineMarkAllTilesDirty(*firstSheet);
  std::size_t tiles = 0;
  // Each call hands over one batch of tiles; an empty batch means that none are left, and only
  // then is the sheet counted as usable.
  for (auto batch = engineDirtyTiles(*firstSheet); !batch.empty(); batch = engineDirtyTiles(*firstSheet))
    tiles += batch.size();
  const double usableMs = msSince(t);
  std::printf("open: %.1f ms to the project records, %.0f ms to the first sheet with its %zu canvas tiles composited\n",
              openMs, usableMs, tiles);
  reopened.reset();
  firstSheet.reset();

  // A 40-page album with every panel painted: opening reads records only, not layers.
  const std::string albumPath = std::string(dir) + "/Album.qvx";
  {
    auto album = Project::createAlbum(albumPath, "Album", "", defaultPageFormat(), 40, {"grid6", 2, 3, {}}, true);
    for (const auto& page : engineProjectInfo(*album).pages)
      for (const auto& pn : page.panels) {
        auto s = engineOpenPanelSession(*album, pn.id, "Couleurs");
        // The panel's id serves as seed, so blank tiles and tint vary between panels.
        paintLayer(*s, static_cast<std::uint32_t>(pn.id));
        album->storePanelSession(pn.id, *s, false);
      }
    // One save after all panels are stored. The enclosing block then closes this album before it
    // is opened again.
    engineSaveProject(*album);
  }
  t = Clock::now();
  auto album = Project::open(albumPath);
  const auto albumInfo = engineProjectInfo(*album);
  const double albumMs = msSince(t);
  std::size_t panels = 0;
  // Counted after the clock has stopped, so the walk over the pages isn't part of the figure.
  for (const auto& page : albumInfo.pages) panels += page.panels.size();
  std::printf("open a %zu-page album of %zu painted panels (file %.0f MB): %.1f ms\n", albumInfo.pages.size(), panels,
              fileSize(albumPath) / 1048576.0, albumMs);
  album.reset();

  // rmdir removes only an empty folder, so both files go first.
  std::remove(path.c_str());
  std::remove(albumPath.c_str());
  rmdir(dir);
  return 0;
}
