/*
 * Keeps the state of rulers, guide window, symmetry, template and pose in plain fields for the
 * guide panels to read. Commands update the fields first and then go through record(), which adds
 * a line and emits changed(), so a listener hooked up by onChanged() reads the new state. The
 * lines hold what was asked for, while the fields hold the result after toggling or clamping. A
 * test that writes fields directly calls notify() to tell the listeners.
 */
#pragma once

#include <QObject>
#include <QStringList>

#include <algorithm>

#include "canvas/guide_editor.h"

namespace quvrel::test {

// A guide panels' editor that keeps the state in memory, the way the editor answers, and
// records each command as one line ("ruler droite", "preset 2", "symmetry 6", …).
class FakeGuideEditor : public QObject, public GuideEditor {
  Q_OBJECT
 public:
  UiText texts_;
  QStringList calls;
  QSize sheet{1000, 1500};
  QString mode = QStringLiteral("aucune");
  bool awaiting = false;
  int points = 0;
  double horizon = -1;
  bool verticals = false;
  QString windowKind;
  std::optional<QPointF> windowOffset;
  int symmetry = 0;
  std::optional<QString> templateId;
  double scale = 1;
  bool placing = false;
  bool poseOn = false;
  QString pose;
  double poseFactor = 1;
  bool poseMoving = false;

  // Tells the listeners without adding a line, so `calls` stays a list of commands.
  void notify() { Q_EMIT changed(); }

  void onChanged(QObject* receiver, std::function<void()> callback) override {
    // With the receiver as context, the connection ends when either object is destroyed.
    connect(this, &FakeGuideEditor::changed, receiver, [f = std::move(callback)] { f(); });
  }
  const UiText& texts() const override { return texts_; }
  QSize canvasSize() const override { return sheet; }
  void closeMenus() override { record(QStringLiteral("closeMenus")); }

  QString rulerMode() const override { return mode; }
  void setRulerMode(const QString& m) override {
    // Asking for the active mode turns it off: "droite" twice ends at "aucune", though both lines
    // read "ruler droite".
    mode = (m == mode || m == QLatin1String("aucune")) ? QStringLiteral("aucune") : m;
    // Taken from the resulting mode and not from `m`, so switching a ruler off also ends the wait.
    awaiting = mode == QLatin1String("droite") || mode == QLatin1String("ellipse");
    if (mode == QLatin1String("aucune")) points = 0;
    record(QStringLiteral("ruler ") + m);
  }
  bool rulerAwaitingPlacement() const override { return awaiting; }
  int vanishingPointCount() const override { return points; }
  void applyPerspectivePreset(int count) override {
    mode = QStringLiteral("perspective");
    // Held within 1 to 5, and 4 becomes 2: counts 0, 2, 4 and 9 give 1, 2, 2 and 5. The line keeps
    // the count asked for.
    points = std::clamp(count, 1, 5) == 4 ? 2 : std::clamp(count, 1, 5);
    // A preset replaces a horizon that was moved before; on the default sheet it lies at 0.42 ·
    // 1500 = 630.
    horizon = 0.42 * sheet.height();
    record(QStringLiteral("preset %1").arg(count));
  }
  // −1 means no horizon. The field keeps its last height, but it stays hidden while there are no
  // vanishing points.
  double horizonHeight() const override { return points > 0 ? horizon : -1; }
  void moveHorizon(double height) override {
    horizon = height;
    record(QStringLiteral("horizon %1").arg(height));
  }
  void levelHorizon() override { record(QStringLiteral("level")); }
  bool perspectiveVerticals() const override { return verticals; }
  void togglePerspectiveVerticals() override {
    verticals = !verticals;
    record(QStringLiteral("verticals"));
  }

  QString guideWindowKind() const override { return windowKind; }
  void closeGuideWindow() override {
    // The offset is kept, so a window opened later finds its former place.
    windowKind.clear();
    record(QStringLiteral("closeWindow"));
  }
  std::optional<QPointF> guideWindowOffset() const override { return windowOffset; }
  void setGuideWindowOffset(QPointF offset) override {
    windowOffset = offset;
    record(QStringLiteral("place %1,%2").arg(offset.x()).arg(offset.y()));
  }

  int symmetryMode() const override { return symmetry; }
  void setSymmetry(int count) override {
    symmetry = count;
    record(QStringLiteral("symmetry %1").arg(count));
  }

  std::optional<QString> templateKey() const override { return templateId; }
  double templateScale() const override { return scale; }
  bool templatePlacing() const override { return placing; }
  void chooseTemplate(std::optional<QString> key) override {
    templateId = key;
    // A new choice starts at full scale, even when it is the same template again.
    scale = 1;
    // Without a template there is nothing to place; changing from one template to another leaves
    // placing on.
    if (!key) placing = false;
    record(QStringLiteral("template ") + key.value_or(QStringLiteral("none")));
  }
  void resetTemplatePlacement() override {
    scale = 1;
    record(QStringLiteral("resetTemplate"));
  }
  void setTemplateScale(double s) override {
    // A request for 10 is stored as 4 while its line reads "scale 10".
    scale = std::clamp(s, 0.2, 4.0);
    record(QStringLiteral("scale %1").arg(s));
  }
  void setTemplatePlacing(bool on) override {
    // Stays off without a template, even when asked to go on.
    placing = on && templateId;
    record(QStringLiteral("placing %1").arg(on));
  }

  bool poseShown() const override { return poseOn; }
  QString poseId() const override { return pose; }
  double poseSizeFactor() const override { return poseFactor; }
  bool poseMoveMode() const override { return poseMoving; }
  void togglePose(const QString& id) override {
    // The shown pose hides when its own id comes again; a different id replaces it and stays
    // shown.
    poseOn = !(poseOn && pose == id);
    // A hidden pose has an empty id, so poseId() does not name the last one.
    pose = poseOn ? id : QString();
    poseFactor = 1;
    record(QStringLiteral("pose ") + id);
  }
  void setPoseScale(double factor) override {
    poseFactor = std::clamp(factor, 0.25, 3.0);
    record(QStringLiteral("poseScale %1").arg(factor));
  }
  void mirrorPose() override { record(QStringLiteral("mirrorPose")); }
  void togglePoseMove() override {
    poseMoving = !poseMoving;
    record(QStringLiteral("poseMove"));
  }

 Q_SIGNALS:
  void changed();

 private:
  void record(const QString& line) {
    // The line is added before the signal, so a listener that looks at `calls` finds the command
    // that woke it.
    calls << line;
    Q_EMIT changed();
  }
};

}  // namespace quvrel::test
