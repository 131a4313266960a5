/*
 * Draws the rows, chips and tiles by which a user picks a section, a setting, a value or an effect
 * preset. Every constructor passes its label and action to PressableArea and fixes a size or a
 * minimum size whose sums repeat the offsets used in paintEvent(), so the two must change
 * together. Painting reads the palette and window style anew each time, builds a BoxDecoration for
 * the current state and, except in CheckRow, hands it to the widget's AnimatedBox before drawing
 * it. Setters change the stored state and ask for a repaint; they do not run the action.
 */
#include "kit/choice_rows.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "kit/decorative_painters.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_switch.h"

namespace quvrel {

// The parameters are moved into the members first, so the body must read label_ and not label.
// isCompact() tests subtitle_, which the initializer list has already filled.
SectionNavRow::SectionNavRow(QString icon, QString label, QString subtitle, bool selected, Action action, QWidget* parent)
    : PressableArea(parent), icon_(std::move(icon)), label_(std::move(label)), subtitle_(std::move(subtitle)), selected_(selected) {
  setLabel(label_);
  setTip(isCompact() ? label_ : QString());
  setAction(std::move(action));
  // The last 6 is the gap left under the row, which paintEvent() takes off again. A compact row is
  // 36 + 6 = 42 high and a full one 18 + 36 + 6 = 60, with a face of 54.
  setMinimumHeight(isCompact() ? 36 + 6 : 18 + 36 + 6);
  // The 18 px icon with 12 on either side gives 42, so the icon's left inset of 12 centres it in a
  // compact row.
  if (isCompact()) setFixedWidth(24 + 18);
}

void SectionNavRow::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

// Selection wins over hovering: a selected row looks the same under the pointer. A row in neither
// state returns a default decoration, with no fill or border set here.
BoxDecoration SectionNavRow::look() const {
  const AppPalette& p = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  BoxDecoration d;
  if (selected_) {
    d.fill = p.accentPale;
    if (isInk(k)) {
      d.radius = CornerRadii::all(themeCornerRadius());
      d.border = Border::all(p.ink, 2);
      // The shadow reaches 3 px right and down. paintEvent() narrows the box by 3 in the ink
      // styles to keep it inside the widget, and the 6 px gap below already has room for it.
      d.shadows = {Shadow{themeHardShadowColour(), {3, 3}, 0, 0}};
    } else if (k == WindowStyle::board) {
      // Only the left side gets a border here, which makes a bar at the row's edge and not a
      // frame.
      d.border.left = BorderSide{p.accentStrong, 2};
    } else if (isTone(k)) {
      d.radius = CornerRadii::all(10);
    } else {
      d.radius = CornerRadii::all(16);
      d.border = Border::all(p.ink, 2);
    }
  } else if (faceHovered()) {
    d.fill = p.hover;
    d.radius = CornerRadii::all(isTone(k) || isBalloon(k) ? 10 : themeCornerRadius());
  }
  return d;
}

void SectionNavRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const QRectF box = QRectF(rect()).adjusted(0, 0, isInk(currentWindowStyle()) ? -3 : 0, -6);
  // Only the box goes through box_. The icon and text colours below are taken straight from
  // selected_ and change at once.
  paintBoxDecoration(p, box, box_.follow(look()));
  paintIcon(p, QRectF(box.left() + 12, box.center().y() - 9, 18, 18), icon_, 18, selected_ ? pal.accentStrong : pal.muted);
  if (isCompact()) return;
  // In a row 200 wide without the ink inset, x is 12 + 18 + 12 = 42 and room is 200 - 12 - 42 =
  // 146. Both texts are cut to that room, so a long label cannot run past the right padding.
  const double x = box.left() + 12 + 18 + 12, room = box.right() - 12 - x;
  const TextStyle ls = kitTextStyle(13.5, selected_ ? 600 : 500, selected_ ? pal.ink : pal.inkSoft);
  const TextStyle ss = kitTextStyle(11, 400, pal.muted);
  const double lh = measureText(label_, ls).height(), sh = measureText(subtitle_, ss).height();
  // The label and subtitle are centred as one block, from their measured heights.
  const double top = box.center().y() - (lh + sh) / 2;
  drawText(p, QPointF(x, top), elidedLine(label_, ls, room), ls);
  drawText(p, QPointF(x, top + lh), elidedLine(subtitle_, ss, room), ss);
}

CheckRow::CheckRow(QString icon, QString label, QString description, bool checked, Action action, QWidget* parent)
    : PressableArea(parent), icon_(std::move(icon)), label_(std::move(label)), description_(std::move(description)) {
  setLabel(label_);
  setAction(std::move(action));
  // The switch is a child widget that draws itself. paintEvent() and resizeEvent() both
  // dereference switch_, so it has to be created here, in the constructor.
  switch_ = new ThemedSwitch(checked, this);
  // The 4 is the gap below the row: a face of 40 without a description or 54 with one. The same 4
  // is subtracted in resizeEvent() and paintEvent().
  setMinimumHeight((description_.isEmpty() ? 40 : 54) + 4);
}

