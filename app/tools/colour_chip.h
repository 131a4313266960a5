#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

class QScrollArea;

namespace quvrel {

class ColourEditor;
class HoverArea;
class PressableArea;

// The colour dot of the chip: the colour inside a ring of all hues (red at the top, clockwise),
// parted from it by a gap in the surface colour.
struct ColourRingDotPainter {
  QColor colour;
  double outer = 42;
  double dot = 30;
  double gap = 3;
  bool operator==(const ColourRingDotPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// A recent colour: the colour in a rounded box, with a double ring when it is the current one.
struct RecentColourSwatchPainter {
  QColor colour;
  bool current = false;
  bool operator==(const RecentColourSwatchPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// The narrow column of colours at the workspace's side: a button that opens and closes the
// colour panel, and under it the recent colours, newest first, each choosing itself again when
// tapped. It follows the editor in place.
class ColourChip : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 54;
  static constexpr int kPadding = 6;
  static constexpr int kMaxRecent = 14;

  explicit ColourChip(ColourEditor* editor, QWidget* parent = nullptr);

  PressableArea* panelButton() const { return button_; }
  // The buttons of the recent colours shown, in order.
  std::vector<HoverArea*> recentButtons() const;
  QSize sizeHint() const override;
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ColourEditor* editor_;
  PressableArea* button_;
  QScrollArea* scroll_;
  QWidget* list_;
  std::vector<HoverArea*> recent_;
  int shown_ = 0;
};

}  // namespace quvrel
