/*
 * Draws and runs the rows of the layer list: a layer's row, the mask thumbnail inside it and the
 * header above a group. An entry is boiled down to a LayerRowFace, which paints the plain parts,
 * while the eye, flag icons, mask and handle are child widgets; layerRowGeometry gives both their
 * boxes, so the two stay in step. LayerRow::setEntry brings in new state and lays out again when
 * the face differs. User actions leave through the hooks, and the widgets show the old state until
 * setEntry or setGroup is called again.
 */
#include "tools/layer_row.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/appearance.h"
#include "kit/hover_tip.h"
#include "kit/icon_button.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "tools/layer_list_rows.h"

namespace quvrel {

namespace {

// Without a clipping icon or mask the eye spans 6 to 36, the thumbnail 40 to 84, and the name
// starts at 92. A clipping icon moves the thumbnail and name on by 18, a mask moves the name on by
// 47.
constexpr double kPadX = 6, kEye = 30, kGap = 4, kFlagIcon = 14, kSmallIcon = 13, kThumb = 44, kMaskGap = 3,
                 kNameGap = 8, kHandle = 14, kOpacityWidth = 36, kBadgeGap = 3;

const AppPalette& pal() { return AppPalette::current(); }

TextStyle nameStyle(const LayerRowFace& f) {
  const QColor colour = f.current ? themeAccentColour() : f.visible ? pal().ink : pal().faint;
  return kitTextStyle(13, 600, colour);
}
TextStyle badgeStyle(const QColor& colour) { return kitTextStyle(10, 600, colour); }
TextStyle opacityStyle() { return kitTextStyle(11, 400, pal().muted, QStringLiteral("GeistMono")); }

QColor sketchBlue() { return currentAppearance().dark ? QColor(0x6F, 0xB0, 0xDA) : QColor(0x4F, 0x9A, 0xCB); }

// The small white box a preview image is fitted in.
void paintPreviewBox(QPainter& p, const QRectF& box, const QImage& image, double opacity, const Border& border) {
  BoxDecoration d;
  d.fill = Qt::white;
  d.radius = CornerRadii::all(6);
  d.border = border;
  paintBoxDecoration(p, box, d);
  // A layer without a preview keeps its empty white box, and the divisions below never meet a zero
  // size.
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return;
  const QRectF inner = box.adjusted(2, 2, -2, -2);
  // The smaller ratio keeps the whole image inside: a 44 box has an inner side of 40, so a 200 by
  // 100 image gets min(0.2, 0.4) = 0.2 and is drawn 40 by 20. Small images are enlarged by the
  // same rule.
  const double scale = std::min(inner.width() / image.width(), inner.height() / image.height());
  QRectF target(0, 0, image.width() * scale, image.height() * scale);
  target.moveCenter(inner.center());
  p.save();
  // Multiplied so that the painter's own opacity still counts. The box and border are already
  // drawn, so just the image fades.
  p.setOpacity(p.opacity() * opacity);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, image);
  p.restore();
}

// An icon with a hover tip; a press goes through to the row.
class TipIcon : public QWidget {
 public:
  TipIcon(QString icon, double size, QWidget* parent) : QWidget(parent), icon_(std::move(icon)), size_(size) {
    tip_ = new HoverTip(this);
  }
  void setTip(const QString& title, const QString& text) {
    HoverTipConfig c = tip_->config();
    c.message = title;
    c.detail = text;
    // The tip is left alone when nothing differs, since setEntry calls this at each refresh.
    if (!(c == tip_->config())) tip_->setConfig(c);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintIcon(p, QRectF(rect()), icon_, size_, pal().muted);
  }
  // Qt hands an ignored mouse event to the parent. Press and release must both get through,
  // because LayerRow needs the pair to see a tap.
  void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->ignore(); }

 private:
  QString icon_;
  double size_;
  HoverTip* tip_;
};

