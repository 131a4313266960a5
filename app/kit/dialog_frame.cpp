/*
 * Builds dialogs out of nested widgets: a frame that paints the shadows, a surface that clips its
 * child and draws a rim over it, and in that child a column of header, scrolling body and footer.
 * fitTo() drives the layout: it limits the size to the window, asks down through the surface for
 * the column's height at that width, and sets the geometry. The window style is read again when
 * measuring and when painting, so after a style change the frame has to be fitted again as well as
 * repainted. The functions at the end open such dialogs and wait for their answer.
 */
#include "kit/dialog_frame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "kit/backdrops.h"
#include "kit/buttons.h"
#include "kit/decorative_painters.h"
#include "kit/dialog_route.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"

namespace quvrel {

namespace {

// Room around a dialog's surface for its crop marks and hard shadow; soft shadows take more.
constexpr int kMarksRoom = 56;

// The same room on every side, so that centring the frame centres the surface.
int shadowRoom(WindowStyle kind) {
  // The shadows depend on the style alone, so any fill colour serves here.
  const QMargins m = shadowExtent(frameDecoration(Qt::transparent, kind).shadows);
  return std::max({kMarksRoom, m.left(), m.top(), m.right(), m.bottom()});
}

// A widget whose height for a width comes from a function (the dialog's column).
class ColumnHost : public QWidget {
 public:
  // AppDialog sets this once the parts it measures exist; until then the widget's own answer is
  // used.
  std::function<int(int)> heightFor;
  // Runs after each resize. AppDialog sets it only for a scrollable dialog, to decide on the
  // scroll bar.
  std::function<void()> resized;
  int heightForWidth(int w) const override { return heightFor ? heightFor(w) : QWidget::heightForWidth(w); }
  bool hasHeightForWidth() const override { return true; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (resized) resized();
  }
};

// The padded body in the dialog's scroll view. Its height is the one its width gives: the
// minimum its layout would take from narrowest-width heights never makes it scroll.
class BodyHost : public QWidget {
 public:
  QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), 0}; }
};

// Asks the widget for its height at this width, then its layout, and falls back to the size hint,
// which ignores the width. A null widget counts as 0, so a dialog without a body needs no special
// case.
int childHeightFor(const QWidget* w, int width) {
  if (!w) return 0;
  if (w->hasHeightForWidth()) return w->heightForWidth(width);
  if (w->layout() && w->layout()->hasHeightForWidth()) return w->layout()->totalHeightForWidth(width);
  return w->sizeHint().height();
}

// Paints the border (and the clip's soft edge) over the surface's child.
class SurfaceRim : public QWidget {
 public:
  explicit SurfaceRim(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d = frameDecoration(Qt::transparent, currentWindowStyle());
    // The surface paints the fill and DialogFrame the shadows, so only the border is left for this
    // layer.
    d.fill.reset();
    d.shadows.clear();
    paintBoxDecoration(p, QRectF(rect()), d);
  }
};

TextStyle eyebrowStyle() {
  TextStyle s = monoTextStyle();
  return s;
}

}  // namespace

double frameRadius(WindowStyle kind) { return isTone(kind) ? 16 : kind == WindowStyle::balloon ? 26 : 3; }

// These widths repeat the border widths in frameDecoration(). The surface insets its child by
// them, so both places have to change together.
double frameBorderWidth(WindowStyle kind) { return isInk(kind) ? 2.5 : kind == WindowStyle::balloon ? 2 : 1; }

BoxDecoration frameDecoration(const QColor& fill, WindowStyle kind) {
  const AppPalette& p = AppPalette::current();
  BoxDecoration d;
  d.fill = fill;
  d.radius = CornerRadii::all(frameRadius(kind));
  if (isInk(kind)) {
    d.border = Border::all(p.ink, 2.5);
    d.shadows = {Shadow{themeHardShadowColour(), {6, 6}, 0, 0}};
  } else if (kind == WindowStyle::balloon) {
    d.border = Border::all(p.ink, 2);
    d.shadows = raisedShadows();
  } else {
    d.border = Border::all(isTone(kind) ? p.line : p.lineStrong, 1);
    d.shadows = panelShadow();
  }
  return d;
}

