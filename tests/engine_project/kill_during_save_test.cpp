#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "core/engine_errors.h"
#include "project/project_functions.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

constexpr std::uint32_t kOld = 0xFF2040A0u;
constexpr std::uint32_t kNew = 0xFF00C000u;

void fillPanel(DrawingSession& s, std::uint32_t colour, int row0) {
  s.beginEdit();
  PaintSurface* p = s.currentSurface();
  for (int ty = row0; ty < (s.height() + kTileSize - 1) / kTileSize; ty += 1)
    for (int tx = 0; tx < (s.width() + kTileSize - 1) / kTileSize; ++tx) {
      std::uint8_t* t = p->tileForWriting(tx, ty);
      for (int i = 0; i < kTileSize * kTileSize; ++i) std::memcpy(t + i * 4, &colour, 4);
      // A little noise, so that every tile compresses to its own bytes.
      t[(tx * 7 + ty) % kTileBytes] ^= 1;
      p->markDirty(tx, ty);
    }
  s.endEdit();
}

// Paints every panel with one colour and saves once: one transaction for the whole project.
void repaintAll(const std::string& path, std::uint32_t colour, int row0) {
  auto p = Project::open(path);
  for (const auto& page : engineProjectInfo(*p).pages)
    for (const auto& panel : page.panels) {
      auto s = engineOpenPanelSession(*p, panel.id, "Couleurs");
      fillPanel(*s, colour, row0);
      p->storePanelSession(panel.id, *s, false);
    }
  engineSaveProject(*p);
}

// The colour the whole project shows: every panel must agree.
std::uint32_t projectColour(const std::string& path) {
  auto p = Project::open(path);
  std::uint32_t seen = 0;
  for (const auto& page : engineProjectInfo(*p).pages)
    for (const auto& panel : page.panels) {
      auto s = engineOpenPanelSession(*p, panel.id, "Couleurs");
      for (const auto& [x, y] : {std::pair{1, 1}, {s->width() / 2, s->height() / 2}, {s->width() - 2, s->height() - 2}}) {
        const std::uint32_t c = s->compositePixel(x, y);
        if (seen == 0) seen = c;
        if (c != seen) return 0;
      }
    }
  return seen;
}

TEST(KillDuringSave, TheFileIsAlwaysTheOldOrTheNewProject) {
  const std::string dir = test::freshDir("kill").toStdString();
  const std::string seed = dir + "/seed.qvx";
  {
    auto p = Project::createDrawing(seed, "K", "", 120, 120, 300, 3);
  }
  repaintAll(seed, kOld, 0);
  std::ifstream in(seed, std::ios::binary);
  const std::string oldBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  // How long a child takes to open, repaint and save, so that kills fall all over that span.
  const std::string path = dir + "/project.qvx";
  auto runChild = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        repaintAll(path, kNew, 0);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    return pid;
  };
  auto reset = [&] {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << oldBytes;
    out.close();
    std::remove((path + "-journal").c_str());
  };
  reset();
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t probe = runChild();
  int status = 0;
  waitpid(probe, &status, 0);
  const auto span = std::chrono::steady_clock::now() - t0;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(projectColour(path), kNew);

  std::mt19937 random(20261231);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 10; ++round) {
    reset();
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(span) *
                       std::uniform_real_distribution<double>(0.2, 1.05)(random);
    const pid_t pid = runChild();
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    const std::uint32_t colour = projectColour(path);
    EXPECT_TRUE(colour == kOld || colour == kNew) << "round " << round << ": " << std::hex << colour;
    (colour == kOld ? sawOld : sawNew) += 1;
  }
  // Not asserted (timing is the machine's), but shown: the kills landed on both sides.
  std::printf("kills that left the old project: %d, the new one: %d\n", sawOld, sawNew);
}

}  // namespace
}  // namespace quvrel::engine