// The handle a row is dragged by: it holds the pointer from the press to the release.
class DragHandle : public QWidget {
 public:
  DragHandle(LayerRow* row, const LayerRow::Hooks* hooks) : QWidget(row), row_(row), hooks_(hooks) {
    setCursor(Qt::OpenHandCursor);
    tip_ = new HoverTip(this);
  }
  void setTip(const QString& text) {
    if (tip_->config().message == text) return;
    HoverTipConfig c = tip_->config();
    c.message = text;
    tip_->setConfig(c);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintIcon(p, QRectF(rect()), QStringLiteral("poignee"), kHandle, pal().faint);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
    if (hooks_->dragStart) hooks_->dragStart(row_->entry().id, event->globalPosition());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Qt keeps sending moves to the widget that took the press, even outside it, so a drag can
    // cross other rows; hence the global positions.
    if (dragging_ && hooks_->dragMove) hooks_->dragMove(event->globalPosition());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Letting go of another button does not end the drag.
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    if (hooks_->dragEnd) hooks_->dragEnd(event->globalPosition());
  }

 private:
  LayerRow* row_;
  const LayerRow::Hooks* hooks_;
  HoverTip* tip_;
  bool dragging_ = false;
};

}  // namespace

QSizeF layerBadgeSize(const QString& text) {
  const QSizeF t = measureText(text, badgeStyle(pal().ink));
  // The padding is 5 at each side and 1 above and below, matching the text offset in
  // paintLayerBadge. Rounding up leaves the text its full room: 21.3 wide gives a badge of 32.
  return {std::ceil(t.width() + 10), std::ceil(t.height() + 2)};
}

void paintLayerBadge(QPainter& p, QPointF topLeft, const LayerBadge& badge) {
  const QColor text = badge.highlighted ? sketchBlue() : pal().muted;
  BoxDecoration d;
  d.fill = badge.highlighted ? withAlpha(sketchBlue(), 0.2) : pal().sunken;
  d.radius = CornerRadii::all(5);
  const QSizeF size = layerBadgeSize(badge.text);
  paintBoxDecoration(p, QRectF(topLeft, size), d);
  drawText(p, topLeft + QPointF(5, 1), badge.text, badgeStyle(text));
}

BoxDecoration LayerRowFace::stateFrame() const {
  BoxDecoration d;
  d.radius = CornerRadii::all(themeCornerRadius());
  if (current) {
    // The selected look, without a border.
    d.fill = pal().accentPale;
    // Zero alpha rather than no border, so the frame has a border 1 wide in each state.
    d.border = Border::all(withAlpha(pal().line, 0), 1);
  } else {
    d.fill = hovered ? pal().hover : pal().surface;
    d.border = Border::all(hovered ? pal().lineStrong : pal().line, 1);
  }
  return d;
}

// hovered and frame keep their defaults here, as the entry says nothing of them; LayerRow supplies
// both.
LayerRowFace layerRowFace(const LayerInfo& entry, bool current, const QImage& thumbnail, const UiText& texts) {
  LayerRowFace f;
  f.name = entry.name;
  f.visible = entry.visible;
  f.current = current;
  f.clipping = entry.clipping;
  f.hasMask = entry.hasMask;
  f.locked = entry.locked;
  f.lockAlpha = entry.alphaLocked;
  f.thumbnail = thumbnail;
  if (entry.sketch) f.badges.push_back({texts.textOr(QStringLiteral("sketch_badge"), QStringLiteral("bleu")), true});
  if (entry.blend != QLatin1String("normal")) f.badges.push_back({layerBlendLabel(texts, entry.blend), false});
  f.opacity = layerOpacityText(entry.opacity);
  return f;
}

