#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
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

// A save that grows the file: a new layer of noise on every panel, whose tiles compress to nothing
// smaller, so each save adds pages to the end of the file.
void growAll(const std::string& path, std::uint32_t seed) {
  auto p = Project::open(path);
  std::mt19937 noise(seed);
  for (const auto& page : engineProjectInfo(*p).pages)
    for (const auto& panel : page.panels) {
      auto s = engineOpenPanelSession(*p, panel.id, "Couleurs");
      s->addLayer("Bruit");
      s->beginEdit();
      PaintSurface* surface = s->currentSurface();
      for (int ty = 0; ty < (s->height() + kTileSize - 1) / kTileSize; ++ty)
        for (int tx = 0; tx < (s->width() + kTileSize - 1) / kTileSize; ++tx) {
          std::uint8_t* t = surface->tileForWriting(tx, ty);
          for (int i = 0; i < kTileSize * kTileSize; ++i) {
            const std::uint32_t bits = noise();
            std::memcpy(t + i * 4, &bits, 3);
            t[i * 4 + 3] = 255;
          }
          surface->markDirty(tx, ty);
        }
      s->endEdit();
      p->storePanelSession(panel.id, *s, false);
    }
  engineSaveProject(*p);
}

// What a project file holds as far as these saves go: the layer count of its panels (all the same)
// and the colour of their bottom layer; or the error it fails to open with.
struct Held {
  std::size_t layers = 0;
  std::uint32_t bottom = 0;
  std::string error;
};

Held held(const std::string& path) {
  Held h;
  try {
    auto p = Project::open(path);
    for (const auto& page : engineProjectInfo(*p).pages)
      for (const auto& panel : page.panels) {
        auto s = engineOpenPanelSession(*p, panel.id, "Couleurs");
        if (h.layers != 0 && h.layers != s->layers().size()) h.error = "panels disagree";
        h.layers = s->layers().size();
        const std::uint8_t* px = s->layers().front()->tileForReading(0, 0);
        if (px) std::memcpy(&h.bottom, px + (kTileSize + 1) * 4, 4);
      }
  } catch (const EngineError& e) {
    h.error = e.what();
  }
  return h;
}

// Kills its own process from inside SQLite's writes to the project file, once the header it last
// wrote counts more pages than the file holds and the file has grown by `share` of that gap.
class KillWhenHeaderOutrunsFile {
 public:
  static void install(double share) {
    share_ = share;
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "kill-when-header-outruns-file";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &open;
    sqlite3_vfs_register(&vfs_, 1);
  }

 private:
  struct File {
    sqlite3_file head;
    sqlite3_file* real;
    bool main;
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = base_->xOpen(base_, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK || !file->real->pMethods) {
      f->pMethods = nullptr;
      return rc;
    }
    methods_ = *file->real->pMethods;
    methods_.xClose = [](sqlite3_file* g) { return real(g)->pMethods->xClose(real(g)); };
    methods_.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) { return real(g)->pMethods->xRead(real(g), b, n, o); };
    methods_.xWrite = &write;
    methods_.xTruncate = [](sqlite3_file* g, sqlite3_int64 n) { return real(g)->pMethods->xTruncate(real(g), n); };
    methods_.xSync = [](sqlite3_file* g, int fl) { return real(g)->pMethods->xSync(real(g), fl); };
    methods_.xFileSize = [](sqlite3_file* g, sqlite3_int64* n) { return real(g)->pMethods->xFileSize(real(g), n); };
    methods_.xLock = [](sqlite3_file* g, int l) { return real(g)->pMethods->xLock(real(g), l); };
    methods_.xUnlock = [](sqlite3_file* g, int l) { return real(g)->pMethods->xUnlock(real(g), l); };
    methods_.xCheckReservedLock = [](sqlite3_file* g, int* r) { return real(g)->pMethods->xCheckReservedLock(real(g), r); };
    methods_.xFileControl = [](sqlite3_file* g, int op, void* a) { return real(g)->pMethods->xFileControl(real(g), op, a); };
    methods_.xSectorSize = [](sqlite3_file* g) { return real(g)->pMethods->xSectorSize(real(g)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* g) { return real(g)->pMethods->xDeviceCharacteristics(real(g)); };
    // The project's journal mode keeps no shared memory and maps nothing.
    methods_.iVersion = 1;
    f->pMethods = &methods_;
    return rc;
  }

