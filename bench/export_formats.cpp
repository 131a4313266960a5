// Export figures: pages per second and peak memory of each format for a painted A4 page at
// 300 dpi (10 layers), and, in the same run, Qt's own PNG and JPEG writers on the same composited
// pixels (both sides write a file and sync it), with the ratio; then an A4 page at 1200 dpi, to
// show how little of it an export holds at once.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "api/drawing_session_object.h"
#include "bench_support.h"
#include "api/engine_functions.h"
#include "api/project_object.h"
#include "export/band_renderer.h"
#include "export/export_jobs.h"
#include "marks/mark_tools.h"
#include "project/project_functions.h"

using namespace quvrel::engine;
using Clock = std::chrono::steady_clock;

namespace {

// The wash counts as the first layer, so paintPage adds nine more.
constexpr int kLayers = 10;
// An odd number of runs makes the median a time that was really measured.
constexpr int kRuns = 5;
constexpr int kComparisonRuns = 9;

struct Figure {
  double ms = 0;
  double peakMb = 0;
  std::int64_t bytes = 0;
};

// Sorts its own copy, leaving the caller's times in run order. The list must not be empty; with
// five values it returns the one at index 2, the third smallest.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double timed(const std::function<void()>& work) {
  const auto a = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

// Runs the export kRuns times over the same path. Time is the median, which discounts a slow first
// run, while memory is the highest peak of the runs. The size is read at the end, so it is that of
// the last file written.
Figure measure(const std::string& path, const std::function<void()>& work) {
  std::vector<double> times;
  double peak = 0;
  for (int i = 0; i < kRuns; ++i) {
    const quvrel::bench::PeakMemory memory;
    times.push_back(timed(work));
    peak = std::max(peak, memory.mb());
  }
  return {median(times), peak, QFile(QString::fromStdString(path)).size()};
}

// A page as an artist leaves it: a coloured wash, then nine layers of ink, brush and pencil.
void paintPage(DrawingSession& s) {
  const int w = s.width(), h = s.height();
  s.beginEdit();
  PaintSurface* wash = s.currentSurface();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A round glow centred at 60% of the width and 30% of the height, with a spread of 700
      // pixels. Red is 210 at the centre and falls towards 60 far away; blue depends on the height
      // alone, from 140 at the top to 179 at the bottom.
      const double dx = x - w * 0.6, dy = y - h * 0.3;
      const double glow = std::exp(-(dx * dx + dy * dy) / (2.0 * 700 * 700));
      const std::uint8_t px[4] = {static_cast<std::uint8_t>(60 + 150 * glow), static_cast<std::uint8_t>(80 + 100 * glow),
                                  static_cast<std::uint8_t>(140 + 40 * y / h), 255};
      // x / kTileSize and y / kTileSize pick the tile, the remainders the pixel inside it, at 4
      // bytes a pixel. Alpha is 255, so premultiplied and straight colours are the same here.
      std::memcpy(wash->tileForWriting(x / kTileSize, y / kTileSize) + ((y % kTileSize) * kTileSize + x % kTileSize) * 4,
                  px, 4);
    }
  s.endEdit();
  const char* brushes[] = {"stylo", "pinceau", "crayon", "feutre", "plume"};
  std::uint32_t seed = 12345;
  // A small generator with a fixed start, so each run of the bench paints the same page. The seed
  // wraps at 32 bits; its upper 24 bits divided by 2^24 give a value from 0 up to but not
  // including 1, which a float holds exactly.
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0f;
  };
  for (int l = 1; l < kLayers; ++l) {
    s.addLayer("Calque " + std::to_string(l + 1));
    MarkTools tools;
    BrushSettings b;
    // The index starts at 1, so over the nine layers "stylo" is used once and the other brushes
    // twice.
    b.brush = brushes[l % 5];
    b.size = 6 + 30 * next();
    b.opacity = 1.0f;
    // The random part stays within the low 24 bits, so the alpha byte remains 0xFF.
    b.colour = static_cast<std::int32_t>(0xFF000000u | (static_cast<std::uint32_t>(next() * 0xFFFFFF)));
    tools.setBrush(b);
    for (int stroke = 0; stroke < 40; ++stroke) {
      // Each stroke is an edit of its own, 40 a layer. endEdit is reached even when beginStroke
      // refuses the stroke, so the pair stays balanced.
      s.beginEdit();
      float x = next() * w, y = next() * h;
      if (tools.beginStroke(*s.currentSurface(), false, x, y, 0.7f)) {
        const float angle = next() * 6.28f;
        // Sixty steps of 12 pixels, about 720 in all, each turned 0.05 radian further than the
        // last; the stroke bends by 2.95 radians, nearly a half turn, and may run off the page.
        for (int i = 0; i < 60; ++i) {
          x += std::cos(angle + i * 0.05f) * 12;
          y += std::sin(angle + i * 0.05f) * 12;
          tools.strokeTo(x, y, 0.4f + 0.5f * next());
        }
        tools.endStroke();
      }
      s.endEdit();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this when the application object is built, so it has to be set first; the bench then
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();

  auto project = std::make_shared<ProjectObject>(Project::createDrawing(folder + "/page.qvx", "Banc", "", 210, 297, 300, 1));
  const ProjectInfo info = engineProjectInfo(project->project());
  const PanelInfo panel = info.pages[0].panels[0];
  {
    auto session = engineOpenPanelSession(project->project(), panel.id, "Couleurs");
    paintPage(*session);
    // The exports below are given the project and an id, not this session, so the painting has to
    // be stored before the block ends.
    engineStorePanelSession(project->project(), panel.id, *session);
  }
  const std::uint64_t page = info.pages[0].id;
  std::printf("Export of a painted A4 page at 300 dpi (%u x %u px, %d layers); median of %d runs; peak memory: "
              "the most resident memory an export added to what the process held before it\n\n",
              panel.width, panel.height, kLayers, kRuns);
  std::printf("| format | pages per second | per page | peak memory | file |\n|---|---|---|---|---|\n");

  struct Row {
    const char* label;
    const char* format;
    const char* colour;
    int quality;
  };
  const Row rows[] = {{"png", "png", "color", 90},          {"jpeg (90)", "jpeg", "color", 90},
                      {"tiff (LZW)", "tiff", "color", 90},   {"tiff line art (G4)", "tiff", "lineart", 90},
                      {"psd (10 layers)", "psd", "color", 90}, {"svg", "svg", "color", 90},
                      {"pdf (JPEG 90)", "pdf", "color", 90},  {"cbz (JPEG 90)", "cbz", "color", 90}};
  for (const Row& r : rows) {
    // The row supplies format, quality and colour mode; the remaining settings are the same for
    // the whole table.
    ExportSettings s{r.format, 300, static_cast<std::uint8_t>(r.quality), r.colour, false, false, false, true};
    // Both TIFF rows write the same path. That does no harm, because measure reads the size before
    // the next row starts.
    const std::string path = folder + "/out." + r.format;
    const Figure f = measure(path, [&] {
      // PSD goes through the panel export, the other formats through the page export. The text is
      // wrapped in std::string because comparing two char pointers would compare addresses.
      if (std::string(r.format) == "psd")
        engineExportPanelFile(project, panel.id, path, s);
      else
        engineExportPageFile(project, page, path, s);
    });
    // Pages per second is the inverse of the median: 250 ms gives 4.0.
    std::printf("| %s | %.1f | %.0f ms | %.0f MB | %.2f MB |\n", r.label, 1000.0 / f.ms, f.ms, f.peakMb,
                f.bytes / 1048576.0);
  }

  // Qt's writers on the pixels our colour PNG and JPEG encode: the page composited, over white.
  ExportOptions options;
  options.dpi = 300;
  const ExportPicture picture = exportPictureOf(ExportSource::ofPage(project->project(), page), options);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(picture.width) * picture.height * 4);
  // The whole page is rendered as a single band, from row 0 to the full height, outside the timed
  // work. Qt's times therefore hold no compositing, while the engine's do.
  renderRows(picture, QRect(0, 0, picture.width, picture.height), 0, picture.height, rgba.data());
  // The first QImage only wraps the rgba buffer; the conversion makes an image with its own
  // pixels, so rgb doesn't depend on that buffer afterwards.
  QImage rgb = QImage(rgba.data(), picture.width, picture.height, QImage::Format_RGBA8888_Premultiplied)
                   .convertToFormat(QImage::Format_RGB888);
  // Qt wants dots per metre: 300 / 0.0254 rounds to 11811.
  rgb.setDotsPerMeterX(std::lround(300 / 0.0254));
  rgb.setDotsPerMeterY(std::lround(300 / 0.0254));
  std::printf("\nQt's own writers on the same composited pixels (an RGB888 image of the page), each run after one "
              "of ours, both writing a file and syncing it; median of %d runs each:\n\n",
              kComparisonRuns);
  std::printf("| format | Qt (encode, write, sync) | engine (composite 10 layers, encode, write, sync, rename) | "
              "engine / Qt | files (Qt / engine) |\n|---|---|---|---|---|\n");
  bool slow = false;
  for (const char* format : {"png", "jpeg"}) {
    ExportSettings s{format, 300, 90, "color", false, false, false, true};
    const std::string ourPath = folder + "/ours." + format;
    const std::string qtPath = folder + "/qt." + format;
    std::vector<double> ourTimes, qtTimes;
    for (int i = 0; i < kComparisonRuns; ++i) {
      // The two writers alternate within one loop, so a change in the machine's or disk's speed
      // during the run falls on both.
      ourTimes.push_back(timed([&] { engineExportPageFile(project, page, ourPath, s); }));
      qtTimes.push_back(timed([&] {
        QFile file(QString::fromStdString(qtPath));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QImageWriter writer(&file, format);
        if (std::string(format) == "jpeg") writer.setQuality(90);
        writer.write(rgb);
        // flush hands QFile's own buffer to the system; without it fsync could miss bytes still
        // held in the process.
        file.flush();
        ::fsync(file.handle());
      }));
    }
    const double ours = median(ourTimes), qt = median(qtTimes);
    // Stays set once either format is too slow: 130 ms against Qt's 100 ms is a ratio of 1.3 and
    // sets it.
    slow = slow || ours > 1.2 * qt;
    std::printf("| %s | %.0f ms | %.0f ms | %.2f | %.2f / %.2f MB |\n", format, qt, ours, ours / qt,
                QFile(QString::fromStdString(qtPath)).size() / 1048576.0,
                QFile(QString::fromStdString(ourPath)).size() / 1048576.0);
  }
  // Only a printed warning; the exit code remains 0.
  if (slow) std::printf("\nWARNING: an engine writer took more than 1.2 x as long as Qt's\n");

  // The same page at 1200 dpi: 9921 x 14031 pixels, 557 MB as one RGBA picture.
  std::printf("\nThe same page at 1200 dpi (%.0f MB as one RGBA picture):\n\n",
              9921.0 * 14031 * 4 / 1048576.0);
  std::printf("| format | per page | peak memory |\n|---|---|---|\n");
  // Each format is exported once here, so these are single times and not medians.
  for (const Row& r : {Row{"jpeg (90)", "jpeg", "color", 90}, Row{"tiff line art (G4)", "tiff", "lineart", 90}}) {
    ExportSettings s{r.format, 1200, static_cast<std::uint8_t>(r.quality), r.colour, false, false, false, true};
    const std::string path = folder + "/big." + r.format;
    // Created just before the export and read after the time is taken, so reading the memory
    // doesn't count in ms.
    const quvrel::bench::PeakMemory memory;
    const auto a = Clock::now();
    engineExportPageFile(project, page, path, s);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - a).count();
    std::printf("| %s | %.0f ms | %.0f MB |\n", r.label, ms, memory.mb());
  }
  return 0;
}
