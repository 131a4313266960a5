#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QColor>
#include <QPoint>

#include <cstdio>
#include <cstdlib>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "api/project_object.h"
#include "core/engine_errors.h"
#include "core/session_functions.h"
#include "project/project_functions.h"
#include "sheet_painting.h"
#include "test_env.h"

namespace quvrel::engine::test {

inline constexpr std::uint32_t kRed = 0xFF2020D0u;    // premultiplied RGBA words: red is the low byte
inline constexpr std::uint32_t kGreen = 0xFF20C020u;
inline constexpr std::uint32_t kBlue = 0xFFD02020u;
inline constexpr std::uint32_t kInk = 0xFF101010u;

// Noise over the whole current layer, which no coding can keep small.
inline void paintNoise(DrawingSession& s) {
  s.beginEdit();
  PaintSurface* p = s.currentSurface();
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      std::uint32_t v = static_cast<std::uint32_t>(y) * 65536u + static_cast<std::uint32_t>(x);
      v = (v ^ (v >> 16)) * 0x45d9f3bu;
      v = ((v ^ (v >> 16)) * 0x45d9f3bu) >> 24;
      const std::uint32_t px = 0xFF000000u | v | (v << 8) | ((255 - v) << 16);
      std::memcpy(p->tileForWriting(x / kTileSize, y / kTileSize) + ((y % kTileSize) * kTileSize + x % kTileSize) * 4, &px, 4);
      p->markDirty(x / kTileSize, y / kTileSize);
    }
  s.endEdit();
}

// An album of two pages, 120 × 160 mm at 150 dpi, each cut 2 × 2 (margin 10, gutter 5, bleed 3,
// frames 0.8 mm): on each page the panels are painted red, green and blue over the whole panel
// with a dark square in their middle (the second page's colours turned by one: green, blue,
// red); the fourth panel is left empty.
struct AlbumFixture {
  std::string folder;
  std::shared_ptr<ProjectObject> project;
  ProjectInfo info;
  PageFormat format;

  explicit AlbumFixture(bool rightToLeft = false, const char* title = "Renard & Lune", bool noisy = false) {
    folder = quvrel::test::freshDir(QStringLiteral("export")).toStdString();
    format.width = 120;
    format.height = 160;
    format.dpi = 150;
    format.margin = 10;
    format.gutter = 5;
    format.bleed = 3;
    format.frame = 0.8f;
    format.rightToLeft = rightToLeft;
    project = std::make_shared<ProjectObject>(
        Project::createAlbum(folder + "/album.qvx", title, "", format, 2, LayoutPreset{"grid", 2, 2, {}}, false));
    info = engineProjectInfo(project->project());
    const std::uint32_t colours[] = {kRed, kGreen, kBlue};
    for (std::size_t p = 0; p < info.pages.size(); ++p)
      for (std::size_t i = 0; i < 3; ++i) {
        const PanelInfo& panel = info.pages[p].panels[i];
        auto s = engineOpenPanelSession(project->project(), panel.id, "Couleurs");
        const int w = static_cast<int>(panel.width), h = static_cast<int>(panel.height);
        paintRect(*s, 0, 0, w, h, colours[(i + p) % 3]);
        s->addLayer("Encrage");
        paintRect(*s, w / 2 - 10, h / 2 - 10, w / 2 + 10, h / 2 + 10, kInk);
        if (noisy) paintNoise(*s);
        engineStorePanelSession(project->project(), panel.id, *s);
      }
  }

  const PageInfo& page(int i = 0) const { return info.pages[static_cast<std::size_t>(i)]; }
  const PanelInfo& panel(int i, int page = 0) const { return info.pages[static_cast<std::size_t>(page)].panels[static_cast<std::size_t>(i)]; }
  std::string path(const std::string& name) const { return folder + "/" + name; }
};

inline ExportSettings settingsFor(const char* format, int dpi = 150, const char* colour = "color") {
  ExportSettings s;
  s.format = format;
  s.dpi = dpi;
  s.quality = 90;
  s.colour = colour;
  s.borders = true;
  return s;
}

inline std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// Runs an outside program and answers what it printed; fails the test when it does not end well.
struct ProgramRun {
  int exitCode = -1;
  QString out;
  QString err;
  QByteArray outBytes;
};
inline ProgramRun runProgram(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  ProgramRun r;
  if (!p.waitForFinished(60000)) {
    r.err = QStringLiteral("did not run: ") + p.errorString();
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.outBytes = p.readAllStandardOutput();
  r.out = QString::fromUtf8(r.outBytes);
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Files in a folder whose names start with "." (what an export keeps aside while it writes).
std::vector<std::string> hiddenFiles(const std::string& folder);

inline double mm(double pixels, double dpi) { return pixels / dpi * 25.4; }

// A point of the page (millimetres from its top-left corner) on an export at `dpi` whose page
// starts `offsetMm` in (its bleed and marks), in output pixels.
inline QPoint onPage(double xMm, double yMm, double dpi, double offsetMm = 0) {
  return QPoint(static_cast<int>((xMm + offsetMm) * dpi / 25.4), static_cast<int>((yMm + offsetMm) * dpi / 25.4));
}
// Where the fixture's pages show what: a quarter into the red, green and blue panels, the
// middle of the red panel's ink, a quarter into the empty panel, the margin, the red panel's
// left border.
struct PagePoints {
  static constexpr double red[2] = {21.875, 26.875};
  static constexpr double green[2] = {74.375, 26.875};
  static constexpr double blue[2] = {21.875, 99.375};
  static constexpr double ink[2] = {33.75, 43.75};
  static constexpr double empty[2] = {74.375, 99.375};
  static constexpr double margin[2] = {5, 5};
  static constexpr double border[2] = {10, 40};
};

// Colours within `tolerance` on every channel (alpha ignored).
inline bool near(QRgb a, QRgb b, int tolerance = 3) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
inline const QRgb kRedRgb = qRgb(208, 32, 32);
inline const QRgb kGreenRgb = qRgb(32, 192, 32);
inline const QRgb kBlueRgb = qRgb(32, 32, 208);
inline const QRgb kInkRgb = qRgb(16, 16, 16);
inline const QRgb kWhite = qRgb(255, 255, 255);

inline std::string describe(QRgb c) {
  char text[40];
  std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", qRed(c), qGreen(c), qBlue(c), qAlpha(c));
  return text;
}

// A free sheet with a red square on a transparent layer and a dark one above it.
inline std::shared_ptr<DrawingSessionObject> paintedSheet(int width = 400, int height = 300) {
  auto sheet = std::make_shared<DrawingSessionObject>(std::make_unique<DrawingSession>(width, height, "Couleurs"));
  paintRect(sheet->session(), width / 4, height / 4, width * 3 / 4, height * 3 / 4, kRed);
  sheet->session().addLayer("Encrage");
  paintRect(sheet->session(), width / 2 - 8, height / 2 - 8, width / 2 + 8, height / 2 + 8, kInk);
  return sheet;
}

}  // namespace quvrel::engine::test
