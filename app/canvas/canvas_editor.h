#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quvrel {

// One entry of the quick tool ring.
struct QuickRingEntry {
  QString label;
  QString icon;
  std::function<void()> action;
  bool enabled = true;
};

// What the canvas's pointer routing asks of the editor of the open drawing: the gesture road,
// hover, undo and redo, the quick ring, and the view operations the canvas makes itself. The
// editor controller implements it; the routing is tested against a recording fake.
class CanvasEditor {
 public:
  virtual ~CanvasEditor() = default;

  // The gesture road. startGesture answers whether a gesture began and wants the moves.
  virtual bool startGesture(QPointF position, double pressure) = 0;
  virtual void updateGesture(QPointF position, double pressure) = 0;
  virtual void completeGesture() = 0;
  virtual void cancelGesture() = 0;

  virtual void hoverAt(std::optional<QPointF> position) = 0;
  virtual void undo() = 0;
  virtual void redo() = 0;

  // The quick tool ring: its entries as shown now, whether it is open, its centre.
  virtual std::vector<QuickRingEntry> quickTools() = 0;
  virtual bool quickRingOpen() const = 0;
  virtual QPointF quickRingCentre() const = 0;
  virtual std::optional<int> highlightedRingEntry() const = 0;
  virtual void openQuickRing(QPointF centre) = 0;
  virtual void closeQuickRing() = 0;
  virtual void highlightRingEntry(std::optional<int> index) = 0;

  // The view, in canvas pixels; each is followed by a reread of the view state where it moves it.
  virtual void setPenTilt(float tilt, float orientation) = 0;
  virtual void viewPan(float dx, float dy) = 0;
  virtual void viewTwoFinger(QPointF a0, QPointF b0, QPointF a1, QPointF b1) = 0;
  virtual void refreshView() = 0;
  virtual void zoomAt(QPointF focus, double factor) = 0;

  // The preference "penOnly": a single finger never draws.
  virtual bool penOnly() const = 0;
};

}  // namespace quvrel
