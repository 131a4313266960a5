// Builds the demo projects, one per language, from the engine's own functions: a short story of
// a fox who wants the moon, on three sheets drawn with the engine's brushes and shapes.
//   demo_builder <output folder>   writes renard-<code>.qvx for every language

#include <QDir>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/drawing_session.h"
#include "marks/mark_tools.h"
#include "project/project_functions.h"

#include "core/demo_titles.h"

using namespace quvrel::engine;

namespace {

constexpr int kDpi = 150;
constexpr float kPi = 3.14159265f;

struct Point {
  float x;
  float y;
};

class Sketcher {
 public:
  explicit Sketcher(DrawingSession& session) : session_(session) {}

  void brush(const char* id, float size, std::uint32_t colour) {
    BrushSettings settings;
    settings.brush = id;
    settings.size = size;
    settings.opacity = 1;  // a record's default is 0: a brush that lays no paint
    settings.colour = static_cast<std::int32_t>(colour);
    settings.opacity = 1.0f;  // a record's floats start at 0: a brush at 0 lays nothing
    tools_.setBrush(settings);
  }

  void line(const std::vector<Point>& points, float pressure = 0.8f) {
    if (points.size() < 2) return;
    session_.beginEdit();
    PaintSurface* surface = session_.currentSurface();
    if (surface && tools_.beginStroke(*surface, false, points[0].x, points[0].y, pressure)) {
      for (std::size_t i = 1; i < points.size(); ++i) {
        // Pressure swells in the middle of a line, as a pen does.
        const float t = float(i) / float(points.size() - 1);
        tools_.strokeTo(points[i].x, points[i].y, pressure * (0.6f + 0.4f * std::sin(t * kPi)));
      }
      tools_.endStroke();
    }
    session_.endEdit();
  }

  void shape(const char* kind, float x0, float y0, float x1, float y1) {
    session_.beginEdit();
    PaintSurface* surface = session_.currentSurface();
    if (surface && tools_.beginShape(*surface, false, kind, ShapeSettings{})) {
      tools_.shapeDrag(x0, y0, x1, y1);
      tools_.endShape();
    }
    session_.endEdit();
  }

  // A filled disc made of concentric rings of a broad brush.
  void disc(float cx, float cy, float radius, float width) {
    for (float r = radius; r > 0; r -= width * 0.6f) line(arc(cx, cy, r, 0, 2 * kPi, 64), 1.0f);
  }

