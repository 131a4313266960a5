/*
 * A floating window that shows a reference picture fitted into its body, under a title bar that
 * drags it. Place, size, picture and mirroring belong to the ReferenceEditor: grips and buttons
 * send it commands, and its change notification runs refresh, which copies the state into the
 * widgets and ends in layOut. Children are positioned by hand, so anything that alters a size or a
 * child's visibility has to be followed by layOut.
 */
#include "canvas/reference_window.h"

#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <utility>

#include "base/async.h"
#include "canvas/cast_picker_dialog.h"
#include "canvas/reference_editor.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/drag_grip.h"
#include "kit/hover_tip.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// The grip's box is 21: a 13 pixel icon with 4 around it, matching the offsets in the grip's face.
constexpr int kBodyInset = 16, kGripBox = 13 + 2 * 4;

// Only the style of the label is used. It holds the colour of the moment, so it has to be fetched
// again when the theme changes.
TextStyle titleStyle() { return themedTextLabel(QString(), 12, AppPalette::current().muted).style; }

IconButton* titleButton(const QString& icon, QWidget* parent) {
  IconButton::Options o;
  o.icon = icon;
  o.width = ReferenceWindow::kButtonSide;
  o.iconSize = 14;
  o.radius = 7;
  o.tipSide = TooltipSide::below;
  return new IconButton(o, parent);
}

// Leaves the button alone when nothing visible changed, so refresh can call it freely. The old
// action then stays in place, which is why actions must read the editor when they run rather than
// capture its state. Testing for an action makes the first call take effect even if the text is
// empty.
void setButton(IconButton* button, const QString& tip, bool selected, std::function<void()> action) {
  IconButton::Options o = button->options();
  if (o.label == tip && o.selected == selected && bool(o.action)) return;
  o.label = tip;
  o.selected = selected;
  o.action = std::move(action);
  button->setOptions(o);
}

void setButton(SecondaryButton* button, const QString& label, const QString& icon, std::function<void()> action) {
  // The icon is not compared: each button here is always given the same one, so label and action
  // decide.
  if (button->options().label == label && button->isActionEnabled()) return;
  button->setOptions(SecondaryButton::Options{.label = label, .icon = icon, .action = std::move(action)});
}

// The body: the surface, and the picture while there is one, clipped to the window's rounded
// bottom corners.
class ReferenceBody : public QWidget {
 public:
  explicit ReferenceBody(ReferenceEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const double r = ReferenceWindow::kRadius;
    // The rectangle starts a title bar's height above the body, which puts its rounded top corners
    // out of sight and leaves only the bottom ones to clip. This needs a title bar at least as
    // tall as the radius.
    clip.addRoundedRect(QRectF(0, -ReferenceWindow::kTitleHeight, width(), height() + ReferenceWindow::kTitleHeight), r, r);
    p.setClipPath(clip);
    // Painted first, since a fitted picture can leave bands at the sides or above and below.
    p.fillRect(rect(), AppPalette::current().surface);
    ReferencePicturePainter{editor_.referenceImage(), editor_.referenceMirrored()}.paint(p, QSizeF(size()));
  }

 private:
  ReferenceEditor& editor_;
};

}  // namespace

