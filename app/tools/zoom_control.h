#pragma once

#include <QSizeF>
#include <QWidget>

namespace quvrel {

class FloatingWindowPlaces;
class IconButton;
class PressableArea;
class ToolSettingsEditor;
class ValueSlider;
class WindowMoveHandle;

// The zoom slider's map: position p stands for 0.25 + 7.75 p; a zoom shows at its position
// clamped to 0..1.
namespace zoom_slider {
inline constexpr double kZoomOutStep = 0.8, kZoomInStep = 1.25;
inline double zoomAt(double p) { return 0.25 + 7.75 * p; }
double positionOf(double zoom);
// The percentage text of a zoom, "125 %".
QString percentText(double zoom);
}  // namespace zoom_slider

// The zoom control, the floating window "zoom": its grip, zoom out, the slider, zoom in, centre
// the sheet, and the percentage, which fits the sheet when tapped. Every action is the engine's;
// the control shows the zoom the engine then reports.
class ZoomControl : public QWidget {
  Q_OBJECT
 public:
  ZoomControl(ToolSettingsEditor& editor, FloatingWindowPlaces* places, QWidget* parent = nullptr);

  IconButton* zoomOutButton() const { return out_; }
  IconButton* zoomInButton() const { return in_; }
  IconButton* centreButton() const { return centre_; }
  PressableArea* percentButton() const { return percent_; }
  ValueSlider* slider() const { return slider_; }
  const QString& percentShown() const { return percentText_; }
  // The view's size: the canvas's as the editor knows it, else the workspace's.
  QSizeF viewSize() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  QPointF viewCentre() const;

  ToolSettingsEditor& editor_;
  WindowMoveHandle* handle_ = nullptr;
  IconButton* out_;
  ValueSlider* slider_;
  IconButton* in_;
  IconButton* centre_;
  PressableArea* percent_;
  QString percentText_;
};

}  // namespace quvrel
