#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "lettering/handfont/glyph_painter.h"

namespace quvrel {

// Where a pointer position inside a pad of the given size lands in em: (x / h, y / h) clamped
// to (0…w / h, 0…1); none when the pad has no height.
std::optional<QPointF> padPoint(QPointF position, QSizeF size);

// The pad one character of a hand-made font is written on, with the pen, the mouse or a finger:
// each press-drag-release becomes one stroke in em, appended to the character's own list. A
// cancelled pointer drops the stroke under way; the pad never removes strokes.
class GlyphPad : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::shared_ptr<QList<HandStroke>> strokes;  // the editor's list for the character
    HandFontMetrics metrics;
    QString character;
    double nib = 0.05;
    std::function<void()> onChanged;
    std::function<void(bool)> onDrawingChanged;
  };
  explicit GlyphPad(Options options, QWidget* parent = nullptr);
  void setOptions(Options options);
  const Options& options() const { return options_; }
  const std::optional<HandStroke>& strokeInProgress() const { return current_; }
  GlyphPainter painter() const;

  // The pointer's steps, in the pad's coordinates.
  void pointerDown(QPointF position);
  void pointerMove(QPointF position);
  void pointerUp(QPointF position);
  void pointerCancel();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void addPoint(QPointF position);
  void setDrawing(bool drawing);

  Options options_;
  std::optional<HandStroke> current_;
};

}  // namespace quvrel
