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

TextStyle labelStyle(const QColor& colour) { return kitTextStyle(11, 400, colour, QStringLiteral("Geist"), 1.2); }

}  // namespace

TextStyle panelTitleStyle() {
  const WindowStyle kind = currentWindowStyle();
  const bool board = kind == WindowStyle::board || kind == WindowStyle::inkBoard;
  return kitTextStyle(17, 500, AppPalette::current().ink, board ? QStringLiteral("Geist") : QStringLiteral("Newsreader"),
                      1.25);
}

TextStyle panelNoteStyle() { return kitTextStyle(12.5, 400, AppPalette::current().muted, QStringLiteral("Geist"), 1.45); }

BoxDecoration OptionTileFace::stateFrame() const {
  const AppPalette& p = AppPalette::current();
  BoxDecoration d;
  d.radius = CornerRadii::all(themeScaledSize(10));
  d.fill = on ? p.accentPale : hovered && enabled ? p.hover : withAlpha(p.hover, 0);
  return d;
}

QColor OptionTileFace::contentColour() const {
  const AppPalette& p = AppPalette::current();
  // The accent darkened: the plain accent is too pale to read on the on tint in some styles.
  return danger ? p.danger : on ? mixTowardBlack(p.accentStrong, 0.35) : p.ink;
}

double OptionTileFace::heightFor(const QString& label, double width) {
  const TextStyle style = labelStyle(AppPalette::current().ink);
  const QString shown = clampToLines(label, style, std::max(1.0, width - 2 * kMarginX), int(kMaxLines));
  const double text = measureText(shown, style, std::max(1.0, width - 2 * kMarginX)).height();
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
  const TextStyle style = labelStyle(colour);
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