// Keeps 40 px of the window's width and 48 px of its height free. In a 1000 × 700 window a width
// of 460 stays as it is and the height limit is 652; in a window 400 px wide the width drops to
// 360. Very small windows give 0 rather than a negative size.
DialogFrameGeometry dialogFrameGeometry(double width, std::optional<double> height, QSize window, bool hasEyebrow,
                                        WindowStyle kind) {
  DialogFrameGeometry g;
  g.tab = isInk(kind) && hasEyebrow;
  g.top = g.tab ? 12 : 0;
  g.width = std::max(0.0, std::min(width, window.width() - 40.0));
  // With a fixed height, the 12 px above the surface for the tab come off the limit first: a
  // height of 600 in a 620 px window becomes 620 - 48 - 12 = 560. Without one, maxHeight is only
  // an upper bound for the content's height.
  g.maxHeight = std::max(0.0, window.height() - 48.0 - (height ? g.top : 0.0));
  if (height) g.maxHeight = std::min(*height, g.maxHeight);
  return g;
}

// The tab is painted by a child above the surface.
namespace {
class EyebrowTab : public QWidget {
 public:
  EyebrowTab(const QString& text, QWidget* parent) : QWidget(parent), text_(labelTextTransform(text)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSizeF t = measureText(text_, style());
    // Leaves 10 px at the sides and 4 px above and below the text, matching the offset used in
    // paintEvent().
    setFixedSize(int(std::ceil(t.width() + 20)), int(std::ceil(t.height() + 8)));
  }
  static TextStyle style() {
    TextStyleOptions o;
    o.size = 10.5;
    o.weight = 600;
    o.letterSpacing = 1.4;
    return appTextStyle(o);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    BoxDecoration d;
    d.fill = AppPalette::current().accentPale;
    d.border = Border::all(AppPalette::current().ink, 2);
    paintBoxDecoration(p, QRectF(rect()), d);
    drawText(p, QPointF(10, 4), text_, style());
  }

 private:
  QString text_;
};
}  // namespace

FramedSurface::FramedSurface(QWidget* child, std::optional<QColor> fill, QWidget* parent)
    : QWidget(parent), child_(child), fill_(fill) {
  if (child) child->setParent(this);
  // The rim is a sibling above the child, so the border covers the child's edges. It ignores the
  // mouse, so clicks still reach the child.
  rim_ = new SurfaceRim(this);
  rim_->raise();
}

int FramedSurface::heightForWidth(int width) const {
  // The border is rounded up for measuring: with the 2.5 px ink border, b is 3 and a surface 460
  // px wide measures its child at 454. The height found this way leaves enough room for the child.
  const int b = int(std::ceil(frameBorderWidth(currentWindowStyle())));
  return childHeightFor(child_, width - 2 * b) + 2 * b;
}

void FramedSurface::resizeEvent(QResizeEvent*) {
  const WindowStyle k = currentWindowStyle();
  const double b = frameBorderWidth(k);
  rim_->setGeometry(rect());
  rim_->raise();
  if (!child_) return;
  // toAlignedRect() rounds outwards, so with a 2.5 px border the child begins at 2 and reaches
  // half a pixel under the rim, leaving no gap between them.
  const QRect inner = QRectF(rect()).adjusted(b, b, -b, -b).toAlignedRect();
  child_->setGeometry(inner);
  // The mask is hard-edged; the rim painted over it gives the corner its smooth edge.
  const double r = std::max(frameRadius(k) - b, 0.0);
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), inner.size()), r, r);
  // The mask is in the child's own coordinates and has a fixed size, so it is rebuilt on every
  // resize. Its radius is the outer one less the border, which keeps both curves concentric.
  child_->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void FramedSurface::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  BoxDecoration d = frameDecoration(fill_.value_or(AppPalette::current().surface), currentWindowStyle());
  // The border is left to the rim, which lies above the child.
  d.border = Border{};
  d.shadows.clear();  // drawn by the frame around the surface, outside its box
  paintBoxDecoration(p, QRectF(rect()), d);
}

DialogFrame::DialogFrame(QWidget* child, double width, std::optional<double> height, QString eyebrow,
                         std::optional<QColor> fill, QWidget* parent)
    : QWidget(parent), width_(width), height_(height), eyebrow_(std::move(eyebrow)) {
  surface_ = new FramedSurface(child, fill, this);
  // The tab is made for any non-empty eyebrow, but fitTo() shows it only in the ink style. In
  // other styles the header writes the eyebrow above the title instead.
  if (!eyebrow_.isEmpty()) tab_ = new EyebrowTab(eyebrow_, this);
}

bool DialogFrame::showsTab() const { return isInk(currentWindowStyle()) && !eyebrow_.isEmpty(); }

QRect DialogFrame::boxRect() const {
  QRect box = surface_->geometry();
  // isVisibleTo() answers for the tab itself even while the frame is still hidden, when
  // isVisible() would be false.
  if (tab_ && tab_->isVisibleTo(this)) box = box.united(tab_->geometry());
  return box;
}

