/*
 * Measures and paints a tip made of a message, an optional shortcut shown as key caps and an
 * optional detail line. layoutTipBubble does all the placing, and paintTipBubbleContent runs it
 * again with the same inputs instead of receiving a stored layout. Text styles and cap sizes
 * therefore come from shared functions, so that what was measured is what gets drawn.
 * TipBubblePainter puts the themed surface underneath first.
 */
#include "kit/tip_bubble.h"

#include <QPainter>

#include <algorithm>

#include "kit/appearance.h"
#include "kit/box_decoration.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_surface_painter.h"

namespace quvrel {

namespace {

constexpr double kCapPadX = 5, kCapPadY = 1, kCapMinWidth = 18, kPlusGap = 2;

TextStyle plusStyle() {
  TextStyleOptions o;
  o.size = 10;
  o.colour = AppPalette::current().muted;
  return appTextStyle(o);
}

double capRadius(WindowStyle k) { return isBalloon(k) ? 6 : isTone(k) ? 5 : 2.5; }

}  // namespace

// A plus sign is both separator and possible key, so the final key is taken off before splitting:
// "Ctrl++" is cut to "Ctrl" and yields Ctrl and +. A lone "+" returns early because splitting it
// would leave only empty parts, which are removed below, as is the one after a trailing plus in
// "Ctrl+".
QStringList splitShortcutKeys(const QString& shortcut) {
  if (shortcut.isEmpty()) return {};
  QString s = shortcut;
  bool plusKey = false;
  if (s.endsWith(QStringLiteral("++"))) {
    plusKey = true;
    s.chop(2);
  } else if (s == QStringLiteral("+")) {
    return {QStringLiteral("+")};
  }
  QStringList keys = s.isEmpty() ? QStringList{} : s.split(QLatin1Char('+'));
  keys.removeAll(QString());
  if (plusKey) keys << QStringLiteral("+");
  return keys;
}

QMarginsF tipBubblePadding(WindowStyle kind) {
  if (isBoard(kind)) return {23, 19, 23, 22};
  if (isBalloon(kind)) return {27, 21, 27, 22};
  return {24, 20, 24, 21};
}

TextStyle tipMessageStyle(WindowStyle kind) {
  TextStyleOptions o;
  o.size = 12.5;
  o.lineHeight = 1.3;
  o.weight = isInk(kind) ? 600 : 500;
  return appTextStyle(o);
}

TextStyle tipDetailStyle() {
  TextStyleOptions o;
  o.size = 11.5;
  o.lineHeight = 1.35;
  o.colour = AppPalette::current().muted;
  return appTextStyle(o);
}

TextStyle tipKeyCapStyle() {
  TextStyleOptions o;
  o.family = QStringLiteral("GeistMono");
  o.size = 10.5;
  o.weight = 600;
  o.colour = AppPalette::current().inkSoft;
  return appTextStyle(o);
}

// Works from the outside in: the padding and the width cap fix the room for content, the key caps
// take their share of the first row, and the message wraps in the rest. The detail gets its own
// row at the full room.
TipBubbleLayout layoutTipBubble(const TipBubbleContent& c, WindowStyle kind, double maxWidth) {
  TipBubbleLayout out;
  const QMarginsF pad = tipBubblePadding(kind);
  const double hpad = pad.left() + pad.right();
  // Content is never given more than 280, and a maxWidth of 0 or less means just that limit. In a
  // board kind the padding is 23 + 23 = 46, so the cap is 326, while a maxWidth of 200 leaves a
  // room of 154.
  const double widthCap = std::min(maxWidth > 0 ? maxWidth : hpad + 280, hpad + 280);
  const double room = std::max(1.0, widthCap - hpad);

  out.keys = splitShortcutKeys(c.shortcut);
  // Key caps and the plus signs between them, measured first: the message takes what is left.
  std::vector<QSizeF> capSizes;
  double capsWidth = 0, capsHeight = 0;
  const QSizeF plus = measureText(QStringLiteral("+"), plusStyle());
  for (int i = 0; i < out.keys.size(); ++i) {
    const QSizeF cap = KeyCapPainter::sizeFor(out.keys[i]);
    capSizes.push_back(cap);
    // Every cap after the first also pays for a plus sign with a gap on both sides: caps of 30 and
    // 18 with a plus 6 wide need 30 + 6 + 4 + 18 = 58.
    capsWidth += cap.width() + (i > 0 ? plus.width() + 2 * kPlusGap : 0);
    capsHeight = std::max(capsHeight, cap.height());
  }
  // The 10 is the space between message and first cap, the same 10 that x starts with below; the
  // two must change together.
  const double capsRoom = out.keys.isEmpty() ? 0 : capsWidth + 10;
  // With caps of 58 and a room of 280 the message wraps at 212; the floor of 1 keeps the wrap
  // width positive when the caps use up the room.
  out.messageWrap = std::max(1.0, room - capsRoom);
  out.detailWrap = room;
  const QSizeF message = measureText(c.message, tipMessageStyle(kind), out.messageWrap);
  // The taller of message and caps sets the row, and message, caps and plus signs are each centred
  // in it.
  const double rowHeight = std::max(message.height(), capsHeight);
  double contentWidth = message.width() + capsRoom;
  out.message = QRectF(pad.left(), pad.top() + (rowHeight - message.height()) / 2, message.width(), message.height());
  double x = pad.left() + message.width() + 10;
  for (int i = 0; i < out.keys.size(); ++i) {
    if (i > 0) {
      out.plusSigns.emplace_back(x + kPlusGap, pad.top() + (rowHeight - plus.height()) / 2, plus.width(), plus.height());
      // This step must match the sum in capsWidth, or the caps would run past the width reserved
      // for them.
      x += plus.width() + 2 * kPlusGap;
    }
    out.keyCaps.emplace_back(x, pad.top() + (rowHeight - capSizes[i].height()) / 2, capSizes[i].width(),
                             capSizes[i].height());
    x += capSizes[i].width();
  }
  double y = pad.top() + rowHeight;
  if (!c.detail.isEmpty()) {
    const QSizeF detail = measureText(c.detail, tipDetailStyle(), room);
    out.detail = QRectF(pad.left(), y + 3, detail.width(), detail.height());
    y += 3 + detail.height();
    contentWidth = std::max(contentWidth, detail.width());
  }
  // Rounding up keeps fractional text sizes from losing their last pixel. The width is held to the
  // room even if the row came out wider.
  out.size = QSizeF(std::ceil(std::min(contentWidth, room) + hpad), std::ceil(y + pad.bottom()));
  return out;
}

// The extra 1 in height makes space for the heavier bottom edge that paint draws.
QSizeF KeyCapPainter::sizeFor(const QString& key) {
  const QSizeF t = measureText(key, tipKeyCapStyle());
  return {std::max(kCapMinWidth, t.width() + 2 * kCapPadX), t.height() + 2 * kCapPadY + 1};
}

void KeyCapPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  const bool ink = isInk(kind);
  BoxDecoration d;
  d.fill = ink ? pal.surface : pal.sunken;
  const QColor edge = ink ? pal.ink : pal.lineStrong;
  const double w = ink ? 1.2 : 1, bottom = ink ? 2.4 : 2;
  d.border = Border{{edge, w}, {edge, w}, {edge, bottom}, {edge, w}};
  d.radius = CornerRadii::all(capRadius(kind));
  const QRectF cap(QPointF(0, 0), size);
  paintBoxDecoration(p, cap, d);
  const QSizeF t = measureText(key, tipKeyCapStyle());
  // The text sits at the top padding instead of the vertical centre, which leaves the spare height
  // to the bottom edge.
  drawText(p, QPointF(cap.center().x() - t.width() / 2, cap.top() + kCapPadY), key, tipKeyCapStyle());
}

