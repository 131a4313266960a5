// A corner drag in the page editor: 500 pointer moves of one corner of a panel on a 12-panel page
// of a 41-page album, each timed in its parts (the engine's corner move, the project
// descriptor read, the screen rebuilt from it, the canvas repainted), beside 500 plain descriptor
// reads of the same project in the same run. Warns when a move's median passes 8 ms.
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "base/async.h"
#include "album_fixture.h"
#include "bench_editor.h"
#include "bridge/engine_calls.h"
#include "pages/page_editor.h"
#include "pages/page_editor_canvas.h"
#include "pages/page_editor_state.h"

using namespace quvrel;

namespace {

constexpr int kMoves = 500;
constexpr double kWarnMedianMs = 8.0;

double msOf(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(std::lround(share * double(v.size() - 1))))];
}

void printRow(const char* what, const std::vector<double>& ms) {
  std::printf("| %s | %.3f ms | %.3f ms | %.3f ms |\n", what, percentile(ms, 0.5), percentile(ms, 0.95),
              percentile(ms, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::BenchEditorHome around;

  // The album: a cover and 40 pages of six panels, A4 at 300 dpi; one page cut into 3 × 4.
  ProjectHandle album = bench::createAlbum(around.filePath(QStringLiteral("Album.qvx")));
  const ProjectInfo before = engineProjectInfo(album);
  const quint64 pageId = before.pages[5].id;
  engineSetPageLayout(album, pageId, engineGridLayout(3, 4));

  PageEditor editor(album, pageId, UiText(), {});
  editor.resize(1600, 1000);
  editor.show();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  PageEditorState& state = editor.state();
  const PageInfo* page = state.currentPage();
  if (!page || page->panels.size() != 12 || !state.fit().valid()) {
    std::fprintf(stderr, "the 12-panel page did not come up\n");
    return 1;
  }
  std::size_t panelCount = 0;
  for (const PageInfo& p : state.info().pages) panelCount += std::size_t(p.panels.size());

  // Select the panel of the second row's middle, then grab its bottom-right corner.
  const PanelInfo panel = page->panels[4];
  const QPointF centre = [&] {
    QPointF sum;
    for (const PagePoint& p : panel.outline) sum += QPointF(p.x, p.y);
    return sum / double(panel.outline.size());
  }();
  state.pointerDown(state.fit().toCanvas(centre), true);
  state.pointerUp();
  const int cornerIndex = 2;
  const QPointF corner(panel.outline[cornerIndex].x, panel.outline[cornerIndex].y);
  state.pointerDown(state.fit().toCanvas(corner), true);
  if (state.gesture() != PageDrag::corner) {
    std::fprintf(stderr, "the corner was not grabbed\n");
    return 1;
  }

  // The corner circles 6 mm about its place, as a hand drags it (each move a fresh position).
  std::vector<double> moveMs, readMs, rebuildMs, paintMs, totalMs;
  int refused = 0;
  QPointF lastAccepted = corner;
  for (int i = 0; i < kMoves; ++i) {
    const double angle = 2 * std::numbers::pi * 3 * i / kMoves;
    const double radius = 6.0 * (0.3 + 0.7 * double(i) / kMoves);
    const QPointF p = corner + QPointF(std::cos(angle), std::sin(angle)) * radius;
    QElapsedTimer t;
    t.start();
    // What the editor sends on a move: the position, and the last accepted one when it is refused.
    if (engineMovePanelCorner(album, panel.id, cornerIndex, float(p.x()), float(p.y()))) {
      lastAccepted = p;
    } else {
      ++refused;
      engineMovePanelCorner(album, panel.id, cornerIndex, float(lastAccepted.x()), float(lastAccepted.y()));
    }
    moveMs.push_back(msOf(t));
    t.restart();
    const ProjectInfo read = engineProjectInfo(album);
    readMs.push_back(msOf(t));
    t.restart();
    state.rebuild();
    rebuildMs.push_back(msOf(t));
    t.restart();
    editor.canvas()->repaint();
    paintMs.push_back(msOf(t));
    totalMs.push_back(moveMs.back() + rebuildMs.back() + paintMs.back());
    if (read.pages.isEmpty()) return 1;
  }
  state.pointerUp();

  std::vector<double> plainMs;
  for (int i = 0; i < kMoves; ++i) {
    QElapsedTimer t;
    t.start();
    const ProjectInfo read = engineProjectInfo(album);
    plainMs.push_back(msOf(t));
    if (read.pages.isEmpty()) return 1;
  }

  std::printf("Page editor corner drag: %d moves (%d refused, the last accepted place sent again) of one corner\n",
              kMoves, refused);
  std::printf("on a 12-panel page of a %lld-page album of %zu panels, A4 at 300 dpi, screen 1600 x 1000\n",
              static_cast<long long>(state.info().pages.size()), panelCount);
  std::printf("| what | median | 95 %% | worst |\n|---|---|---|---|\n");
  printRow("corner move (engineMovePanelCorner)", moveMs);
  printRow("descriptor read after the move (engineProjectInfo)", readMs);
  printRow("rebuild: descriptor read again, screen refreshed", rebuildMs);
  printRow("canvas repainted", paintMs);
  printRow("one move as the editor makes it (corner move + rebuild + repaint)", totalMs);
  printRow("plain descriptor read, no move (engineProjectInfo)", plainMs);
  if (percentile(totalMs, 0.5) > kWarnMedianMs)
    std::printf("WARNING: a move's median %.2f ms is over %.0f ms\n", percentile(totalMs, 0.5), kWarnMedianMs);
  return 0;
}
