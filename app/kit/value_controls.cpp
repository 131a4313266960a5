/*
 * Implements a progress bar, two item selectors, swatch rows and grids, and a gradient slider. The
 * selectors, swatches and slider report input through callbacks and don't change their own
 * selection or value; a change shows once the owner calls a setter, which repaints. Items and
 * swatches are HoverAreas that take the clicks and labels, while their look is read from the
 * control's members at paint time. Painting, sizing and pointer handling share the geometry
 * helpers, so drawn and clickable places stay in step.
 */
#include "kit/value_controls.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

#include "kit/animated_box.h"
#include "kit/hex_colour.h"
#include "kit/outset_shadow.h"
#include "kit/pressable_area.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/tween.h"

namespace quvrel {

namespace {

// A swatch that names its colour by its hex text, as label and tip.
HoverArea* swatchArea(const QColor& colour, std::function<void(QColor)> onPick, QWidget* parent) {
  auto* area = new HoverArea(parent);
  const QString hex = colorToHex(colour);
  area->setLabel(hex);
  area->setTip(hex);
  area->setAction([colour, onPick] {
    if (onPick) onPick(colour);
  });
  return area;
}

// The sunken box that holds a selector's items.
void paintSunkenBox(QWidget* w, double radius) {
  QPainter p(w);
  BoxDecoration d;
  d.fill = AppPalette::current().sunken;
  d.radius = CornerRadii::all(radius);
  paintBoxDecoration(p, QRectF(w->rect()), d);
}

}  // namespace

ProgressBar::ProgressBar(double value, std::optional<QColor> fill, QWidget* parent)
    : QWidget(parent), value_(value), fill_(fill) {
  setFixedHeight(6);
}

void ProgressBar::setValue(double value) {
  value_ = value;
  update();
}

// Clamped here rather than in setValue, so value_ may lie outside the range: 0.25 on a 200 px bar
// fills 50, and 1.7 fills 200.
double ProgressBar::fillWidth() const { return std::clamp(value_, 0.0, 1.0) * width(); }

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath bar;
  bar.addRoundedRect(QRectF(rect()), 3, 3);
  p.setClipPath(bar);
  p.fillRect(rect(), AppPalette::current().sunken);
  p.fillRect(QRectF(0, 0, fillWidth(), height()), fill_.value_or(AppPalette::current().accent));
}

IconSegmentedControl::IconSegmentedControl(std::vector<std::pair<QString, QString>> items, int selected,
                                           std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent), entries_(std::move(items)), selected_(selected) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(3, 3, 3, 3);
  row->setSpacing(0);
  for (int i = 0; i < int(entries_.size()); ++i) {
    auto* area = new HoverArea(this);
    area->setLabel(entries_[i].second);
    area->setFixedHeight(32);
    area->setAction([onChange, i] {
      if (onChange) onChange(i);
    });
    // The item's face eases between selected and not over 120 ms.
    auto eased = std::make_shared<AnimatedBox>(area, 120);
    // The painter holds the shared box, so the easing state lasts from one paint to the next.
    // Reading selected_ here means setSelected needs only an update.
    area->setFacePainter([this, i, eased](QPainter& p, const QRectF& r, bool, bool) {
      BoxDecoration d;
      d.radius = CornerRadii::all(themeScaledSize(8));
      if (i == selected_) {
        d.fill = AppPalette::current().surface;
        d.shadows = softShadow();
      }
      paintBoxDecoration(p, r.adjusted(0.5, 0.5, -0.5, -1.5), eased->follow(d));
      const QColor c = itemColour(i);
      const TextStyle s = kitTextStyle(13, 500, c);
      const QSizeF t = measureText(entries_[i].second, s);
      // Icon (16), gap (6) and text are centred as one block. Text 40 wide about a centre of 100
      // puts the icon at 69 and the text at 91, ending at 131.
      const double x = r.center().x() - (16 + 6 + t.width()) / 2;
      paintIcon(p, QRectF(x, r.center().y() - 8, 16, 16), entries_[i].first, 16, c);
      drawText(p, QPointF(x + 22, r.center().y() - t.height() / 2), entries_[i].second, s);
    });
    row->addWidget(area, 1);
    items_.push_back(area);
  }
}