// maxWidth has to be the value the bubble was sized with; another one could wrap the texts
// differently and move the caps away from the measured places.
void paintTipBubbleContent(QPainter& p, const TipBubbleContent& content, WindowStyle kind, double maxWidth) {
  const TipBubbleLayout l = layoutTipBubble(content, kind, maxWidth);
  drawText(p, l.message.topLeft(), content.message, tipMessageStyle(kind), l.messageWrap);
  for (size_t i = 0; i < l.keyCaps.size(); ++i) {
    p.save();
    p.translate(l.keyCaps[i].topLeft());
    KeyCapPainter{l.keys[int(i)], kind}.paint(p, l.keyCaps[i].size());
    p.restore();
  }
  for (const QRectF& r : l.plusSigns) drawText(p, r.topLeft(), QStringLiteral("+"), plusStyle());
  if (!content.detail.isEmpty()) drawText(p, l.detail.topLeft(), content.detail, tipDetailStyle(), l.detailWrap);
}

void TipBubblePainter::paint(QPainter& p, QSizeF size) const {
  // The given size shapes only the surface; the content is laid out from maxWidth, so the size
  // should be the one layoutTipBubble returned for the same content and kind.
  ThemedSurfacePainter{kind, CardTail{side, anchor}}.paint(p, size);
  paintTipBubbleContent(p, content, kind, maxWidth);
}

}  // namespace quvrel
