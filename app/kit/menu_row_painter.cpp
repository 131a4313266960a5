/*
 * Turns a menu item into a flat description of its row and draws it. The factory settles which
 * flags win, so that paint only has to pick colours and place the parts. Space is used up from
 * both ends, and the label gets what is left between them.
 */
#include "kit/menu_row_painter.h"

#include <QPainter>

#include "kit/box_decoration.h"
#include "kit/decorative_painters.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

std::optional<MenuRowLead> menuRowLead(const MenuItem& item) {
  // Any value in checked takes over the slot, so an unticked item hides its icon.
  if (item.checked) return *item.checked ? std::optional(MenuRowLead{QStringLiteral("valider"), 15}) : std::nullopt;
  if (item.icon.isEmpty()) return std::nullopt;
  return MenuRowLead{item.icon, 16};
}

MenuRowPainter MenuRowPainter::of(const MenuItem& item, bool highlighted) {
  MenuRowPainter r;
  r.label = item.label;
  r.shortcut = item.shortcut;
  r.lead = menuRowLead(item);
  r.submenu = !item.submenu.empty();
  r.enabled = item.isEnabled();
  // The order matters: a disabled row cannot be lit, dangerOnHover depends on the row being lit,
  // and danger then rules out emphasis.
  r.highlighted = highlighted && r.enabled;
  r.danger = item.danger || (item.dangerOnHover && r.highlighted);
  r.emphasis = item.emphasis && !r.danger;
  r.kind = currentWindowStyle();
  return r;
}

void MenuRowPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  const QRectF row(QPointF(0, 0), size);
  const bool lit = highlighted && enabled;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Multiplies rather than sets, so an opacity already on the painter is kept.
  if (!enabled) p.setOpacity(p.opacity() * 0.4);
  QColor text = danger ? pal.danger : pal.ink;
  if (lit) {
    const QColor accent = danger ? pal.danger : pal.accent;
    if (kind == WindowStyle::ink || kind == WindowStyle::inkBoard) {
      p.fillRect(row, danger ? pal.danger : emphasis ? pal.accentStrong : pal.ink);
      text = emphasis ? pal.onAccent : pal.surface;
    } else {
      BoxDecoration d;
      d.fill = danger ? withAlpha(pal.danger, 0.12) : emphasis ? withAlpha(pal.accent, 0.28) : pal.hover;
      if (kind == WindowStyle::board)
        d.border.left = BorderSide{danger ? pal.danger : pal.accent, 2};
      else
        d.radius = CornerRadii::all(isTone(kind) ? 8 : 12);
      paintBoxDecoration(p, row, d);
    }
    if (!isTone(kind)) {
      p.save();
      // Keeps the halftone dots from spilling over into the neighbouring rows.
      p.setClipRect(row);
      HalftonePainter{withAlpha(accent, 0.3), 5, 0.8, true}.paint(p, size);
      p.restore();
    }
  }
  double x = 10;
  if (lead) paintIcon(p, QRectF(x, (size.height() - 16) / 2, 16, 16), lead->icon, lead->size, text);
  // The slot's width is taken even when it is empty, so labels line up across rows at x = 36.
  x += 16 + 10;
  double right = size.width() - 10;
  if (submenu) {
    paintIcon(p, QRectF(right - 13, (size.height() - 13) / 2, 13, 13), QStringLiteral("suivant"), 13, text);
    right -= 13 + 8;
  }
  if (!shortcut.isEmpty()) {
    const TextStyle ss = kitTextStyle(11, 400, lit ? text : pal.muted, QStringLiteral("GeistMono"));
    const QSizeF t = measureText(shortcut, ss);
    drawText(p, QPointF(right - t.width(), (size.height() - t.height()) / 2), shortcut, ss);
    right -= t.width() + 12;
  }
  const TextStyle ls = kitTextStyle(13, 400, text);
  // The label gets the room left by arrow and shortcut. In a row 252 wide it has 242 - 36 = 206,
  // or 185 beside an arrow.
  const QString shown = elidedLine(singleLine(label), ls, right - x);
  drawText(p, QPointF(x, (size.height() - measureText(shown, ls).height()) / 2), shown, ls);
  p.restore();
}

}  // namespace quvrel
