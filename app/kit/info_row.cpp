/*
 * Paints an icon beside a wrapped title and explanation, and reports the height they need at a
 * given width. heightForWidth and paintEvent measure with the same styles, text width and gap of
 * 3; if one changes alone, the explanation can be cut off.
 */
#include "kit/info_row.h"

#include <QPainter>

#include <cmath>

#include "kit/appearance.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"

namespace quvrel {

namespace {

TextStyle titleStyle() { return kitTextStyle(14, 600, AppPalette::current().ink); }
TextStyle explanationStyle() { return kitTextStyle(13, 400, AppPalette::current().muted, QStringLiteral("Geist"), 1.5); }

}  // namespace

InfoRow::InfoRow(QString icon, QString title, QString explanation, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), title_(std::move(title)), explanation_(std::move(explanation)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int InfoRow::heightForWidth(int width) const {
  // A row narrower than the text's start still measures with a positive width.
  const double room = std::max(1.0, width - kTextLeft);
  const double text = measureText(title_, titleStyle(), room).height() + 3 + measureText(explanation_, explanationStyle(), room).height();
  // The icon is painted 1 down, so the row is at least 19 high; texts of 18 and 39 give 18 + 3 +
  // 39 = 60.
  return int(std::ceil(std::max(text, kIconSize + 1)));
}

void InfoRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintIcon(p, QRectF(0, 1, kIconSize, kIconSize), icon_, kIconSize, AppPalette::current().accentStrong);
  const double room = std::max(1.0, width() - kTextLeft);
  const TextStyle ts = titleStyle();
  drawText(p, QPointF(kTextLeft, 0), title_, ts, room);
  drawText(p, QPointF(kTextLeft, measureText(title_, ts, room).height() + 3), explanation_, explanationStyle(), room);
}

}  // namespace quvrel