  static std::vector<Point> arc(float cx, float cy, float r, float from, float to, int steps) {
    std::vector<Point> points;
    for (int i = 0; i <= steps; ++i) {
      const float a = from + (to - from) * float(i) / float(steps);
      points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
  }

 private:
  DrawingSession& session_;
  MarkTools tools_;
};

constexpr std::uint32_t kInk = 0xFF1C1917u;
constexpr std::uint32_t kMoon = 0xFFF2D98Bu;
constexpr std::uint32_t kFox = 0xFFD9772Bu;
constexpr std::uint32_t kNight = 0xFF3B4A6Bu;

// The fox sitting with its tail curled round, seen from the side; (x, y) is its front paws.
void drawFox(Sketcher& s, float x, float y, float scale, bool reaching) {
  auto at = [&](float dx, float dy) { return Point{x + dx * scale, y + dy * scale}; };
  s.brush("feutre", 18 * scale, kFox);
  s.line({at(0, 0), at(-20, -80), at(-10, -150), at(20, -190)});            // chest
  s.line({at(-10, 0), at(-90, -10), at(-120, -70), at(-80, -130)});        // back
  s.brush("stylo", 5 * scale, kInk);
  s.line({at(20, -190), at(55, -175), at(30, -160), at(0, -150)});         // muzzle
  s.line({at(10, -195), at(0, -235), at(-15, -195)});                      // ear
  s.line({at(-20, -190), at(-35, -228), at(-40, -185)});                   // second ear
  s.line({at(0, 0), at(-20, -80), at(-10, -150), at(20, -190)});
  s.line({at(-10, 0), at(-90, -10), at(-120, -70), at(-80, -130), at(-20, -190)});
  s.line({at(-90, -10), at(-170, -5), at(-200, -60), at(-160, -90), at(-130, -40)});  // tail
  if (reaching) s.line({at(0, -90), at(40, -150), at(70, -230)});            // a paw toward the sky
}

void drawSky(Sketcher& s, int width, int height, float moonX, float moonY, float moonR) {
  s.brush("pinceau", 26, kNight);
  for (int i = 0; i < 5; ++i) {
    const float y = 40.0f + float(i) * 60.0f;
    s.line({{20, y}, {float(width) * 0.5f, y + 12}, {float(width) - 20, y}}, 0.5f);
  }
  s.brush("pinceau", 22, kMoon);
  s.disc(moonX, moonY, moonR, 22);
  s.brush("stylo", 4, kInk);
  s.line(Sketcher::arc(moonX, moonY, moonR, 0, 2 * kPi, 90));
  for (int i = 0; i < 14; ++i) {
    const float sx = float((i * 397 + i * i * 131) % std::max(width - 60, 1)) + 30;
    const float sy = float((i * 211) % std::max(height / 3, 1)) + 30;
    s.line({{sx - 6, sy}, {sx + 6, sy}});
    s.line({{sx, sy - 6}, {sx, sy + 6}});
  }
  (void)height;
}

void drawSheet(DrawingSession& session, int sheet) {
  const int w = session.width();
  const int h = session.height();
  Sketcher s(session);
  const float ground = float(h) * 0.78f;
  switch (sheet) {
    case 0:  // the fox looks up at the moon
      drawSky(s, w, h, float(w) * 0.72f, float(h) * 0.2f, float(w) * 0.12f);
      s.brush("fusain", 12, kInk);
      s.line({{0, ground}, {float(w) * 0.4f, ground - 30}, {float(w), ground + 10}});
      drawFox(s, float(w) * 0.4f, ground - 20, 1.6f, false);
      break;
    case 1:  // it climbs the hill and stretches out a paw
      drawSky(s, w, h, float(w) * 0.6f, float(h) * 0.14f, float(w) * 0.1f);
      s.brush("fusain", 12, kInk);
      s.line({{0, float(h)}, {float(w) * 0.45f, float(h) * 0.55f}, {float(w), float(h) * 0.9f}});
      drawFox(s, float(w) * 0.47f, float(h) * 0.56f, 1.3f, true);
      break;
    default:  // the moon in a pond, at last within reach
      drawSky(s, w, h, float(w) * 0.3f, float(h) * 0.16f, float(w) * 0.08f);
      s.brush("stylo", 5, kInk);
      s.shape("ellipse", float(w) * 0.15f, float(h) * 0.72f, float(w) * 0.85f, float(h) * 0.9f);
      s.brush("pinceau", 18, kMoon);
      s.disc(float(w) * 0.5f, float(h) * 0.81f, float(w) * 0.06f, 18);
      drawFox(s, float(w) * 0.78f, float(h) * 0.74f, 1.2f, false);
      break;
  }
}

void buildDemo(const std::string& path, const char* title) {
  std::filesystem::remove(path);
  auto project = Project::createDrawing(path, title, "", 210, 297, kDpi, 3);
  const ProjectInfo info = engineProjectInfo(*project);
  int sheet = 0;
  for (const PageInfo& page : info.pages) {
    for (const PanelInfo& panel : page.panels) {
      auto session = engineOpenPanelSession(*project, panel.id, "Couleurs");
      drawSheet(*session, sheet);
      engineStorePanelSession(*project, panel.id, *session);
    }
    ++sheet;
  }
  engineSaveProject(*project);
}

// The home screen's picture of the demo: the story's first sheet, small.
void writePreview(const std::string& projectPath, const std::string& previewPath) {
  auto project = Project::open(projectPath);
  const ProjectInfo info = engineProjectInfo(*project);
  if (info.pages.empty() || info.pages.front().panels.empty()) throw std::runtime_error("the demo has no panel");
  const auto bytes = engineProjectThumbnail(*project, info.pages.front().panels.front().id);
  if (!bytes) throw std::runtime_error("the demo's first panel has no picture");
  std::FILE* file = std::fopen(previewPath.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + previewPath);
  const bool written = std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size();
  if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + previewPath);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_builder <output folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  try {
    for (const auto& entry : quvrel::kDemoTitles)
      buildDemo(folder + "/renard-" + entry.code + ".qvx", entry.title);
    writePreview(folder + "/renard-en.qvx", folder + "/renard-apercu.png");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo_builder: %s\n", error.what());
    return 1;
  }
  return 0;
}
