#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <QSizeF>

#include "canvas/pose_mannequin.h"

#include <optional>

namespace quvrel {

// A perspective's points laid out afresh in a drawing area of the given size (canvas pixels),
// with which of them lie on the horizon, for a count clamped to 1..5: the horizon at 0.42 of the
// height; 1 point in the middle of it; 2 near its ends; 3 adds one below the middle; 5 adds one
// above the middle and one in it; 4 gives two, at a quarter and three quarters of the width.
struct PerspectiveLayout {
  QList<QPointF> points;
  QList<bool> onHorizon;
};
PerspectiveLayout perspectivePreset(int count, QSizeF area);

// The drawing aids over the sheet: the guide mode (no guide, the straight or ellipse ruler, or
// the perspective) with the ruler's outline and whether the next drag places it; the perspective's
// vanishing points in sheet pixels, which of them lie on the horizon, its verticals flag and the
// point being dragged; the guide window's kind; the template and where it stands; the pose
// mannequin; the symmetry and the view filter.
class Guides {
 public:
  static constexpr double kMinTemplateScale = 0.2, kMaxTemplateScale = 4.0;

  const QString& rulerKind() const { return rulerKind_; }
  void setRulerKind(const QString& kind) { rulerKind_ = kind; }
  bool perspective() const { return rulerKind_ == QLatin1String("perspective"); }
  // The ruler's outline as the engine gives it, in canvas pixels.
  const QList<float>& rulerPoints() const { return rulerPoints_; }
  void setRulerPoints(QList<float> points) { rulerPoints_ = std::move(points); }
  bool rulerPlacing() const { return rulerPlacing_; }
  void setRulerPlacing(bool on) { rulerPlacing_ = on; }

  const QList<QPointF>& vanishingPoints() const { return vanishingPoints_; }
  void setVanishingPoints(QList<QPointF> points) { vanishingPoints_ = std::move(points); }
  // The points as the engine gives them: x, y of each in turn (an odd last value is left out).
  void setVanishingPointValues(const QList<float>& values);
  // Parallel to the points; a point without a flag is off the horizon.
  const QList<bool>& horizonFlags() const { return horizonFlags_; }
  void setHorizonFlags(QList<bool> flags) { horizonFlags_ = std::move(flags); }
  bool onHorizon(qsizetype index) const { return index < horizonFlags_.size() && horizonFlags_[index]; }
  bool verticals() const { return verticals_; }
  void setVerticals(bool on) { verticals_ = on; }
  const std::optional<int>& draggedPoint() const { return draggedPoint_; }
  void setDraggedPoint(std::optional<int> index) { draggedPoint_ = index; }
  // No guide: the points and flags go.
  void clearRuler();

  // "" while the guide window is closed, else "perspective" or "pose".
  const QString& guideWindowKind() const { return guideWindowKind_; }
  void setGuideWindowKind(const QString& kind) { guideWindowKind_ = kind; }
  // The window's top-left corner in the workspace, none until it is first shown; it outlives the
  // window's closing and a new drawing, and is never written to the window places.
  const std::optional<QPointF>& guideWindowPosition() const { return guideWindowPosition_; }
  void setGuideWindowPosition(QPointF position) { guideWindowPosition_ = position; }

  const std::optional<QString>& currentTemplate() const { return currentTemplate_; }
  // A template chosen (or none) stands at the sheet's centre at its own size; none stops placing.
  void chooseTemplate(std::optional<QString> key);
  bool templatePlacing() const { return templatePlacing_; }
  // Placing only with a template chosen; answers whether it is placing now.
  bool setTemplatePlacing(bool on);
  QPointF templatePosition() const { return templatePosition_; }
  double templateScale() const { return templateScale_; }
  // The scale is kept within kMinTemplateScale..kMaxTemplateScale.
  void placeTemplate(QPointF position, double scale);

  // The mannequin and its pose, size, move mode and drag (see PoseGuide).
  PoseGuide& pose() { return pose_; }
  const PoseGuide& pose() const { return pose_; }

  int symmetry() const { return symmetry_; }
  void setSymmetry(int count) { symmetry_ = count; }
  const QString& viewFilter() const { return viewFilter_; }
  void setViewFilter(QString name) { viewFilter_ = std::move(name); }

  // A new drawing: no template, and the guide off.
  void resetForDrawing();

 private:
  QString rulerKind_ = QStringLiteral("aucune");
  QList<float> rulerPoints_;
  bool rulerPlacing_ = false;
  QList<QPointF> vanishingPoints_;
  QList<bool> horizonFlags_;
  bool verticals_ = false;
  std::optional<int> draggedPoint_;
  QString guideWindowKind_;
  std::optional<QPointF> guideWindowPosition_;
  bool templatePlacing_ = false;
  std::optional<QString> currentTemplate_;
  QPointF templatePosition_{0.5, 0.5};
  double templateScale_ = 1.0;
  PoseGuide pose_;
  int symmetry_ = 0;
  QString viewFilter_ = QStringLiteral("aucun");
};

}  // namespace quvrel