// The constructor places nothing, so this has to run before the frame is shown, and again when the
// window's size or the style changes.
void DialogFrame::fitTo(QSize window) {
  const DialogFrameGeometry g = dialogFrameGeometry(width_, height_, window, !eyebrow_.isEmpty(), currentWindowStyle());
  const int w = int(std::floor(g.width));
  // A fixed height is used as far as the window allows. Otherwise the content decides, up to the
  // same limit, and beyond it the body of an AppDialog has to scroll.
  const int h = height_ ? int(g.maxHeight) : std::min(surface_->heightForWidth(w), int(g.maxHeight));
  const int room = shadowRoom(currentWindowStyle());
  // The room on all sides keeps shadows and crop marks inside the frame widget, where they can be
  // painted. A 460 × 300 surface with room 56 and a tab sits at (56, 68) in a frame of 572 × 424.
  surface_->setGeometry(room, room + int(g.top), w, h);
  setFixedSize(w + 2 * room, h + int(g.top) + 2 * room);
  if (tab_) {
    tab_->setVisible(g.tab);
    // The tab starts 12 px above the surface and hangs over its top edge, which is why it is
    // raised.
    tab_->move(room + 20, room);
    tab_->raise();
  }
  // Places the column's parts at once instead of waiting for the next layout request.
  if (QWidget* c = surface_->child(); c && c->layout()) c->layout()->activate();
}

void DialogFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const WindowStyle k = currentWindowStyle();
  const QRectF box(surface_->geometry());
  const BoxDecoration d = frameDecoration(AppPalette::current().surface, k);
  const QPainterPath outline = boxPath(box, d.radius);
  for (const Shadow& s : d.shadows) paintShadow(p, outline, s);
  if (isBoard(k)) {
    p.save();
    p.translate(box.topLeft());
    // The marks run outwards from the box's corners to 16 px (5 + 11), well within the 56 px room.
    CropMarksPainter{5, 11, AppPalette::current().muted}.paint(p, box.size());
    p.restore();
  }
}


DialogCloseButton::DialogCloseButton(const QString& tip, Action action, QWidget* parent) : PressableArea(parent) {
  setFixedSize(30, 30);
  setLabel(tip);
  setTip(tip);
  setAction(std::move(action));
}

void DialogCloseButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  const bool hovered = faceHovered();
  // These cases match the ones in CloseButtonFace, so a change of look has to be made in both.
  BoxDecoration d;
  if (isInk(k)) {
    if (hovered) d.fill = pal.ink;
    d.border = Border::all(pal.ink, 2);
    d.radius = CornerRadii::all(2);
  } else if (k == WindowStyle::balloon) {
    d.shape = BoxShape::circle;
    if (hovered) d.fill = pal.accentPale;
    d.border = Border::all(pal.ink, 2);
  } else if (isTone(k)) {
    d.shape = BoxShape::circle;
    d.fill = hovered ? pal.hover : pal.sunken;
  } else {
    d.radius = CornerRadii::all(3);
    if (hovered) d.fill = pal.hover;
  }
  const QRectF face = QRectF(rect()).translated(facePressed() ? QPointF(1, 1) : QPointF());
  paintBoxDecoration(p, face, d);
  paintIcon(p, face, QStringLiteral("fermer"), 15, hovered && isInk(k) ? pal.surface : pal.inkSoft);
}

QMargins DialogHeader::padding(WindowStyle kind, bool tab) {
  // In the order left, top, right, bottom. The top is larger with a tab because the tab hangs into
  // the header.
  return QMargins(22, tab ? 24 : 18, 14, isBoard(kind) ? 18 : 12);
}

DialogHeader::DialogHeader(const QString& title, const QString& eyebrow, PressableArea::Action close,
                           const QString& closeTip, QWidget* parent)
    : QWidget(parent), title_(title), eyebrow_(eyebrow) {
  // Without a close action there is no button, and the checks of close_ below give its space to
  // the title.
  if (close) close_ = new DialogCloseButton(closeTip, std::move(close), this);
}

bool DialogHeader::tab() const { return isInk(currentWindowStyle()) && !eyebrow_.isEmpty(); }

int DialogHeader::heightForWidth(int width) const {
  const WindowStyle k = currentWindowStyle();
  const QMargins pad = padding(k, tab());
  // The button takes 30 px and a gap of 8. paintEvent() subtracts the same 38, and the two must
  // agree, or the title would wrap differently from how it was measured. A header 454 px wide with
  // a button leaves 380 for the title.
  const double room = width - pad.left() - pad.right() - (close_ ? 30 + 8 : 0);
  double h = measureText(title_, displayTextStyle(), room).height();
  if (!eyebrow_.isEmpty() && !tab()) h += measureText(labelTextTransform(eyebrow_), eyebrowStyle()).height() + 3;
  h = std::max(h, close_ ? 30.0 : 0.0);
  // The board style adds 13 px, 1 for the rule and 12 below it. The ruler strip, 8 px high, needs
  // no space of its own, as it lies in the 18 px of bottom padding above the rule.
  return int(std::ceil(h)) + pad.top() + pad.bottom() + (isBoard(k) ? 13 : 0);
}

