#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace quvrel {

class FloatingWindowPlaces;
class PressableArea;
class ToolSettingsEditor;
class WindowMoveHandle;

// A drag on the puck: a vertical one changes the size (2 px up add 1), a horizontal one the
// opacity (150 px right add 1.0). The axis is decided again at every step from the total offset.
struct PuckDrag {
  double startSize = 0;
  double startOpacity = 0;
  QPointF offset;
  bool sizing() const;
  double size() const { return startSize - offset.y() / 2; }
  double opacity() const { return startOpacity + offset.x() / 150; }
};

// The readout shown 40 above the puck while it is dragged: a small pill beside it in the workspace.
class PuckReadout : public QWidget {
  Q_OBJECT
 public:
  explicit PuckReadout(QWidget* parent);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

// The brush puck, the floating window "palet": its grip, the brush button (size and tip in the
// colour; opens the tool settings) and the colour button (the colour at the brush's opacity, the
// paper for an eraser; opens the colour panel). Dragging anywhere on it changes size or opacity.
class BrushHud : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kDragThreshold = 3;
  BrushHud(ToolSettingsEditor& editor, FloatingWindowPlaces* places, QWidget* parent = nullptr);

  PressableArea* brushButton() const { return brush_; }
  PressableArea* colourButton() const { return colour_; }
  // The readout while a drag goes on; none otherwise.
  std::optional<QString> readout() const;
  PuckReadout* readoutView() const { return readoutView_; }
  QSize sizeHint() const override;

  // The drag's steps, as the pointer gives them (also what the event filter calls).
  void beginDrag();
  void dragBy(QPointF delta);
  void endDrag();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void refresh();
  void placeReadout();

  ToolSettingsEditor& editor_;
  WindowMoveHandle* handle_ = nullptr;
  PressableArea* brush_;
  PressableArea* colour_;
  std::optional<PuckDrag> drag_;
  std::optional<QString> readout_;
  QPointer<PuckReadout> readoutView_;
  std::optional<QPointF> pressAt_;  // global position of the press, until a drag starts
  QPointF lastAt_;
};

}  // namespace quvrel