QColor IconSegmentedControl::itemColour(int i) const {
  const bool lit = i == selected_ || items_.at(size_t(i))->faceHovered();
  return lit ? AppPalette::current().ink : AppPalette::current().muted;
}

void IconSegmentedControl::paintEvent(QPaintEvent*) { paintSunkenBox(this, themeScaledSize(11)); }

void IconSegmentedControl::setSelected(int index) {
  // Doesn't call onChange, so an owner can set the index from within that callback without a loop.
  // An index outside the list, such as -1, leaves no item selected.
  selected_ = index;
  for (HoverArea* a : items_) a->update();
}

TextTabSelector::TextTabSelector(QStringList items, int selected, std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent), labels_(std::move(items)), selected_(selected) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  for (int i = 0; i < labels_.size(); ++i) {
    auto* area = new HoverArea(this);
    const QString label = labels_[i];
    area->setLabel(label);
    // Measured at the weight the face is painted in, plus 12 px on each side, so a tab keeps its
    // width when selected. Text 30.2 wide gives 31 + 24 = 55.
    area->setFixedSize(int(std::ceil(measureText(label, kitTextStyle(12, 600, Qt::black)).width())) + 24, 26);
    area->setAction([onChange, i] {
      if (onChange) onChange(i);
    });
    area->setFacePainter([this, i, label](QPainter& p, const QRectF& r, bool hovered, bool) {
      const AppPalette& pal = AppPalette::current();
      BoxDecoration d;
      d.radius = CornerRadii::all(themeScaledSize(7));
      if (i == selected_) {
        d.fill = pal.surface;
        d.shadows = softShadow();
      }
      paintBoxDecoration(p, r.adjusted(0, 0, 0, -1), d);
      const TextStyle s = kitTextStyle(12, 600, i == selected_ || hovered ? pal.ink : pal.muted);
      const QSizeF t = measureText(label, s);
      drawText(p, r.center() - QPointF(t.width() / 2, t.height() / 2), label, s);
    });
    row->addWidget(area);
    items_.push_back(area);
  }
}

void TextTabSelector::paintEvent(QPaintEvent*) { paintSunkenBox(this, themeScaledSize(9)); }

void TextTabSelector::setSelected(int index) {
  selected_ = index;
  for (HoverArea* a : items_) a->update();
}

SwatchRow::SwatchRow(std::vector<QColor> colours, double height, double radius, double gap,
                     std::function<void(QColor)> onPick, QWidget* parent)
    : QWidget(parent), colours_(std::move(colours)), height_(height), radius_(radius), onPick_(std::move(onPick)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(std::round(gap)));
  build();
}

void SwatchRow::build() {
  for (HoverArea* a : areas_) delete a;
  areas_.clear();
  for (int i = 0; i < int(colours_.size()); ++i) {
    auto* area = new HoverArea(this);
    area->setFixedHeight(int(std::round(height_)));
    area->setFacePainter([this, i](QPainter& p, const QRectF& r, bool, bool) {
      BoxDecoration d;
      // Looks the colour up by index at paint time, so a new list of the same length needs no new
      // painter.
      d.fill = colours_.at(size_t(i));
      d.radius = CornerRadii::all(radius_);
      // A faint edge keeps swatches near the panel's own colour apart from it.
      d.border = Border::all(withAlpha(AppPalette::current().ink, 0.08), 1);
      paintBoxDecoration(p, r, d);
    });
    layout()->addWidget(area);
    static_cast<QHBoxLayout*>(layout())->setStretchFactor(area, 1);
    areas_.push_back(area);
  }
  // The sizes now match, so this call takes the other branch of setColours: it fills in labels,
  // tips and actions and doesn't build again.
  setColours(colours_);
}

void SwatchRow::setColours(std::vector<QColor> colours) {
  // Compared before the move, after which the argument's size can't be relied on. Going from 5
  // colours to 6 rebuilds; 5 to 5 keeps the areas.
  const bool rebuild = colours.size() != areas_.size();
  colours_ = std::move(colours);
  if (rebuild) {
    build();
    return;
  }
  for (int i = 0; i < int(colours_.size()); ++i) {
    HoverArea* area = areas_[size_t(i)];
    const QColor c = colours_[size_t(i)];
    const QString hex = colorToHex(c);
    area->setLabel(hex);
    area->setTip(hex);
    area->setAction([c, pick = onPick_] {
      if (pick) pick(c);
    });
    area->update();
  }
}