void CheckRow::resizeEvent(QResizeEvent*) {
  // Leaving the 4 px gap out of the height centres the switch on the painted face and not on the
  // whole widget, in line with the icon and text.
  switch_->move(width() - 10 - switch_->width(), (height() - 4 - switch_->height()) / 2);
}

void CheckRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -4);
  if (faceHovered()) {
    BoxDecoration d;
    d.fill = pal.hover;
    d.radius = CornerRadii::all(themeCornerRadius());
    paintBoxDecoration(p, box, d);
  }
  paintIcon(p, QRectF(box.left() + 10, box.center().y() - 8.5, 17, 17), icon_, 17, pal.muted);
  // The room for text ends 12 before the switch, which itself stands 10 from the right edge. With
  // a switch 40 wide in a row of 300, x is 39 and room is 300 - 10 - 40 - 12 - 39 = 199.
  const double x = box.left() + 10 + 17 + 12, room = box.right() - 10 - switch_->width() - 12 - x;
  const TextStyle ls = kitTextStyle(13.5, 400, pal.ink);
  const TextStyle ds = kitTextStyle(11.5, 400, pal.muted);
  const double lh = measureText(label_, ls).height();
  // An empty description counts as no height, so the label alone is centred.
  const double dh = description_.isEmpty() ? 0 : measureText(description_, ds).height();
  const double top = box.center().y() - (lh + dh) / 2;
  drawText(p, QPointF(x, top), elidedLine(label_, ls, room), ls);
  if (!description_.isEmpty()) drawText(p, QPointF(x, top + lh), elidedLine(description_, ds, room), ds);
}

// Gives the colours and frame of a chip without touching any widget. In each style selected is
// tested before hovered, so hovering changes only a chip that is not selected.
ToggleChipLook toggleChipLook(bool selected, bool hovered) {
  const AppPalette& p = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  ToggleChipLook l;
  BoxDecoration& d = l.box;
  d.radius = CornerRadii::all(k == WindowStyle::board ? 3 : (k == WindowStyle::ink || k == WindowStyle::inkBoard) ? 2 : 99);
  l.label = selected ? p.ink : p.inkSoft;
  l.secondary = p.faint;
  if (isInk(k)) {
    d.fill = selected ? p.ink : hovered ? p.hover : p.surface;
    d.border = Border::all(p.ink, 1.5);
    if (selected) {
      // The selected fill is the ink colour itself, so both texts switch to the surface colour to
      // stay readable on it.
      l.label = p.surface;
      l.secondary = withAlpha(p.surface, 0.7);
    }
  } else if (k == WindowStyle::board) {
    d.fill = selected ? p.accentPale : hovered ? p.hover : p.surface;
    d.border = Border::all(selected ? p.accentStrong : p.lineStrong, 1);
  } else if (k == WindowStyle::balloon) {
    d.fill = selected ? p.accentPale : p.surface;
    // Hovering shows only in the border here and in the branch below; the fill depends on the
    // selection alone.
    d.border = Border::all(selected ? p.ink : hovered ? p.muted : p.lineStrong, 1.5);
  } else {
    d.fill = selected ? p.accentPale : p.surface;
    d.border = Border::all(selected ? p.accentStrong : hovered ? p.lineStrong : p.line, 1);
  }
  return l;
}

namespace {
// Measuring in fitToLabel() and drawing in paintEvent() both go through this style. If they used
// different faces, the label would no longer match the chip's fixed size.
TextStyle chipLabelStyle(const QColor& c) {
  return currentWindowStyle() == WindowStyle::board ? kitTextStyle(12.5, 400, c, QStringLiteral("GeistMono"))
                                                    : kitTextStyle(13, 400, c);
}
}  // namespace

ToggleChip::ToggleChip(QString label, QString secondary, bool selected, Action action, std::optional<double> minWidth,
                       QWidget* parent)
    : PressableArea(parent), label_(std::move(label)), secondary_(std::move(secondary)), selected_(selected), minWidth_(minWidth) {
  setLabel(label_);
  setAction(std::move(action));
  fitToLabel();
  // The label's face changes with the window style, and the chip's size with it.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { fitToLabel(); });
}