// Works inwards from both ends: x passes the left parts, right passes the right ones, and the name
// gets what remains. In a 300 by 56 row without flags or mask the name runs from 92 to 234.
LayerRowGeometry layerRowGeometry(QSizeF size, const LayerRowFace& f) {
  LayerRowGeometry g;
  const double mid = size.height() / 2;
  const auto centred = [mid](double x, double w, double h) { return QRectF(x, mid - h / 2, w, h); };
  double x = kPadX;
  g.eye = centred(x, kEye, kEye);
  x += kEye + kGap;
  if (f.clipping) {
    g.clip = centred(x, kFlagIcon, kFlagIcon);
    x += kFlagIcon + kGap;
  }
  g.thumbnail = centred(x, kThumb, kThumb);
  x += kThumb;
  if (f.hasMask) {
    g.mask = centred(x + kMaskGap, kThumb, kThumb);
    x += kMaskGap + kThumb;
  }
  x += kNameGap;
  double right = size.width() - kPadX;
  // The box is 2 wider than the icon at each side, which enlarges the area that takes a press. At
  // width 300 the box is 278 to 296 and the icon 280 to 294, ending at the padding.
  g.handle = centred(right - kHandle - 2, kHandle + 4, kHandle + 12);
  right = g.handle.left() - kGap;
  g.opacity = centred(right - kOpacityWidth, kOpacityWidth, 16);
  right = g.opacity.left() - kGap;
  // This side is filled from the right, so alpha is placed before lock to stand after it.
  if (f.lockAlpha) {
    g.alpha = centred(right - kSmallIcon, kSmallIcon, kSmallIcon);
    right = g.alpha.left() - kGap;
  }
  if (f.locked) {
    g.lock = centred(right - kSmallIcon, kSmallIcon, kSmallIcon);
    right = g.lock.left() - kGap;
  }
  // In a narrow row right can fall short of x; the name then gets zero width, not a negative one.
  const double width = std::max(0.0, right - x);
  // Measured on a fixed sample, so the line does not shift with the letters of the name.
  const double nameHeight = measureText(QStringLiteral("Ag"), kitTextStyle(13, 600, pal().ink)).height();
  const double badgeHeight = f.badges.empty() ? 0 : layerBadgeSize(QStringLiteral("Ag")).height() + kBadgeGap;
  // Name and badges are centred as one block. If the name is 17 high and a badge 15, the block is
  // 17 + 18 = 35, so in a 56 row the name starts at 10.5 and the badges at 30.5; without badges
  // the name starts at 19.5.
  const double top = mid - (nameHeight + badgeHeight) / 2;
  g.name = QRectF(x, top, width, nameHeight);
  if (!f.badges.empty()) g.badges = QRectF(x, top + nameHeight + kBadgeGap, width, badgeHeight - kBadgeGap);
  return g;
}

void LayerRowFace::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const LayerRowGeometry g = layerRowGeometry(size, *this);
  paintBoxDecoration(p, QRectF(QPointF(0, 0), size), frame.value_or(stateFrame()));
  paintPreviewBox(p, g.thumbnail, thumbnail, visible ? 1.0 : 0.4, Border::all(pal().line, 1));
  const TextStyle ns = nameStyle(*this);
  drawText(p, g.name.topLeft(), elidedLine(singleLine(name), ns, g.name.width()), ns);
  double x = g.badges.left();
  for (const LayerBadge& badge : badges) {
    const double w = layerBadgeSize(badge.text).width();
    // Stops at the first badge that does not fit, even if a later one would. In a width of 80,
    // badges of 32 and 50 need 32 + 4 + 50 = 86, so the second is left out. The half unit absorbs
    // rounding.
    if (x + w > g.badges.right() + 0.5) break;
    paintLayerBadge(p, QPointF(x, g.badges.top()), badge);
    x += w + 4;
  }
  const TextStyle os = opacityStyle();
  const QSizeF ot = measureText(opacity, os);
  drawText(p, QPointF(g.opacity.right() - ot.width(), g.opacity.center().y() - ot.height() / 2), opacity, os);
  p.restore();
}

LayerMaskThumb::LayerMaskThumb(QWidget* parent) : QWidget(parent), tip_(new HoverTip(this)) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
}

void LayerMaskThumb::setMask(const QImage& image, bool shown, bool painting, const UiText& texts) {
  // The words are refreshed ahead of the early return, since the texts can differ while the mask
  // stays the same.
  setAccessibleName(texts.text(QStringLiteral("layer_mask_painting")));
  HoverTipConfig c = tip_->config();
  c.message = texts.text(QStringLiteral("layer_mask"));
  c.detail = texts.text(painting ? QStringLiteral("layer_mask_painting_on") : QStringLiteral("layer_mask_hint"));
  if (!(c == tip_->config())) tip_->setConfig(c);
  // QImage compares pixels, so an equal preview in a new image causes no repaint.
  if (image_ == image && shown_ == shown && painting_ == painting) return;
  image_ = image;
  shown_ = shown;
  painting_ = painting;
  update();
}

