// An album as artists fill them: A4 at 300 dpi, a cover and forty pages of six panels (241
// panels), every panel inked with a few strokes through the engine's own brush, saved to its
// file. Shared by the benchmarks that show albums.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <QCoroTask>

#include <cmath>
#include <optional>

#include "bridge/engine_calls.h"

namespace quvrel::bench {

struct PaintedAlbum {
  ProjectHandle project;
  int pages = 0;   // the cover included
  int panels = 0;  // every one of them painted
};

// Runs the event loop until the task ends.
template <typename T>
T waitOn(QCoro::Task<T> task) {
  std::optional<T> value;
  bool done = false;
  auto run = [&]() -> QCoro::Task<> {
    value = co_await task;
    done = true;
  };
  QCoro::Task<> running = run();
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return std::move(*value);
}

inline void waitOn(QCoro::Task<> task) {
  bool done = false;
  auto run = [&]() -> QCoro::Task<> {
    co_await task;
    done = true;
  };
  QCoro::Task<> running = run();
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A few strokes across the panel, placed by its index so that no two panels look alike.
inline void inkPanel(const DrawingSession& sheet, int index) {
  engineSetViewportSize(sheet, 800, 800);
  engineFitView(sheet);
  BrushSettings brush;
  brush.brush = QStringLiteral("stylo");
  brush.size = 14;
  brush.opacity = 1;
  brush.colour = qint32(0xFF201810u);
  waitOn(engineSetBrush(sheet, brush));
  const ViewState view = engineViewState(sheet);
  const QList<float> t = view.transform;
  const double w = engineCanvasWidth(sheet), h = engineCanvasHeight(sheet);
  const auto toView = [&](double x, double y) { return QPointF(t[0] * x + t[2] * y + t[4], t[1] * x + t[3] * y + t[5]); };
  for (int stroke = 0; stroke < 4; ++stroke) {
    const double y0 = h * (0.2 + 0.18 * stroke), phase = index * 0.7 + stroke;
    QPointF p = toView(w * 0.08, y0);
    engineBeginStroke(sheet, float(p.x()), float(p.y()), 0.8f);
    for (int step = 1; step <= 24; ++step) {
      const double x = w * (0.08 + 0.84 * step / 24.0);
      const double y = y0 + h * 0.06 * std::sin(phase + step * 0.45);
      p = toView(x, y);
      engineStrokeTo(sheet, float(p.x()), float(p.y()), float(0.5 + 0.5 * std::sin(step * 0.3)));
    }
    engineStopStroke(sheet);
  }
}

// The album's page: A4 at 300 dpi, margins of 10 mm and gutters of 4 mm, borders of 0.6 mm.
inline PageFormat albumFormat() {
  PageFormat format;
  format.width = 210;
  format.height = 297;
  format.dpi = 300;
  format.margin = 10;
  format.gutter = 4;
  format.frame = 0.6f;
  return format;
}

// Six panels, two across and three down.
inline LayoutPreset grid6Layout() {
  LayoutPreset grid6;
  grid6.id = QStringLiteral("grid6");
  grid6.columns = 2;
  grid6.rows = 3;
  return grid6;
}

// The album with its cover and the pages, blank, saved to its file.
inline ProjectHandle createAlbum(const QString& path, int pages = 40) {
  return waitOn(engineCreateProject(path, QStringLiteral("Album"), QString(), albumFormat(), pages, grid6Layout(), true));
}

inline PaintedAlbum buildPaintedAlbum(const QString& path, int pages = 40) {
  PaintedAlbum album;
  album.project = createAlbum(path, pages);
  const ProjectInfo info = engineProjectInfo(album.project);
  album.pages = int(info.pages.size());
  for (const PageInfo& page : info.pages)
    for (const PanelInfo& panel : page.panels) {
      DrawingSession sheet = waitOn(engineOpenPanelSession(album.project, panel.id, QStringLiteral("Couleurs")));
      inkPanel(sheet, album.panels++);
      waitOn(engineStorePanelSession(album.project, panel.id, sheet));
      sheet.dispose();
    }
  waitOn(engineSaveProject(album.project));
  return album;
}

}  // namespace quvrel::bench
