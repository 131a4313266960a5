/*
 * Paints a clickable tile in the proportions of a page, with a plus and a label inside a dashed
 * outline. The constructor works out the size once and fixes the widget to it, while each paint
 * reads the palette and the hover state anew, so a change of either needs only a repaint.
 */
#include "kit/add_page_tile.h"

#include <QPainter>

#include <cmath>

#include "kit/decorative_painters.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

double pageTileWidth(QSizeF pageSize, double height) {
  // The negated comparisons catch NaN as well as zero and negative sides; the tile is then square.
  if (!(pageSize.height() > 0) || !(pageSize.width() > 0)) return height;
  return height * pageSize.width() / pageSize.height();
}

AddPageTile::AddPageTile(QSizeF pageSize, QString label, Action action, QWidget* parent)
    : PressableArea(parent), tileSize_(pageTileWidth(pageSize, kHeight), kHeight), label_(std::move(label)) {
  setLabel(label_);
  setAction(std::move(action));
  setFixedSize(sizeHint());
}

// Rounded up so that a fractional width is not cut: 210 × 297 gives 162.6, so 163.
QSize AddPageTile::sizeHint() const { return {int(std::ceil(tileSize_.width())), int(std::ceil(tileSize_.height()))}; }

void AddPageTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const bool hovered = faceHovered();
  const QSizeF box(tileSize_);
  DashedTilePainter{hovered ? pal.accentStrong : pal.lineStrong,
                    hovered ? std::optional<QColor>(withAlpha(pal.accentPale, 0.5)) : std::nullopt, themeScaledSize(10)}
      .paint(p, box);
  const TextStyle ls = kitTextStyle(12.5, 400, hovered ? pal.ink : pal.muted);
  const QString shown = elidedLine(label_, ls, box.width() - 16);
  const QSizeF t = measureText(shown, ls);
  // Icon, gap and label are centred as one block: a label 16 high starts the icon at (230 − 50) /
  // 2 = 90.
  const double top = (box.height() - (26 + 8 + t.height())) / 2;
  paintIcon(p, QRectF((box.width() - 26) / 2, top, 26, 26), QStringLiteral("plus"), 26, hovered ? pal.accentStrong : pal.muted);
  drawText(p, QPointF((box.width() - t.width()) / 2, top + 26 + 8), shown, ls);
}

}  // namespace quvrel