void LayerMaskThumb::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Border border = painting_  ? Border::all(themeAccentColour(), 2)
                        : hovered_ ? Border::all(pal().inkSoft, 1)
                                   : Border::all(pal().line, 1);
  paintPreviewBox(p, QRectF(rect()).adjusted(1, 1, -1, -1), image_, shown_ ? 1.0 : 0.4, border);
}

void LayerMaskThumb::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void LayerMaskThumb::leaveEvent(QEvent* event) {
  hovered_ = false;
  pressed_ = false;
  update();
  QWidget::leaveEvent(event);
}

void LayerMaskThumb::mousePressEvent(QMouseEvent* event) {
  // Accepted so that the press stops here; passed on, it would reach the row and pick the layer
  // too.
  event->accept();
  if (event->button() == Qt::LeftButton) pressed_ = true;
  if (event->button() == Qt::RightButton && onMenu) onMenu(QPointF(mapTo(window(), event->position().toPoint())));
}

void LayerMaskThumb::mouseReleaseEvent(QMouseEvent* event) {
  // Worked out before pressed_ is cleared. The callback runs last, once the thumbnail's own state
  // is settled.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (tap && onTap) onTap();
}

void LayerMaskThumb::contextMenuEvent(QContextMenuEvent* event) {
  // Right presses open the menu already; this is the keyboard's menu key.
  event->accept();
  if (event->reason() != QContextMenuEvent::Mouse && onMenu) onMenu(QPointF(mapTo(window(), QPoint(0, height()))));
}

LayerRow::LayerRow(Hooks hooks, QWidget* parent) : QWidget(parent), hooks_(std::move(hooks)) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  IconButton::Options eye;
  eye.width = kEye;
  eye.iconSize = 16;
  eye.icon = QStringLiteral("oeil");
  eye_ = new IconButton(eye, this);
  clip_ = new TipIcon(QStringLiteral("ecretage"), kFlagIcon, this);
  mask_ = new LayerMaskThumb(this);
  mask_->onTap = [this] {
    // The id is read at the tap, so it belongs to whichever entry the row then holds.
    if (hooks_.tapMask) hooks_.tapMask(entry_.id);
  };
  mask_->onMenu = [this](QPointF at) {
    if (hooks_.maskMenu) hooks_.maskMenu(entry_.id, at);
  };
  lock_ = new TipIcon(QStringLiteral("verrou"), kSmallIcon, this);
  alpha_ = new TipIcon(QStringLiteral("alpha"), kSmallIcon, this);
  // The handle keeps a pointer to the row's own hooks_, not a copy.
  handle_ = new DragHandle(this, &hooks_);
  setFixedHeight(kHeight);
}

void LayerRow::setEntry(const LayerInfo& entry, bool current, const QImage& thumbnail, const QImage& mask,
                        const UiText& texts) {
  entry_ = entry;
  LayerRowFace face = layerRowFace(entry, current, thumbnail, texts);
  // A new face starts unhovered; without this a refresh under the pointer would drop the tint and
  // count as a change.
  face.hovered = face_.hovered;
  const bool changed = !(face == face_);
  face_ = std::move(face);
  setAccessibleName(entry.name);

  IconButton::Options eye = eye_->options();
  eye.icon = entry.visible ? QStringLiteral("oeil") : QStringLiteral("oeilOff");
  eye.label = entry.visible ? texts.textOr(QStringLiteral("layer"), QStringLiteral("Calque"))
                            : texts.textOr(QStringLiteral("layer_hidden"), QStringLiteral("Calque masqué"));
  eye.tipText = texts.text(entry.visible ? QStringLiteral("tt_layer_hide") : QStringLiteral("tt_layer_show"));
  const quint32 id = entry.id;
  eye.action = [this, id] {
    if (hooks_.toggleVisible) hooks_.toggleVisible(id);
  };
  eye_->setOptions(eye);
  // The header holds these children as plain QWidget because their classes are local to this
  // source. The casts hold as long as the constructor builds these very types.
  static_cast<TipIcon*>(clip_)->setTip(texts.textOr(QStringLiteral("layer_clip"), QStringLiteral("Masque d’écrêtage")),
                                       texts.text(QStringLiteral("tt_layer_clip")));
  static_cast<TipIcon*>(lock_)->setTip(texts.textOr(QStringLiteral("layer_locked"), QStringLiteral("Calque verrouillé")),
                                       texts.text(QStringLiteral("tt_layer_lock")));
  static_cast<TipIcon*>(alpha_)->setTip(
      texts.textOr(QStringLiteral("layer_lock_alpha"), QStringLiteral("Transparence verrouillée")),
      texts.text(QStringLiteral("tt_layer_alpha")));
  static_cast<DragHandle*>(handle_)->setTip(texts.text(QStringLiteral("tt_layer_drag")));
  mask_->setMask(mask, entry.maskShown, entry.paintingMask, texts);
  // The mask's image and state are not part of the face; setMask above repaints the thumbnail by
  // itself.
  if (changed) {
    place();
    update();
  }
}

