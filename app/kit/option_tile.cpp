#include "kit/option_tile.h"

#include <QPainter>

#include <cmath>

#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

constexpr double kIcon = 20, kGap = 4, kMarginX = 2, kMarginY = 6, kMaxLines = 3;

// An on tile's label is heavier, so that it reads on its tint. A word longer than the tile is
// wide makes the label smaller rather than break in the middle of the word.
TextStyle labelStyle(const QString& label, double width, const QColor& colour, bool on = false) {
  TextStyle style = kitTextStyle(11, on ? 600 : 400, colour, QStringLiteral("Geist"), 1.2);
  double longest = 0;
  for (const QString& word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    longest = std::max(longest, measureText(word, style).width());
  // A little under the width: a line's layout takes a hair more than the word's measure.
  if (longest > width * 0.94) style.size = std::max(8.0, std::floor(style.size * width * 0.94 / longest * 4) / 4);
  return style;
}

}  // namespace

BoxDecoration OptionTileFace::stateFrame() const {
  const AppPalette& p = AppPalette::current();
  BoxDecoration d;
  d.radius = CornerRadii::all(themeScaledSize(10));
  d.fill = on ? p.accentPale : hovered && enabled ? p.hover : withAlpha(p.hover, 0);
  return d;
}

QColor OptionTileFace::contentColour() const {
  const AppPalette& p = AppPalette::current();
  // The accent made to stand off the on tint: the plain one is too close to it in some styles.
  const QColor accent = currentAppearance().dark ? p.accent.lighter(125) : mixTowardBlack(p.accentStrong, 0.45);
  return danger ? p.danger : on ? accent : p.ink;
}

double OptionTileFace::heightFor(const QString& label, double width) {
  const double room = std::max(1.0, width - 2 * kMarginX);
  const TextStyle style = labelStyle(label, room, AppPalette::current().ink, true);
  const QString shown = clampToLines(label, style, room, int(kMaxLines));
  const double text = measureText(shown, style, room).height();
  return std::ceil(kMarginY + kIcon + kGap + text + kMarginY);
}

void OptionTileFace::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (!enabled) p.setOpacity(0.4);
  const QRectF box(QPointF(0, 0), size);
  paintBoxDecoration(p, box, frame.value_or(stateFrame()));
  const QColor colour = contentColour();
  paintIcon(p, QRectF(box.center().x() - kIcon / 2, kMarginY, kIcon, kIcon), icon, kIcon, colour);
  const double width = std::max(1.0, size.width() - 2 * kMarginX);
  const TextStyle style = labelStyle(label, width, colour, on);
  drawText(p, QPointF(kMarginX, kMarginY + kIcon + kGap), clampToLines(label, style, width, int(kMaxLines)), style,
           width, Qt::AlignHCenter);
  p.restore();
}

OptionTile::OptionTile(OptionTileFace face, Action action, QWidget* parent) : FaceTile(Action(), parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setContent(std::move(face), std::move(action));
}

void OptionTile::setContent(OptionTileFace face, Action action) {
  face.enabled = bool(action);
  setAction(std::move(action));
  if (!(face == this->face())) setFace(std::move(face));
}

void OptionTile::setTip(const QString& text) {
  if (tip()->config().message != text) PressableArea::setTip(text);
}

int OptionTile::heightForWidth(int width) const { return int(OptionTileFace::heightFor(face().label, width)); }

QSize OptionTile::sizeHint() const { return {72, heightForWidth(72)}; }

}  // namespace quvrel