// Takes the size from the texts, so it must run again when the label's face changes. The colour
// passed to the styles is only a placeholder for measuring.
void ToggleChip::fitToLabel() {
  double w = measureText(label_, chipLabelStyle(Qt::black)).width();
  if (!secondary_.isEmpty()) w += measureText(QStringLiteral(" · ") + secondary_, kitTextStyle(12, 400, Qt::black)).width();
  // The 16 is vertical padding, and the extra 1 in the next line is the row into which a pressed
  // face sinks.
  const double h = std::ceil(measureText(label_, chipLabelStyle(Qt::black)).height()) + 16;
  // Padding of 28 leaves 14 on each side, and minWidth_ is a floor for the whole chip, padding
  // included. Texts 41.3 wide give 69.3, rounded up to 70; with a minimum of 80 the chip is 80
  // wide.
  setFixedSize(int(std::ceil(std::max(w + 28, minWidth_.value_or(0)))), int(h) + 1);
}

void ToggleChip::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void ToggleChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  const ToggleChipLook l = toggleChipLook(selected_, faceHovered());
  // The face is always one pixel shorter than the widget, so pressing moves it down by 1 without
  // cutting off its lower edge.
  const QRectF box = QRectF(0, facePressed() ? 1 : 0, width(), height() - 1);
  paintBoxDecoration(p, box, box_.follow(l.box));
  if (selected_ && isTone(k)) {
    p.save();
    // The dots are clipped to the chip's rounded outline, and the origin moves to the box because
    // the painter is given only a size. restore() drops both, which the text positions below rely
    // on.
    p.setClipPath(boxPath(box, l.box.radius));
    p.translate(box.topLeft());
    HalftonePainter{withAlpha(pal.accentStrong, 0.35), 4, 0.7, false}.paint(p, box.size());
    p.restore();
  }
  if (selected_ && k == WindowStyle::board) p.fillRect(QRectF(box.left(), box.bottom() - 2, box.width(), 2), pal.accentStrong);
  const TextStyle ls = chipLabelStyle(l.label);
  const TextStyle ss = kitTextStyle(12, 400, l.secondary);
  // The separator belongs to the second text and must be the same string that fitToLabel()
  // measures. Without a secondary text no separator is drawn.
  const QString second = secondary_.isEmpty() ? QString() : QStringLiteral(" · ") + secondary_;
  const QSizeF lt = measureText(label_, ls), st = measureText(second, ss);
  // Both texts are centred as one line, then each is centred vertically by its own height, since
  // their sizes differ.
  const double x = box.center().x() - (lt.width() + st.width()) / 2;
  drawText(p, QPointF(x, box.center().y() - lt.height() / 2), label_, ls);
  if (!second.isEmpty()) drawText(p, QPointF(x + lt.width(), box.center().y() - st.height() / 2), second, ss);
}

EffectPresetTile::EffectPresetTile(PresetPainter painter, QString label, bool selected, Action action, QWidget* parent)
    : PressableArea(parent), painter_(std::move(painter)), label_(std::move(label)), selected_(selected) {
  setLabel(label_);
  setTip(label_);
  setAction(std::move(action));
  // Picture 66, gap 4 and caption 16, so 86 at least. The width can grow with the layout, and the
  // picture follows it while staying 66 high.
  setMinimumSize(80, 66 + 4 + 16);
}

// The painter is not replaced here, so a tile keeps the picture it was built with. The accessible
// label and the tip are renewed only when the text differs.
void EffectPresetTile::setTile(const QString& label, bool selected) {
  if (label == label_ && selected == selected_) return;
  if (label != label_) {
    label_ = label;
    setLabel(label_);
    setTip(label_);
  }
  selected_ = selected;
  update();
}

void EffectPresetTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const QRectF picture(0, 0, width(), 66);
  BoxDecoration d;
  d.fill = QColor(Qt::white);  // ink lines on paper, in every palette
  d.radius = CornerRadii::all(themeScaledSize(9));
  d.border = Border::all(selected_ ? pal.accentStrong : faceHovered() ? pal.lineStrong : pal.line, selected_ ? 2 : 1);
  paintBoxDecoration(p, picture, box_.follow(d));
  // Calling an empty std::function would throw, so a tile without a painter shows just its white
  // box. The picture starts at the widget's origin, so unlike the chip's halftone it needs no
  // translation.
  if (painter_) {
    p.save();
    p.setClipPath(boxPath(picture.adjusted(1, 1, -1, -1), d.radius));
    painter_(p, picture.size());
    p.restore();
  }
  const TextStyle ls = kitTextStyle(11, selected_ ? 600 : 500, selected_ ? themeAccentColour() : pal.inkSoft);
  // The caption is cut before it is measured, so the centring below uses the width really drawn.
  const QString shown = elidedLine(label_, ls, width());
  const QSizeF t = measureText(shown, ls);
  drawText(p, QPointF((width() - t.width()) / 2, 66 + 4), shown, ls);
}

}  // namespace quvrel