void LayerRow::place() {
  const LayerRowGeometry g = layerRowGeometry(QSizeF(size()), face_);
  const auto put = [](QWidget* w, const QRectF& box, bool shown) {
    w->setVisible(shown);
    // Rounded outwards so that no edge is cut: a 13 icon in a 56 row spans 21.5 to 34.5 and gets a
    // widget from 21 to 35. A hidden child keeps its last box.
    if (shown) w->setGeometry(box.toAlignedRect());
  };
  put(eye_, g.eye, true);
  put(clip_, g.clip, face_.clipping);
  put(mask_, g.mask, face_.hasMask);
  put(lock_, g.lock, face_.locked);
  put(alpha_, g.alpha, face_.lockAlpha);
  put(handle_, g.handle, true);
}

void LayerRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The frame goes on a copy. Stored in face_, it would make each new face in setEntry look
  // changed.
  LayerRowFace f = face_;
  f.frame = box_.follow(f.stateFrame());
  f.paint(p, QSizeF(size()));
}

void LayerRow::resizeEvent(QResizeEvent*) { place(); }

void LayerRow::enterEvent(QEnterEvent* event) {
  face_.hovered = true;
  // Hovering changes colours and no box, so a repaint is enough without place.
  update();
  QWidget::enterEvent(event);
}

void LayerRow::leaveEvent(QEvent* event) {
  face_.hovered = false;
  pressed_ = false;
  update();
  QWidget::leaveEvent(event);
}

void LayerRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  event->accept();
}

void LayerRow::mouseReleaseEvent(QMouseEvent* event) {
  // Presses on the flag icons count here too, as TipIcon lets them through.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (tap && hooks_.select) hooks_.select(entry_.id);
}

namespace {

constexpr double kHeaderEye = 28, kHeaderFold = 24, kHeaderDissolve = 24, kHeaderPad = 4;

IconButton* headerButton(double box, double icon, QWidget* parent) {
  IconButton::Options o;
  o.width = box;
  o.height = box;
  o.iconSize = icon;
  return new IconButton(o, parent);
}

}  // namespace

LayerGroupHeader::LayerGroupHeader(Hooks hooks, QWidget* parent) : QWidget(parent), hooks_(std::move(hooks)) {
  setFixedHeight(kHeight);
  eye_ = headerButton(kHeaderEye, 15, this);
  fold_ = headerButton(kHeaderFold, 14, this);
  dissolve_ = headerButton(kHeaderDissolve, 12, this);
}

