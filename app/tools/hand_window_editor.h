#pragma once

#include <QPointF>

#include <functional>
#include <optional>

#include "core/ui_text.h"
#include "tools/hand_settings.h"

class QObject;

namespace quvrel {

// What the hand window reads of the editor and the commands it sends: the five hand values and
// their changes, the pen's latest pressure and its learning, the window's place and its toggle.
// The editor implements it; tests put a fake in its place.
class HandWindowEditor {
 public:
  virtual ~HandWindowEditor() = default;

  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  // Calls back whenever the canvas repaints (the live parts follow the pen through it).
  virtual void onRepaint(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;

  virtual HandValues handValues() const = 0;
  // Clamps, saves, sends the values to the engine and notifies.
  virtual void commitHandSettings(const HandChange& change) = 0;
  // Clamps, changes the values in memory only, sends them to the engine and notifies.
  virtual void previewHandSettings(const HandChange& change) = 0;
  // Commits floor 0, ceiling 1, firmness 1, steadiness 0, tidiness 0.
  virtual void resetHandSettings() = 0;

  virtual double lastPenPressure() const = 0;
  virtual bool learningPressure() const = 0;
  virtual double learnedLow() const = 0;
  virtual double learnedHigh() const = 0;
  virtual void startPressureLearning() = 0;
  // Ends the learning; a range at least 0.05 wide becomes the floor and the ceiling.
  virtual void keepLearnedPressure() = 0;

  virtual bool handWindowShown() const = 0;
  // Shows or hides the window; hiding it ends a learning under way.
  virtual void toggleHandWindow() = 0;
  // The window's top-left corner as last placed, or none for its default place.
  virtual std::optional<QPointF> handWindowOffset() const = 0;
  // Remembers the place and notifies.
  virtual void setHandWindowOffset(QPointF offset) = 0;
  // Writes the places of the floating windows: once a drag of the window ends.
  virtual void saveWindowLayout() = 0;
};

}  // namespace quvrel