  static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    auto* file = reinterpret_cast<File*>(f);
    const int rc = file->real->pMethods->xWrite(file->real, data, amount, offset);
    if (rc != SQLITE_OK || !file->main) return rc;
    sqlite3_int64 size = 0;
    file->real->pMethods->xFileSize(file->real, &size);
    if (offset == 0 && amount >= 100) {
      const auto* h = static_cast<const unsigned char*>(data);
      const std::uint32_t pageSize = (std::uint32_t{h[16]} << 8) | h[17];
      const std::uint32_t pages = (std::uint32_t{h[28]} << 24) | (std::uint32_t{h[29]} << 16) |
                                  (std::uint32_t{h[30]} << 8) | h[31];
      claimed_ = sqlite3_int64(pages) * (pageSize == 1 ? 65536 : pageSize);
      grownFrom_ = size;
    }
    if (claimed_ > size && size >= grownFrom_ + sqlite3_int64(share_ * double(claimed_ - grownFrom_)))
      ::kill(::getpid(), SIGKILL);
    return rc;
  }

  static inline double share_ = 0;
  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_io_methods methods_{};
  static inline sqlite3_int64 claimed_ = 0;
  static inline sqlite3_int64 grownFrom_ = 0;
};

// A save killed while it grows the file leaves a hot journal beside a file whose header already
// counts the new pages: the file must open, rolled back to the last completed save, every time.
TEST(KillDuringSave, AGrowingSaveKilledBeforeTheFileCaughtUpReopensAsTheLastSave) {
  const std::string dir = test::freshDir("grow").toStdString();
  const std::string path = dir + "/project.qvx";
  {
    auto p = Project::createDrawing(path, "G", "", 50, 50, 300, 2);
  }
  repaintAll(path, kOld, 0);
  const struct {
    const char* name;
    double share;  // of the new pages on disk when the save dies
  } cases[] = {
      {"the header written, not one new page", 0.0},
      {"half the new pages written", 0.5},
      {"all but the last new pages written", 0.97},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (round ? ", on a file grown before" : ""));
      const Held before = held(path);
      ASSERT_EQ(before.error, "");
      struct stat st {};
      ::stat(path.c_str(), &st);
      const auto sizeBefore = st.st_size;
      const pid_t pid = fork();
      if (pid == 0) {
        KillWhenHeaderOutrunsFile::install(c.share);
        try {
          growAll(path, 7 + round);
        } catch (...) {
          _exit(2);
        }
        _exit(0);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save never outran the file";
      ASSERT_EQ(::stat((path + "-journal").c_str(), &st), 0) << "the killed save left its journal";
      ::stat(path.c_str(), &st);
      EXPECT_GE(st.st_size, sizeBefore);
      // Reopened twice: the first open rolls the journal back, the second finds it gone.
      for (int open = 0; open < 2; ++open) {
        const Held after = held(path);
        EXPECT_EQ(after.error, "") << "open " << open;
        EXPECT_EQ(after.layers, before.layers) << "open " << open;
        EXPECT_EQ(after.bottom, kOld) << "open " << open;
      }
      EXPECT_NE(::stat((path + "-journal").c_str(), &st), 0) << "the journal was rolled back";
    }
  // A save that completes after all that grows the project as usual.
  const std::size_t layers = held(path).layers;
  growAll(path, 99);
  EXPECT_EQ(held(path).layers, layers + 1);
}

}  // namespace
}  // namespace quvrel::engine