void LayerGroupHeader::setGroup(const LayerGroup& group, int layerCount, const UiText& texts) {
  // Compared before group_ is overwritten. It guards just the header's own painting; the buttons
  // get their options either way, as the texts may differ.
  const bool changed = !(group_ == group) || count_ != layerCount;
  group_ = group;
  count_ = layerCount;
  setAccessibleName(group.name);
  // Makes an action that flips one field in a copy of the group. group_ is read at the press, so
  // the other fields are current: a visible, open group is sent as hidden and still open. The
  // header itself waits for setGroup to show the result.
  const auto flipped = [this](bool LayerGroup::*field) {
    return [this, field] {
      LayerGroup g = group_;
      g.*field = !(g.*field);
      if (hooks_.update) hooks_.update(g);
    };
  };
  IconButton::Options eye = eye_->options();
  eye.icon = group.visible ? QStringLiteral("oeil") : QStringLiteral("oeilOff");
  eye.label = group.visible ? texts.textOr(QStringLiteral("layer"), QStringLiteral("Calque"))
                            : texts.textOr(QStringLiteral("layer_hidden"), QStringLiteral("Calque masqué"));
  eye.tipText = texts.text(group.visible ? QStringLiteral("tt_group_hide") : QStringLiteral("tt_group_show"));
  eye.action = flipped(&LayerGroup::visible);
  eye_->setOptions(eye);
  IconButton::Options fold = fold_->options();
  fold.icon = group.open ? QStringLiteral("chevronBas") : QStringLiteral("chevronHaut");
  fold.label = group.open ? texts.textOr(QStringLiteral("group_fold"), QStringLiteral("Replier"))
                          : texts.textOr(QStringLiteral("group_unfold"), QStringLiteral("Déplier"));
  fold.tipText = fold.label;
  fold.action = flipped(&LayerGroup::open);
  fold_->setOptions(fold);
  IconButton::Options dissolve = dissolve_->options();
  dissolve.icon = QStringLiteral("fermer");
  dissolve.iconColour = pal().muted;
  dissolve.label = texts.textOr(QStringLiteral("group_dissolve"), QStringLiteral("Défaire le groupe"));
  dissolve.tipText = dissolve.label;
  const quint32 id = group.id;
  dissolve.action = [this, id] {
    if (hooks_.dissolve) hooks_.dissolve(id);
  };
  dissolve_->setOptions(dissolve);
  if (changed) update();
}

void LayerGroupHeader::resizeEvent(QResizeEvent*) {
  // With the fixed height of 34 the middle is 17: the eye takes 4 to 32 across and 3 to 31 down,
  // the fold button 32 to 56 across. The dissolve button follows the right edge.
  const double mid = height() / 2.0;
  eye_->setGeometry(QRectF(kHeaderPad, mid - kHeaderEye / 2, kHeaderEye, kHeaderEye).toAlignedRect());
  fold_->setGeometry(QRectF(kHeaderPad + kHeaderEye, mid - kHeaderFold / 2, kHeaderFold, kHeaderFold).toAlignedRect());
  dissolve_->setGeometry(
      QRectF(width() - kHeaderPad - kHeaderDissolve, mid - kHeaderDissolve / 2, kHeaderDissolve, kHeaderDissolve)
          .toAlignedRect());
}

void LayerGroupHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  BoxDecoration d;
  d.fill = pal().sunken;
  d.radius = CornerRadii::all(themeCornerRadius());
  const QRectF box(rect());
  paintBoxDecoration(p, box, d);
  const double mid = box.center().y();
  // Clears the two buttons placed by resizeEvent: 4 + 28 + 24 + 2 = 58, so the icon ends at 73 and
  // the name starts at 79.
  double x = kHeaderPad + kHeaderEye + kHeaderFold + 2;
  paintIcon(p, QRectF(x, mid - 7.5, 15, 15), QStringLiteral("groupe"), 15, pal().inkSoft);
  x += 15 + 6;
  const TextStyle count = kitTextStyle(11, 400, pal().muted, QStringLiteral("GeistMono"));
  const QString countText = QString::number(count_);
  const QSizeF ct = measureText(countText, count);
  // The count ends 4 before the dissolve button and the name takes the room left of it. In a
  // header 260 wide, a count 14 wide starts at 214 and the name gets 214 - 6 - 79 = 129.
  const double countLeft = box.right() - kHeaderPad - kHeaderDissolve - 4 - ct.width();
  drawText(p, QPointF(countLeft, mid - ct.height() / 2), countText, count);
  const TextStyle ns = kitTextStyle(12.5, 600, pal().ink);
  const QString name = elidedLine(singleLine(group_.name), ns, std::max(0.0, countLeft - 6 - x));
  drawText(p, QPointF(x, mid - measureText(QStringLiteral("Ag"), ns).height() / 2), name, ns);
}

}  // namespace quvrel