void DialogHeader::resizeEvent(QResizeEvent*) {
  const QMargins pad = padding(currentWindowStyle(), tab());
  if (close_) close_->move(width() - pad.right() - 30, pad.top());
}

void DialogHeader::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  updateGeometry();
  update();
}

void DialogHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  const QMargins pad = padding(k, tab());
  if (isTone(k)) HalftonePainter{withAlpha(pal.accentStrong, 0.5), 7, 1.5, true}.paint(p, QSizeF(size()));
  if (isBoard(k)) {
    const double ruleY = height() - 13;
    p.save();
    p.translate(0, ruleY - 8);
    RulerStripBackdrop{}.paint(p, QSizeF(width(), 8));
    p.restore();
    p.fillRect(QRectF(0, ruleY, width(), 1), pal.line);
  }
  const double room = width() - pad.left() - pad.right() - (close_ ? 38 : 0);
  double y = pad.top();
  if (!eyebrow_.isEmpty() && !tab()) {
    const QString e = labelTextTransform(eyebrow_);
    drawText(p, QPointF(pad.left(), y), e, eyebrowStyle());
    y += measureText(e, eyebrowStyle()).height() + 3;
  }
  drawText(p, QPointF(pad.left(), y), title_, displayTextStyle(), room);
}

DialogFooter::DialogFooter(const std::vector<QWidget*>& actions, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  // The buttons keep 4 px around their faces; the padding and gaps count from the faces.
  row->setContentsMargins(16, 8, 16, 10);
  row->setSpacing(2);
  // The stretch comes first and pushes the buttons to the right, in the order given.
  row->addStretch();
  for (QWidget* a : actions) {
    a->setParent(this);
    row->addWidget(a, 0, Qt::AlignVCenter);
  }
}

void DialogFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  if (isTone(k)) p.fillRect(rect(), pal.sunken);
  if (isInk(k))
    p.fillRect(QRectF(0, 0, width(), 2.5), pal.ink);
  else if (k == WindowStyle::board)
    p.fillRect(QRectF(0, 0, width(), 1), pal.line);
}

AppDialog::AppDialog(Options o, QWidget* parent)
    : DialogFrame(new ColumnHost, o.width, std::nullopt, o.eyebrow, std::nullopt, parent) {
  // The base class is built before this body runs, so the column is created in the initialiser and
  // fetched back here to be filled. The cast holds as long as the surface's child is that
  // ColumnHost.
  auto* column = static_cast<ColumnHost*>(surface()->child());
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  header_ = new DialogHeader(o.title, o.eyebrow, o.close, o.closeTip, column);
  v->addWidget(header_);
  scroll_ = new QScrollArea(column);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (!o.scrollable) scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setAttribute(Qt::WA_TranslucentBackground);
  // Scroll area, viewport and body are all left unfilled, so that the surface's own fill shows
  // through.
  scroll_->viewport()->setAutoFillBackground(false);
  useThemedScrollBars(scroll_);
  auto* padded = new BodyHost;
  padded->setAutoFillBackground(false);
  auto* pv = new QVBoxLayout(padded);
  pv->setContentsMargins(o.bodyPadding);
  if (o.body) pv->addWidget(o.body);
  scroll_->setWidget(padded);
  padded->setAutoFillBackground(false);  // the scroll area turns it on
  // The stretch gives the body the height that header and footer leave, so when the window limits
  // the dialog it is the body that gives way.
  v->addWidget(scroll_, 1);
  if (!o.actions.empty()) {
    footer_ = new DialogFooter(o.actions, column);
    v->addWidget(footer_);
  }
  const QMargins bodyPad = o.bodyPadding;
  QWidget* body = o.body;
  // Adds up what the whole column wants at a width; FramedSurface::heightForWidth() ends up here
  // through childHeightFor(). The body is measured directly because a scroll area does not report
  // its content's height for a width. At w = 458 with 22 px of padding on each side, the body is
  // measured at 414.
  column->heightFor = [this, bodyPad, body](int w) {
    const int bodyWidth = w - bodyPad.left() - bodyPad.right();
    return header_->heightForWidth(w) + childHeightFor(body, bodyWidth) + bodyPad.top() + bodyPad.bottom() +
           (footer_ ? footer_->sizeHint().height() : 0);
  };
  // A body that fits shows no scroll bar. Left to itself, the scroll view keeps a bar it once
  // needed: the bar narrows the body, which then grows taller than the room again.
  if (o.scrollable)
    column->resized = [this, column] {
      // The comparison uses the column's full width, without a bar, so the result does not depend
      // on whether one is showing.
      const bool fits = column->height() >= column->heightForWidth(column->width());
      scroll_->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    };
}

