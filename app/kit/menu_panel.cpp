#include "kit/menu_panel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "kit/card_surface.h"
#include "kit/decorative_painters.h"
#include "kit/outset_shadow.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

MenuPanel::MenuPanel(std::vector<MenuItem> items, double tail, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), tail_(tail) {
  setMouseTracking(true);
  setFixedSize(int(kMenuWidth) + 2 * kMargin, int(std::ceil(menuHeight(items_))) + 2 * kMargin);
  // Soft shadows reach past the panel's margin: the parent paints them.
  new OutsetShadow(this, shadowExtent(raisedShadows()), [this](QPainter& p) {
    if (isInk(currentWindowStyle())) return;
    const QPainterPath path = outline();
    for (const Shadow& s : raisedShadows()) paintShadow(p, path, s);
  });
}

QPainterPath MenuPanel::outline() const {
  const WindowStyle k = currentWindowStyle();
  const QRectF box(boxOrigin(), QSizeF(kMenuWidth, menuHeight(items_)));
  QPainterPath path;
  const double radius = std::min(isBalloon(k) ? 18.0 : isTone(k) ? 12.0 : 3.0, box.height() / 2);
  path.addRoundedRect(box, radius, radius);
  if (isBalloon(k) && tail_ >= 0 && tail_ <= kMenuWidth)
    path = path.united(cardTailPath(box, CardTail{TooltipSide::below, QPointF(box.left() + tail_, 2)})).simplified();
  return path;
}

void MenuPanel::setHighlighted(std::optional<int> index) {
  if (highlighted_ == index) return;
  highlighted_ = index;
  update();
}

std::optional<int> MenuPanel::rowAt(QPointF pos) const {
  const QPointF local = pos - boxOrigin();
  if (local.x() < 0 || local.x() >= kMenuWidth) return std::nullopt;
  return menuRowAt(items_, local.y());
}

void MenuPanel::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<int> row = rowAt(event->position());
  if (row != hovered_) {
    hovered_ = row;
    update();
    if (row && onHover) onHover(*row);
  }
}

void MenuPanel::leaveEvent(QEvent*) {
  hovered_.reset();
  update();
}

void MenuPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void MenuPanel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const std::optional<int> row = rowAt(event->position());
  if (row && items_[*row].isEnabled() && onChoose) onChoose(*row);
}

void MenuPanel::paintRow(QPainter& p, const MenuItem& item, const QRectF& row, bool lit) const {
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  const bool danger = item.danger || (item.dangerOnHover && lit);
  QColor text = danger ? pal.danger : pal.ink;
  if (lit) {
    const QColor accent = danger ? pal.danger : pal.accent;
    if (k == WindowStyle::ink || k == WindowStyle::inkBoard) {
      p.fillRect(row, danger ? pal.danger : pal.ink);
      text = pal.surface;
    } else {
      BoxDecoration d;
      d.fill = danger ? withAlpha(pal.danger, 0.12) : pal.hover;
      if (k == WindowStyle::board)
        d.border.left = BorderSide{pal.accent, 2};
      else
        d.radius = CornerRadii::all(isTone(k) ? 8 : 12);
      paintBoxDecoration(p, row, d);
    }
    if (!isTone(k)) {
      p.save();
      p.setClipRect(row);
      p.translate(row.topLeft());
      HalftonePainter{withAlpha(accent, 0.3), 5, 0.8, true}.paint(p, row.size());
      p.restore();
    }
  }
  double x = row.left() + 10;
  const QRectF slot(x, row.top() + 8, 16, 16);
  if (item.checked) {
    if (*item.checked) paintIcon(p, slot, QStringLiteral("valider"), 15, text);
  } else if (!item.icon.isEmpty()) {
    paintIcon(p, slot, item.icon, 16, text);
  }
  x += 16 + 10;
  double right = row.right() - 10;
  if (!item.submenu.empty()) {
    paintIcon(p, QRectF(right - 13, row.top() + 9.5, 13, 13), QStringLiteral("suivant"), 13, text);
    right -= 13 + 8;
  }
  if (!item.shortcut.isEmpty()) {
    TextStyleOptions so;
    so.family = QStringLiteral("GeistMono");
    so.size = 11;
    so.colour = lit ? text : pal.muted;
    const TextStyle ss = appTextStyle(so);
    const QSizeF t = measureText(item.shortcut, ss);
    drawText(p, QPointF(right - t.width(), row.center().y() - t.height() / 2), item.shortcut, ss);
    right -= t.width() + 12;
  }
  TextStyleOptions lo;
  lo.size = 13;
  lo.colour = text;
  const TextStyle ls = appTextStyle(lo);
  const QString shown = QFontMetricsF(ls.font()).elidedText(item.label, Qt::ElideRight, std::max(0.0, right - x));
  const QSizeF t = measureText(shown, ls);
  drawText(p, QPointF(x, row.center().y() - t.height() / 2), shown, ls);
}

void MenuPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  const QRectF box(boxOrigin(), QSizeF(kMenuWidth, menuHeight(items_)));
  const QPainterPath outline = this->outline();
  if (isInk(k)) p.fillPath(outline.translated(4, 4), themeHardShadowColour());
  p.fillPath(outline, pal.surface);
  const double border = k == WindowStyle::inkBalloon || isInk(k) ? 2.5 : k == WindowStyle::balloon ? 2 : 1;
  QPen pen(isInk(k) || k == WindowStyle::balloon ? pal.ink : pal.lineStrong, border);
  pen.setJoinStyle(Qt::RoundJoin);
  p.strokePath(outline, pen);
  if (isBoard(k)) {
    p.save();
    p.translate(box.topLeft());
    CropMarksPainter{4, 8, pal.muted}.paint(p, box.size());
    p.restore();
  }

  double y = box.top() + kMenuPadding;
  for (int i = 0; i < int(items_.size()); ++i) {
    const MenuItem& item = items_[i];
    if (item.separator) {
      p.fillRect(QRectF(box.left() + kMenuPadding + 4, y + 5, kMenuWidth - 2 * kMenuPadding - 8, 1),
                 isInk(k) ? withAlpha(pal.ink, 0.35) : pal.line);
      y += kMenuSeparatorHeight;
      continue;
    }
    const QRectF row(box.left() + kMenuPadding, y, kMenuWidth - 2 * kMenuPadding, kMenuRowHeight);
    const bool lit = item.isEnabled() && (hovered_ == i || highlighted_ == i);
    p.save();
    if (!item.isEnabled()) p.setOpacity(0.4);
    paintRow(p, item, row, lit);
    p.restore();
    y += kMenuRowHeight;
  }
}

}  // namespace quvrel
