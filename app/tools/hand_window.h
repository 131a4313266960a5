#pragma once

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

#include "tools/hand_settings.h"

class QPainter;

namespace quvrel {

class ClampedTextView;
class CloseButton;
class HandWindowEditor;
class PanelText;
class SecondaryButton;
class SliderRow;
class TextView;

// The two live bars of the hand window: the pen's raw pressure and what the brush gets of it,
// each a label, a track 9 high filled to the value (clamped to 0..1) and the value in percent.
struct PressureMeterPainter {
  QString penLabel, brushLabel;
  double pen = 0, brush = 0;
  bool operator==(const PressureMeterPainter&) const = default;

  static constexpr double kRowHeight = 20, kRowGap = 6, kLabelWidth = 74, kValueWidth = 46, kTrackHeight = 9;
  static double height() { return 2 * kRowHeight + kRowGap; }
  // The track of a row (0 pen, 1 brush) and the part of it filled by the value.
  static QRectF trackBox(int row, QSizeF size);
  static QRectF filledBox(int row, double value, QSizeF size);
  void paint(QPainter& painter, QSizeF size) const;
};

class PressureMeter : public QWidget {
  Q_OBJECT
 public:
  explicit PressureMeter(QWidget* parent = nullptr);
  void setPainter(const PressureMeterPainter& painter);
  const PressureMeterPainter& painter() const { return painter_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PressureMeterPainter painter_;
};

// The hand window: a small floating window of the workspace in which the artist adapts pen
// pressure and smoothing to their pen and hand. Its title bar drags it; the bars follow the pen
// through the canvas's repaints; each slider previews its value while dragged and commits it
// once when the drag ends. It builds its parts once and refreshes them from the editor; the
// workspace shell places it (see handWindowPlace).
class HandWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HandWindow(HandWindowEditor& editor, QWidget* parent = nullptr);

  QSize sizeHint() const override;

  QWidget* titleBar() const { return titleBar_; }
  CloseButton* closeButton() const { return close_; }
  PressureMeter* meter() const { return meter_; }
  SecondaryButton* learnButton() const { return learn_; }
  SecondaryButton* keepButton() const { return keep_; }
  TextView* readout() const { return readout_; }
  SliderRow* sliderRow(HandSlider slider) const { return rows_.value(int(slider)); }
  SecondaryButton* resetButton() const { return reset_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  // What follows the pen: the bars and, while learning, the range seen.
  void refreshLive();
  void fitHeight();

  HandWindowEditor& editor_;
  QWidget* titleBar_;
  ClampedTextView* title_;
  CloseButton* close_;
  PressureMeter* meter_;
  SecondaryButton* learn_;
  PanelText* learnHint_;
  TextView* readout_;
  SecondaryButton* keep_;
  PanelText* pressureCaption_;
  PanelText* shakeCaption_;
  QHash<int, SliderRow*> rows_;
  PanelText* hint_;
  SecondaryButton* reset_;
};

}  // namespace quvrel