QCoro::Task<> showMessageDialog(QWidget* context, const QString& closeLabel, const QString& message,
                                const QString& title) {
  // Held in a local: temporaries inside a co_await expression are destroyed twice by GCC 12.
  auto showing = showAppDialog<bool>(context, [=]() -> QWidget* {
    TextStyleOptions o;
    o.size = 14;
    o.lineHeight = 1.5;
    o.colour = AppPalette::current().inkSoft;
    auto* body = new TextView(message, appTextStyle(o));
    auto* ok = new PrimaryButton({closeLabel, {}, {}, false, false});
    // The action needs the button's own pointer, which exists only after construction, so the
    // options are set a second time.
    ok->setOptions({closeLabel, {}, [ok] { closeDialog(ok); }, false, false});
    return new AppDialog({title, {}, {}, {}, body, {ok}, 460, QMargins(22, 0, 22, 18), true});
  });
  // The result is dropped, because the button closes the dialog without a value; bool only fills
  // the template argument.
  co_await std::move(showing);
}

namespace {

QWidget* confirmMessage(const QString& message) {
  // No text means no body at all; AppDialog accepts null and shrinks to header, padding and
  // footer.
  if (message.isEmpty()) return nullptr;
  TextStyleOptions o;
  o.size = 14;
  o.lineHeight = 1.5;
  o.colour = AppPalette::current().inkSoft;
  return new TextView(message, appTextStyle(o));
}

}  // namespace

QCoro::Task<bool> showConfirmDialog(QWidget* context, const QString& cancelLabel, const QString& confirmLabel,
                                    const QString& title, const QString& message, bool destructive) {
  // The builder captures its strings by value, so it does not rely on the caller's references. It
  // makes the widgets anew, and each button closes the dialog with its own answer.
  auto asking = showAppDialog<bool>(context, [=]() -> QWidget* {
    auto* cancel = new SecondaryButton({cancelLabel, {}, {}, false});
    cancel->setOptions({cancelLabel, {}, [cancel] { closeDialogWith(cancel, false); }, false});
    auto* confirm = new PrimaryButton({confirmLabel, {}, {}, false, destructive});
    confirm->setOptions({confirmLabel, {}, [confirm] { closeDialogWith(confirm, true); }, false, destructive});
    return new AppDialog({title, {}, {}, {}, confirmMessage(message), {cancel, confirm}, 460, QMargins(22, 0, 22, 18), true});
  });
  const std::optional<bool> answer = co_await std::move(asking);
  // A dialog that ended without an answer counts as a refusal, so only the confirm button yields
  // true.
  co_return answer.value_or(false);
}

QCoro::Task<ConfirmAnswer> showConfirmDialog(QWidget* context, const QString& cancelLabel, const QString& alternativeLabel,
                                             const QString& confirmLabel, const QString& title, const QString& message) {
  auto asking = showAppDialog<ConfirmAnswer>(context, [=]() -> QWidget* {
    auto* cancel = new SecondaryButton({cancelLabel, {}, {}, false});
    cancel->setOptions({cancelLabel, {}, [cancel] { closeDialogWith(cancel, ConfirmAnswer::cancel); }, false});
    auto* alternative = new SecondaryButton({alternativeLabel, {}, {}, true});
    alternative->setOptions(
        {alternativeLabel, {}, [alternative] { closeDialogWith(alternative, ConfirmAnswer::alternative); }, true});
    auto* confirm = new PrimaryButton({confirmLabel, {}, {}, false, false});
    confirm->setOptions({confirmLabel, {}, [confirm] { closeDialogWith(confirm, ConfirmAnswer::confirm); }, false, false});
    return new AppDialog(
        {title, {}, {}, {}, confirmMessage(message), {cancel, alternative, confirm}, 460, QMargins(22, 0, 22, 18), true});
  });
  const std::optional<ConfirmAnswer> answer = co_await std::move(asking);
  // A missing answer counts as cancel here too; the other two values come only from their own
  // buttons.
  co_return answer.value_or(ConfirmAnswer::cancel);
}

}  // namespace quvrel