// Eight cells with seven 5 px gaps (35) between them: a width of 275 gives cells of 30.
double swatchCellSize(double width) { return (width - 35) / 8; }

namespace {

// Room past a cell for the current colour's ring (spread 3.5) and a hovered face's growth.
constexpr int kSwatchRoom = 5;

}  // namespace

SwatchGrid::SwatchGrid(std::vector<QColor> colours, QColor current, std::function<void(QColor)> onPick, QWidget* parent)
    : QWidget(parent), colours_(std::move(colours)), current_(current) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  for (const QColor& c : colours_) {
    HoverArea* area = swatchArea(c, onPick, this);
    // The tween belongs to its cell's area, and scales_ runs parallel to cells_ and colours_. Each
    // step repaints the whole grid, which draws the faces itself.
    auto* scale = new Tween(120, 1.0, [this] { repaintAll(); }, area);
    area->setHoverCallback([scale](bool in) { scale->setTarget(in ? 1.08 : 1.0); });
    cells_.push_back(area);
    scales_.push_back(scale);
  }
  // The grid paints its cells inside its box; the parent paints what reaches past it.
  const QMargins room(kSwatchRoom, kSwatchRoom, kSwatchRoom, kSwatchRoom);
  outside_ = new OutsetShadow(this, room, [this, room](QPainter& p) {
    // Cuts the grid's own box out, leaving a 5 px frame; painting the same pixels twice would
    // darken the cells' translucent edges.
    p.setClipRegion(QRegion(rect().marginsAdded(room)).subtracted(QRegion(rect())));
    paintCells(p);
  });
}

QRectF SwatchGrid::cellRect(int i) const {
  const double cell = swatchCellSize(width());
  // Row by row, eight across: with cells of 30, index 10 is column 2 of row 1, counted from zero,
  // at (70, 35).
  return QRectF((i % 8) * (cell + 5), (i / 8) * (cell + 5), cell, cell);
}

// Compares 8-bit channels with alpha, so colours held in different colour models can still match.
// A colour listed twice is marked twice.
bool SwatchGrid::isMarked(int index) const { return colours_.at(size_t(index)).rgba() == current_.rgba(); }

void SwatchGrid::setCurrent(QColor current) {
  current_ = current;
  repaintAll();
}

void SwatchGrid::repaintAll() {
  update();
  if (outside_) outside_->refresh();
}

int SwatchGrid::heightForWidth(int width) const {
  const double cell = swatchCellSize(width);
  // Rounds up to whole rows: 20 colours make 3, and at a width of 275 the height is 90 + 10 = 100.
  // No colours give 0, not a negative gap.
  const int rows = (int(colours_.size()) + 7) / 8;
  return rows == 0 ? 0 : int(std::ceil(rows * cell + (rows - 1) * 5));
}

void SwatchGrid::resizeEvent(QResizeEvent*) {
  for (int i = 0; i < int(cells_.size()); ++i) cells_[i]->setGeometry(cellRect(i).toAlignedRect());
}

void SwatchGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintCells(p);
}

void SwatchGrid::paintCells(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  for (int i = 0; i < int(cells_.size()); ++i) {
    const QRectF face = cellRect(i);
    const double s = scales_[size_t(i)]->value().toDouble();
    p.save();
    // Moves the origin to the cell's centre and back, so the cell grows evenly on each side. A
    // marked 30 px cell at 1.08 reaches 1.2 + 3.78 = 4.98 px out, just inside the 5 px room.
    p.translate(face.center());
    p.scale(s, s);
    p.translate(-face.center());
    BoxDecoration d;
    d.fill = colours_[size_t(i)];
    d.radius = CornerRadii::all(themeScaledSize(7));
    d.border = Border::all(withAlpha(pal.ink, 0.1), 1);
    if (isMarked(i)) d.shadows = {Shadow{pal.accent, {0, 0}, 0, 3.5}, Shadow{pal.surface, {0, 0}, 0, 2}};
    paintBoxDecoration(p, face, d);
    p.restore();
  }
}

