/*
 * Holds a hand window's state in public fields and lets tests watch what the window asks for.
 * Commands change those fields, add a word to calls and emit changed, which runs the callbacks
 * given to onChanged. Pen samples take a second path: penAt stores the pressure and emits
 * repainted, so only the onRepaint callbacks run. A test that writes a field directly has to emit
 * changed itself before listeners hear of it.
 */
#pragma once

#include <QObject>
#include <QStringList>

#include <vector>

#include "tools/hand_window_editor.h"

namespace quvrel::test {

// A hand window's editor that keeps the values in memory as the editor does (clamped) and
// records each command.
class FakeHandEditor : public QObject, public HandWindowEditor {
  Q_OBJECT
 public:
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    // The receiver is the connection's context, so Qt drops the connection when the receiver is
    // destroyed and the callback can't run for a deleted window.
    connect(this, &FakeHandEditor::changed, receiver, [f = std::move(callback)] { f(); });
  }
  void onRepaint(QObject* receiver, std::function<void()> callback) override {
    connect(this, &FakeHandEditor::repainted, receiver, [f = std::move(callback)] { f(); });
  }
  const UiText& texts() const override { return texts_; }

  HandValues handValues() const override { return values; }
  void commitHandSettings(const HandChange& change) override {
    // The clamp can move a value the change doesn't name: floor 0.9 over ceiling 0.5 also gives
    // ceiling 0.95.
    values = clampedHandValues(values, change);
    calls << QStringLiteral("commit");
    Q_EMIT changed();
  }
  void previewHandSettings(const HandChange& change) override {
    values = clampedHandValues(values, change);
    calls << QStringLiteral("preview");
    Q_EMIT changed();
  }
  void resetHandSettings() override {
    values = HandValues{};
    calls << QStringLiteral("reset");
    Q_EMIT changed();
  }

  double lastPenPressure() const override { return pen; }
  bool learningPressure() const override { return learning; }
  double learnedLow() const override { return low; }
  double learnedHigh() const override { return high; }
  void startPressureLearning() override {
    learning = true;
    // An empty range, low above high, so the first counted sample sets both ends: 0.5 gives min(1,
    // 0.5) and max(0, 0.5).
    low = 1;
    high = 0;
    calls << QStringLiteral("learn");
    Q_EMIT changed();
  }
  void keepLearnedPressure() override {
    learning = false;
    calls << QStringLiteral("keep");
    Q_EMIT changed();
  }

  bool handWindowShown() const override { return shown; }
  void toggleHandWindow() override {
    shown = !shown;
    calls << QStringLiteral("toggle");
    Q_EMIT changed();
  }
  std::optional<QPointF> handWindowOffset() const override { return offset; }
  void setHandWindowOffset(QPointF at) override {
    offset = at;
    Q_EMIT changed();
  }
  void saveWindowLayout() override { calls << QStringLiteral("saveWindowLayout"); }

  // A pen sample as the canvas records it, then a repaint.
  void penAt(double pressure) {
    pen = pressure;
    // Fainter samples still count as the last pressure, but they would pull low towards 0 if they
    // widened the range.
    if (learning && pressure > 0.01) {
      low = std::min(low, pressure);
      high = std::max(high, pressure);
    }
    Q_EMIT repainted();
  }

  UiText texts_{QStringLiteral("en"), {}, {}};  // each text shows its key
  HandValues values;
  double pen = 0, low = 1, high = 0;
  bool learning = false, shown = true;
  std::optional<QPointF> offset;
  QStringList calls;

 Q_SIGNALS:
  void changed();
  void repainted();
};

}  // namespace quvrel::test
