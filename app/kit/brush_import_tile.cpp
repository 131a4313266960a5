/*
 * Draws a fixed-size dashed tile whose colours depend on the hover state and the current theme.
 * brushImportTileLook is worked out afresh for each paint, so the outline, icon and label switch
 * at once. The icon box's fill takes a slower path: a hover change gives the tween a new target,
 * the tween requests repaints, and paintEvent reads the eased value instead of the look's own.
 */
#include "kit/brush_import_tile.h"

#include <QPainter>
#include <QPainterPath>

#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/decorative_painters.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_style.h"
#include "kit/theme.h"

namespace quvrel {

namespace {
constexpr double kIconBox = 26, kIcon = 16, kGap = 10;
}

BrushImportTileLook brushImportTileLook(bool hovered) {
  const AppPalette& pal = AppPalette::current();
  const WindowStyle style = currentWindowStyle();
  const bool inkKinds = style == WindowStyle::ink || style == WindowStyle::inkBoard || style == WindowStyle::inkBalloon;
  const bool round = style == WindowStyle::tone || style == WindowStyle::balloon;
  BrushImportTileLook look;
  look.outline = hovered ? pal.accent : (inkKinds ? pal.muted : pal.lineStrong);
  if (hovered) look.fill = pal.accentPale;
  look.outlineRadius = themeScaledSize(12);
  look.iconBox = hovered ? pal.accent : pal.sunken;
  // 99 means fully round: paintEvent caps the radius at half the icon box, 26 / 2 = 13, which
  // makes it a circle.
  look.iconBoxRadius = round ? 99 : themeScaledSize(7);
  look.icon = hovered ? pal.surface : pal.inkSoft;
  look.label = hovered ? themeAccentColour() : pal.inkSoft;
  return look;
}

BrushImportTile::BrushImportTile(QString label, QString tip, Action onTap, QWidget* parent)
    : HoverArea(parent), label_(std::move(label)), iconFill_(120, brushImportTileLook(false).iconBox, [this] { update(); }, this) {
  setObjectName(QStringLiteral("brush-import-tile"));
  // The parameter has been moved from by now, so the body reads the member.
  setLabel(label_);
  setTip(HoverTipConfig{label_, {}, std::move(tip)});
  setAction(std::move(onTap));
  setFixedSize(kWidth, kHeight);
  connect(this, &PressableArea::faceChanged, this,
          [this](bool hovered, bool) { iconFill_.setTarget(brushImportTileLook(hovered).iconBox); });
}

QColor BrushImportTile::iconBoxFill() const { return iconFill_.value().value<QColor>(); }

void BrushImportTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const BrushImportTileLook look = brushImportTileLook(faceHovered());
  const QSizeF box(kWidth, kHeight);
  DashedTilePainter{look.outline, look.fill, look.outlineRadius}.paint(p, box);

  const TextStyle style = appTextStyle({.weight = 600, .size = 13, .colour = look.label});
  // The label gets 182 − 26 − 10 − 16 = 130 pixels, which leaves 8 on each side of the centred
  // row.
  const QString shown = elidedLine(label_, style, box.width() - kIconBox - kGap - 16);
  const QSizeF text = measureText(shown, style);
  // An empty label takes no gap either, so the icon box alone is centred, at left = (182 − 26) / 2
  // = 78.
  const double rowWidth = kIconBox + (shown.isEmpty() ? 0 : kGap + text.width());
  const double left = (box.width() - rowWidth) / 2;
  const QRectF iconBox(left, (box.height() - kIconBox) / 2, kIconBox, kIconBox);
  const double radius = std::min(look.iconBoxRadius, kIconBox / 2);
  QPainterPath boxPath;
  boxPath.addRoundedRect(iconBox, radius, radius);
  p.fillPath(boxPath, iconBoxFill());
  paintIcon(p, QRectF(iconBox.center().x() - kIcon / 2, iconBox.center().y() - kIcon / 2, kIcon, kIcon),
            QStringLiteral("plus"), kIcon, look.icon);
  if (!shown.isEmpty()) drawText(p, QPointF(iconBox.right() + kGap, (box.height() - text.height()) / 2), shown, style);
}

}  // namespace quvrel