QRectF fittedPictureRect(QSize picture, const QRectF& body) {
  // Covers the null image, whose size is 0 by 0, and keeps the divisions below from dividing by
  // zero.
  if (picture.width() <= 0 || picture.height() <= 0 || body.width() <= 0 || body.height() <= 0) return {};
  // The smaller ratio lets the whole picture fit. A 400 by 200 picture in a 300 by 300 body gets
  // min(0.75, 1.5) = 0.75, so 300 by 150 with its top at 75. The ratio may exceed 1, so small
  // pictures are enlarged.
  const double k = std::min(body.width() / picture.width(), body.height() / picture.height());
  const QSizeF size(picture.width() * k, picture.height() * k);
  return QRectF(body.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void ReferencePicturePainter::paint(QPainter& p, QSizeF size) const {
  const QRectF box = fittedPictureRect(image.size(), QRectF(QPointF(0, 0), size));
  if (box.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (mirrored) {
    // Flipped about the picture's own middle, so that it stays where it was.
    p.translate(box.center().x(), 0);
    // Combined with the current transform, as replacing it would lose the translation just made.
    // Points pass through the steps in reverse: with the middle at 150, x = 50 becomes -100, then
    // 100, then 250.
    p.setTransform(QTransform::fromScale(-1, 1), true);
    p.translate(-box.center().x(), 0);
  }
  p.drawImage(box, image);
  p.restore();
}

ReferenceWindow::ReferenceWindow(ReferenceEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  castPanelShadow(this, kRadius);
  ReferenceEditor* e = &editor_;
  DragGrip::Options bar;
  // The area is measured on every move, so a parent resized in between is taken into account.
  bar.moved = [this, e](QPointF delta) { e->moveReferenceWindow(delta, area()); };
  // The layout is saved once the drag ends, not on each move.
  bar.ended = [e] { e->saveWindowLayout(); };
  bar.face = [](QPainter& p, QSizeF size) {
    paintIcon(p, QRectF(10, (size.height() - 13) / 2, 13, 13), QStringLiteral("poignee"), 13, AppPalette::current().faint);
  };
  titleBar_ = new DragGrip(bar, this);
  title_ = new ClampedTextView(QString(), titleStyle(), 1, titleBar_);
  // Lets presses on the title text through to the grip beneath, so the bar can be dragged by its
  // text too.
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  mirror_ = titleButton(QStringLiteral("miroir"), titleBar_);
  cast_ = titleButton(QStringLiteral("livre"), titleBar_);
  change_ = titleButton(QStringLiteral("image"), titleBar_);
  close_ = titleButton(QStringLiteral("fermer"), titleBar_);

  body_ = new ReferenceBody(editor_, this);
  open_ = new SecondaryButton(SecondaryButton::Options{}, body_);
  castOpen_ = new SecondaryButton(SecondaryButton::Options{}, body_);
  DragGrip::Options grip;
  grip.moved = [e](QPointF delta) { e->resizeReferenceWindow(delta); };
  grip.ended = [e] { e->saveWindowLayout(); };
  grip.face = [](QPainter& p, QSizeF size) {
    paintIcon(p, QRectF(size.width() - 4 - 13, size.height() - 4 - 13, 13, 13), QStringLiteral("poignee"), 13,
              AppPalette::current().faint);
  };
  grip.idleCursor = grip.dragCursor = Qt::SizeFDiagCursor;
  grip_ = new DragGrip(grip, this);
  grip_->setFixedSize(kGripBox, kGripBox);
  // Owned by the grip and not kept in a member; refresh finds it again as the grip's child.
  new HoverTip(grip_);

  editor_.onChanged(this, [this] { refresh(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    // The title keeps a copy of its colour, whereas the painted faces read the palette each time
    // they draw.
    title_->setStyle(titleStyle());
    update();
  });
  refresh();
}

QSizeF ReferenceWindow::area() const { return parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size()); }

void ReferenceWindow::pickFromCast() {
  // The picking can outlast the window, and a QPointer turns null when the window is destroyed.
  // The editor is held by a plain pointer and has to live until the picking ends.
  QPointer<QWidget> self(this);
  ReferenceEditor* e = &editor_;
  // Captures of a coroutine lambda live in the closure, not in the coroutine's frame, so the
  // closure itself is handed over instead of a task made from a temporary one.
  startDetachedCall([self, e]() -> QCoro::Task<> {
    auto picking = pickReferenceFromCast(self, *e);
    co_await std::move(picking);
  });
}

void ReferenceWindow::refresh() {
  // Rounds outwards to whole pixels: a left edge at 10.4 with width 200 ends at 210.4 and becomes
  // 10 to 211.
  const QRect place = QRectF(editor_.referencePlace(), editor_.referenceSize()).toAlignedRect();
  if (geometry() != place) setGeometry(place);
  const UiText& texts = editor_.texts();
  title_->setText(labelTextTransform(texts.textOr(QStringLiteral("reference"), QStringLiteral("Référence"))));
  ReferenceEditor* e = &editor_;
  // Shared by the change button and the open button. It holds the editor pointer by value because
  // both keep it after refresh returns.
  const auto pick = [e] { startDetached(e->pickReferenceImage()); };
  setButton(mirror_, texts.text(QStringLiteral("mirror_view")), editor_.referenceMirrored(), [e] { e->toggleReferenceMirror(); });
  setButton(cast_, texts.text(QStringLiteral("cast_pick")), false, [this] { pickFromCast(); });
  setButton(change_, texts.textOr(QStringLiteral("reference_change"), QStringLiteral("Changer d’image")), false, pick);
  setButton(close_, texts.text(QStringLiteral("close")), false, [e] { e->toggleReference(); });
  const bool cast = editor_.hasCastSource();
  const bool empty = editor_.referenceImage().isNull();
  cast_->setVisible(cast);
  setButton(open_, texts.textOr(QStringLiteral("reference_open"), QStringLiteral("Ouvrir en référence")),
            QStringLiteral("image"), pick);
  setButton(castOpen_, texts.text(QStringLiteral("cast_pick")), QStringLiteral("livre"), [this] { pickFromCast(); });
  open_->setVisible(empty);
  // Needs both an empty window and a cast source; with a picture shown, the title bar's cast
  // button is the way in.
  castOpen_->setVisible(empty && cast);
  if (HoverTip* tip = grip_->findChild<HoverTip*>()) {
    // Works on a copy of the configuration so that only the message changes.
    HoverTipConfig config = tip->config();
    config.message = texts.textOr(QStringLiteral("resize"), QStringLiteral("Redimensionner"));
    tip->setConfig(config);
  }
  // Comes after the visibility changes, which layOut reads, and is needed even when the geometry
  // stayed the same. The body is repainted separately because a new picture or a flip need not
  // change any size.
  layOut();
  body_->update();
}

void ReferenceWindow::layOut() {
  const int w = width();
  titleBar_->setGeometry(0, 0, w, kTitleHeight);
  const int y = (kTitleHeight - kButtonSide) / 2;
  int right = w - 4;
  // Placed from the right edge inwards, so close is outermost and mirror sits next to the title.
  for (IconButton* b : {close_, change_, cast_, mirror_}) {
    // isHidden reports an explicit hide, while isVisible would also be false before the window is
    // first shown. Skipping the hidden cast button closes its gap.
    if (b->isHidden() && b == cast_) continue;
    right -= kButtonSide;
    b->move(right, y);
  }
  // The bar's icon starts at 10 and is 13 wide, with 8 after it, so this must follow the bar's
  // face.
  const int titleLeft = 10 + 13 + 8;
  const int titleWidth = std::max(0, right - titleLeft - 4);
  const int th = title_->heightForWidth(std::max(1, titleWidth));
  title_->setGeometry(titleLeft, (kTitleHeight - th) / 2, titleWidth, th);
  title_->setVisible(titleWidth > 0);
  body_->setGeometry(0, kTitleHeight, w, std::max(0, height() - kTitleHeight));
  // The open buttons, centred in the body inset by 16, the cast one 8 below the other.
  // The buttons have their own fixed size; in a window narrower than one, it keeps the inset on
  // the left and runs out on the right, under the clip.
  const int room = std::max(0, body_->width() - 2 * kBodyInset);
  const QSize openSize = open_->minimumSize(), castSize = castOpen_->minimumSize();
  // Two buttons 30 high need 30 + 8 + 30 = 68; in a body 200 high they start at 66 and 104. With
  // the cast button hidden, the other is centred alone.
  const int total = openSize.height() + (castOpen_->isHidden() ? 0 : 8 + castSize.height());
  const int top = (body_->height() - total) / 2;
  // In a body 300 wide the room is 268: a button of 120 goes to 90, one of 280 to 16.
  const auto left = [&](int width) { return width > room ? kBodyInset : (body_->width() - width) / 2; };
  open_->move(left(openSize.width()), top);
  castOpen_->move(left(castSize.width()), top + openSize.height() + 8);
  grip_->move(w - kGripBox, height() - kGripBox);
  // The grip overlaps the body's corner and has to be above it to be seen and to receive the drag.
  grip_->raise();
}

void ReferenceWindow::resizeEvent(QResizeEvent*) { layOut(); }

void ReferenceWindow::showEvent(QShowEvent*) { refresh(); }

void ReferenceWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(kRadius));
}

}  // namespace quvrel
