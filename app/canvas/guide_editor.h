#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

#include "core/ui_text.h"

class QObject;

namespace quvrel {

// What the guide panels (the guide window with its perspective and pose panels, the rulers, the
// symmetry and the templates panels) read of the editor and the commands they send. The editor
// implements it; tests put a fake in its place.
class GuideEditor {
 public:
  virtual ~GuideEditor() = default;

  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;
  // The sheet's size in pixels.
  virtual QSize canvasSize() const = 0;
  // Closes the open side panel.
  virtual void closeMenus() = 0;

  // The guide mode: "aucune", "droite", "ellipse" or "perspective". Choosing the current mode
  // again turns the guide off.
  virtual QString rulerMode() const = 0;
  virtual void setRulerMode(const QString& mode) = 0;
  // A straight or ellipse ruler chosen and not yet placed on the sheet by a drag.
  virtual bool rulerAwaitingPlacement() const = 0;
  // The perspective: its points laid out afresh for 1, 2, 3 or 5 points (counts clamped to 1..5;
  // 4 lays out two), the horizon (the mean height of the points on it, in sheet pixels; −1
  // without points), the vertical lines.
  virtual int vanishingPointCount() const = 0;
  virtual void applyPerspectivePreset(int count) = 0;
  virtual double horizonHeight() const = 0;
  virtual void moveHorizon(double height) = 0;
  virtual void levelHorizon() = 0;
  virtual bool perspectiveVerticals() const = 0;
  virtual void togglePerspectiveVerticals() = 0;

  // The guide window: "" while closed, else the kind of panel it shows ("perspective", "pose").
  virtual QString guideWindowKind() const = 0;
  virtual void closeGuideWindow() = 0;
  // Its top-left corner in the workspace as last placed, or none for its default place.
  virtual std::optional<QPointF> guideWindowOffset() const = 0;
  // Remembers the place and notifies.
  virtual void setGuideWindowOffset(QPointF offset) = 0;

  // Symmetry: 0 off, 1 mirror, n a rosette of n copies.
  virtual int symmetryMode() const = 0;
  virtual void setSymmetry(int count) = 0;

  // The guide template: its key (none when none is shown), its scale, whether it is being placed.
  virtual std::optional<QString> templateKey() const = 0;
  virtual double templateScale() const = 0;
  virtual bool templatePlacing() const = 0;
  virtual void chooseTemplate(std::optional<QString> key) = 0;
  virtual void resetTemplatePlacement() = 0;
  virtual void setTemplateScale(double scale) = 0;
  virtual void setTemplatePlacing(bool on) = 0;

  // The pose mannequin: whether one is shown, the id of its pose ("" with none), its size factor
  // (0.25..3, 1 after each placing) and whether a drag moves it whole. A pose chosen again
  // removes the figure; an id of no standard pose places "debout" under that id.
  virtual bool poseShown() const = 0;
  virtual QString poseId() const = 0;
  virtual double poseSizeFactor() const = 0;
  virtual bool poseMoveMode() const = 0;
  virtual void togglePose(const QString& id) = 0;
  virtual void setPoseScale(double factor) = 0;
  virtual void mirrorPose() = 0;
  virtual void togglePoseMove() = 0;
};

}  // namespace quvrel
