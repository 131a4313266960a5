/*
 * Drives one album project through 80 pseudo-random steps, then opens its file a second time and
 * compares the two projects. Page edits act on the project directly. Painting goes through a panel
 * session, which has to be stored back into the project before a save can carry it to the file.
 * Both projects stay open during the comparison, so the live one serves as the expected value.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/engine_errors.h"
#include "core/session_functions.h"
#include "project/project_functions.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

// Random page edits, panel paintings and saves in any order; whatever was saved last is what a
// fresh open of the file shows, record for record and pixel for pixel.
TEST(ProjectWalk, WhatIsSavedIsWhatOpens) {
  // The seed is fixed, so a given build repeats the same walk and a failing step can be
  // reproduced.
  std::mt19937 random(11);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string path = (test::freshDir("walk") + "/Walk.qvx").toStdString();
  PageFormat f;
  f.width = 40;
  f.height = 30;
  f.dpi = 200;
  auto p = Project::createAlbum(path, "W", "", f, 1, {"grid", 2, 1, {}}, false);
  // The page list is read anew at each call, because earlier steps add, delete and move pages and
  // an id kept from before could be gone.
  auto anyPanel = [&] {
    const auto pages = engineProjectInfo(*p).pages;
    const auto& page = pages[static_cast<std::size_t>(pick(static_cast<int>(pages.size())))];
    return page.panels[static_cast<std::size_t>(pick(static_cast<int>(page.panels.size())))].id;
  };
  auto anyPage = [&] {
    const auto pages = engineProjectInfo(*p).pages;
    return pages[static_cast<std::size_t>(pick(static_cast<int>(pages.size())))].id;
  };

  for (int step = 0; step < 80; ++step) {
    try {
      // Of ten equal draws, 0 to 3 edit pages, 4 to 7 paint a panel, and 8 and 9 save.
      switch (pick(10)) {
        case 0: engineInsertPage(*p, pick(5), {"grid", static_cast<std::uint8_t>(1 + pick(2)), 1, {}}); break;
        case 1: engineDuplicatePage(*p, anyPage()); break;
        case 2: engineDeletePage(*p, anyPage()); break;
        case 3: engineMovePage(*p, anyPage(), pick(6)); break;
        case 4:
        case 5:
        case 6:
        case 7: {
          const auto panel = anyPanel();
          auto s = engineOpenPanelSession(*p, panel, "Couleurs");
          if (pick(2) == 0) engineAddLayer(*s, "L" + std::to_string(step));
          // Removes the first layer only when another remains, so this step can't empty the
          // session.
          if (pick(3) == 0 && s->layers().size() > 1) engineRemoveLayer(*s, static_cast<std::int32_t>(s->layers()[0]->id()));
          if (pick(4) == 0) engineMoveLayer(*s, static_cast<std::int32_t>(engineCurrentLayerId(*s)), 0);
          if (pick(4) == 0) engineClearLayer(*s, static_cast<std::int32_t>(engineCurrentLayerId(*s)));
          if (PaintSurface* surface = s->currentSurface()) {
            s->beginEdit();
            const int tx = pick(2), ty = pick(2);
            if (std::uint8_t* t = surface->tileForWriting(tx, ty)) {
              std::memset(t, pick(2) ? 0 : 255, kTileBytes);  // painted full, or wiped
              surface->markDirty(tx, ty);
            }
            s->endEdit();
          }
          // A refusal thrown earlier in this case skips the store, and the walk goes on with the
          // next step.
          p->storePanelSession(panel, *s, false);
          break;
        }
        default: engineSaveProject(*p); break;
      }
    } catch (const EngineError&) {
      // "last page" and the like: refusals change nothing.
    }
  }
  // Steps since the last random save exist only in memory, so the comparison needs this final
  // save.
  engineSaveProject(*p);

  auto reopened = Project::open(path);
  const ProjectInfo want = engineProjectInfo(*p);
  const ProjectInfo got = engineProjectInfo(*reopened);
  // Fatal on mismatch, since the loop below looks up the ids of one project in the other.
  ASSERT_EQ(got.pages, want.pages);
  for (const auto& page : want.pages)
    for (const auto& panel : page.panels) {
      EXPECT_EQ(enginePanelHasLayers(*reopened, panel.id), enginePanelHasLayers(*p, panel.id)) << panel.id;
      const auto a = engineOpenPanelSession(*p, panel.id, "Couleurs");
      const auto b = engineOpenPanelSession(*reopened, panel.id, "Couleurs");
      EXPECT_EQ(b->layerList(), a->layerList()) << panel.id;
      EXPECT_EQ(b->compositeSheet(false), a->compositeSheet(false)) << panel.id;
    }
}

}  // namespace
}  // namespace quvrel::engine