// The inverse of the thumb's position, 8 + value × (width - 16): at width 216, x 108 gives 100 /
// 200 = 0.5. The max keeps a track of 16 px or less from dividing by zero or a negative number.
double gradientTrackValueAt(double x, double width) { return std::clamp((x - 8) / std::max(width - 16, 1.0), 0.0, 1.0); }

void GradientTrackPainter::paint(QPainter& p, QSizeF size) const {
  const double w = size.width(), h = size.height();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(0, h / 2 - 5, w, 10);
  QLinearGradient g(track.topLeft(), track.topRight());
  // Spreads the colours evenly, three of them at 0, 0.5 and 1. A single one goes to 0, where the
  // division would be by zero.
  for (int i = 0; i < int(colours.size()); ++i) g.setColorAt(colours.size() > 1 ? double(i) / (colours.size() - 1) : 0, colours[i]);
  QPainterPath bar;
  bar.addRoundedRect(track, 5, 5);
  p.fillPath(bar, g);
  // The border is a hairline just inside the track's edge, in the theme's ink so that a dark track
  // still has an edge on a dark panel.
  QPainterPath edge;
  edge.addRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
  p.strokePath(edge, QPen(withAlpha(AppPalette::current().ink, 26 / 255.0), 0));
  const QPointF thumb(8 + value * (w - 16), h / 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x1C, 0x19, 0x17, 153), 1));
  // The dark ring spans radii 8.5 to 9.5 and the next one 6.5 to 8.5, so they meet without a gap;
  // the middle stays open and shows the track.
  p.drawEllipse(thumb, 9, 9);
  p.setPen(QPen(kMarkerRing, 2));
  p.drawEllipse(thumb, 7.5, 7.5);
  p.restore();
}

GradientSlider::GradientSlider(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setFixedHeight(28);
  setMinimumWidth(120);
}

void GradientSlider::setOptions(Options options) {
  options_ = std::move(options);
  update();
}

void GradientSlider::setValue(double value, const QString& valueText) {
  options_.value = value;
  options_.valueText = valueText;
  update();
}

// Leaves 14 + 10 px for the label and 10 + 34 for the value text: a width of 268 gives a track
// from 24 to 224. Below 68 the track is empty, not negative.
QRect GradientSlider::trackRect() const { return QRect(14 + 10, 0, std::max(0, width() - 14 - 10 - 10 - 34), 28); }

void GradientSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const TextStyle label = kitTextStyle(11, 600, pal.muted, QStringLiteral("GeistMono"));
  const QSizeF lt = measureText(options_.label, label);
  drawText(p, QPointF(0, (28 - lt.height()) / 2), options_.label, label);
  const QRect track = trackRect();
  p.save();
  p.translate(track.topLeft());
  GradientTrackPainter{std::clamp(options_.value, 0.0, 1.0), options_.colours}.paint(p, QSizeF(track.size()));
  p.restore();
  const TextStyle value = kitTextStyle(12, 400, pal.inkSoft, QStringLiteral("GeistMono"));
  const QSizeF vt = measureText(options_.valueText, value);
  drawText(p, QPointF(width() - vt.width(), (28 - vt.height()) / 2), options_.valueText, value);
}

void GradientSlider::report(double x) {
  const QRect track = trackRect();
  const double v = gradientTrackValueAt(x - track.left(), track.width());
  if (options_.onChange) options_.onChange(v);
}

void GradientSlider::mousePressEvent(QMouseEvent* event) {
  if (!trackRect().contains(event->position().toPoint()) || event->button() != Qt::LeftButton) return;
  dragging_ = true;
  report(event->position().x());
}

void GradientSlider::mouseMoveEvent(QMouseEvent* event) {
  // Once begun, a drag may leave the track; the clamp then holds the value at 0 or 1.
  if (dragging_) report(event->position().x());
}

void GradientSlider::mouseReleaseEvent(QMouseEvent*) {
  if (!dragging_) return;
  // Cleared before the callback, so onChangeEnd runs once per drag and finds the drag already
  // over.
  dragging_ = false;
  if (options_.onChangeEnd) options_.onChangeEnd();
}

}  // namespace quvrel
