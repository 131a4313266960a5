#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quvrel {

class HoverArea;
class OutsetShadow;
class Tween;

// A 6 px bar filled from the left by the value (clamped to 0..1), in accent unless told otherwise.
class ProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressBar(double value = 0, std::optional<QColor> fill = std::nullopt, QWidget* parent = nullptr);
  void setValue(double value);
  double fillWidth() const;
  // The colour it was given; none for the accent.
  const std::optional<QColor>& fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double value_;
  std::optional<QColor> fill_;
};

// A row of icon-and-label items sharing the width; the selected one stands on a surface tile.
class IconSegmentedControl : public QWidget {
  Q_OBJECT
 public:
  IconSegmentedControl(std::vector<std::pair<QString, QString>> items, int selected, std::function<void(int)> onChange,
                       QWidget* parent = nullptr);
  void setSelected(int index);
  int selected() const { return selected_; }
  HoverArea* item(int index) const { return items_.at(size_t(index)); }
  // The text and icon colour of an item.
  QColor itemColour(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<std::pair<QString, QString>> entries_;
  std::vector<HoverArea*> items_;
  int selected_;
};

// A compact selector of text tabs at their natural widths.
class TextTabSelector : public QWidget {
  Q_OBJECT
 public:
  TextTabSelector(QStringList items, int selected, std::function<void(int)> onChange, QWidget* parent = nullptr);
  void setSelected(int index);
  HoverArea* item(int index) const { return items_.at(size_t(index)); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList labels_;
  std::vector<HoverArea*> items_;
  int selected_;
};

// Swatches sharing a row's width; each shows its colour's hex text as label and tip.
class SwatchRow : public QWidget {
  Q_OBJECT
 public:
  SwatchRow(std::vector<QColor> colours, double height, double radius, double gap, std::function<void(QColor)> onPick,
            QWidget* parent = nullptr);
  // Recolours the swatches in place; a different count makes the row anew.
  void setColours(std::vector<QColor> colours);
  const std::vector<QColor>& colours() const { return colours_; }
  HoverArea* swatch(int index) const { return areas_.at(size_t(index)); }

 private:
  void build();
  std::vector<QColor> colours_;
  double height_, radius_;
  std::function<void(QColor)> onPick_;
  std::vector<HoverArea*> areas_;
};

// The cell size of a grid of eight swatches a row with gaps of 5.
double swatchCellSize(double width);

// Swatches eight to a row; the current colour (same 32-bit value) carries an accent ring. The
// ring and a hovered swatch's growth reach past the grid's box: its parent paints that part.
class SwatchGrid : public QWidget {
  Q_OBJECT
 public:
  SwatchGrid(std::vector<QColor> colours, QColor current, std::function<void(QColor)> onPick, QWidget* parent = nullptr);
  void setCurrent(QColor current);
  bool isMarked(int index) const;
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {235, heightForWidth(235)}; }
  // Cell i's square, in the grid's coordinates.
  QRectF cellRect(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintCells(QPainter& painter) const;
  void repaintAll();
  std::vector<QColor> colours_;
  QColor current_;
  std::vector<HoverArea*> cells_;
  std::vector<Tween*> scales_;
  OutsetShadow* outside_ = nullptr;
};

// The light ring of the markers laid over colours (slider thumbs, wheel markers): the light
// theme's surface in every theme, since what lies under it is a colour, not the theme.
inline const QColor kMarkerRing{0xFF, 0xFF, 0xFE};

// The slider track over a colour gradient: a 10 px bar and a thumb at 8 + value × (w − 16).
struct GradientTrackPainter {
  double value = 0;
  std::vector<QColor> colours;
  bool operator==(const GradientTrackPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};
double gradientTrackValueAt(double x, double width);

// A labelled slider over a gradient: label, track, value text (formatted by the owner).
class GradientSlider : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QString label;
    double value = 0;
    QString valueText;
    std::vector<QColor> colours;
    std::function<void(double)> onChange;
    std::function<void()> onChangeEnd;
  };
  explicit GradientSlider(Options options, QWidget* parent = nullptr);
  void setValue(double value, const QString& valueText);
  // Everything at once, as when the slider shows another channel; a drag under way goes on.
  void setOptions(Options options);
  const Options& options() const { return options_; }
  QRect trackRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void report(double x);
  Options options_;
  bool dragging_ = false;
};

}  // namespace quvrel
