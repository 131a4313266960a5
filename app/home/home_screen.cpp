/*
 * Builds and runs the home screen: a scrolling column with the wordmark, a headline, action cards
 * and the recent projects. The cards paint themselves and report by action or signal; HomeScreen
 * turns these into calls on the document controller, most of them run as detached coroutines that
 * recheck a QPointer to the screen after waiting. reloadRecent() loads the list and the set of
 * missing files, and rebuildRecent() makes the cards from them. sync() follows the controller's
 * changes, holding the cards back while a project opens, and applyTexts() renews texts and colours
 * after a change of language or theme.
 */
#include "home/home_screen.h"

#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "base/clock.h"
#include "core/demo_project.h"
#include "core/document_controller.h"
#include "core/file_selector.h"
#include "home/home_model.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/clamped_text.h"
#include "kit/decorative_painters.h"
#include "kit/flow_layout.h"
#include "kit/icon_button.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"
#include "kit/title_marks.h"

namespace quvrel {

namespace {

constexpr int kCardAnimationMs = 160;
constexpr int kCoverAnimationMs = 180;
// Compared with the screen's width in both applyTexts() and layOutColumn(), which must agree or
// the headline would change size with whichever ran last.
constexpr double kCompactWidth = 700;
constexpr double kColumnMaxWidth = 1080;
const QColor kDemoGround = QColor::fromRgb(0x1D, 0x2A, 0x5C);
const QColor kDemoTitle = QColor::fromRgb(0xF7, 0xEA, 0xD0);

// Asked for anew at each use, so painting code follows a theme change by itself. Colours already
// handed to a text view do not, which is why applyTexts() sets those styles again.
const AppPalette& pal() { return AppPalette::current(); }

// The curve has to end at (1, 1), where Qt expects an easing to finish; it starts fast and slows
// down towards the end.
QEasingCurve easeOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

// "Geist" in the board kinds, else "Newsreader": the family of the home screen's titles.
QString titleFamily() { return isBoard(currentWindowStyle()) ? QStringLiteral("Geist") : QStringLiteral("Newsreader"); }

TextStyle styleOf(double size, int weight, const QColor& colour, const QString& family = QStringLiteral("Geist"),
                  std::optional<double> lineHeight = std::nullopt) {
  return kitTextStyle(size, weight, colour, family, lineHeight);
}

// The demo card's picture: the assets first, then the built demo folder.
const QImage& demoPreview() {
  // Read once, when a demo cover is first painted, and kept for the life of the process. The
  // result may be a null image, so paintCover() tests it before drawing.
  static const QImage image = [] {
    for (const QString& path : {QStringLiteral(":/assets/demo/renard-apercu.png"),
                                demoAssetFolder() + QStringLiteral("/renard-apercu.png")}) {
      QImage read(path);
      if (!read.isNull()) return read;
    }
    return QImage();
  }();
  return image;
}

// The two-run headline: the lead text, a blank, then the accent text in the deep accent (italic
// and lighter outside the board kinds); lines centred.
class HeadlineView : public QWidget {
 public:
  explicit HeadlineView(QWidget* parent) : QWidget(parent) {
    // The height is fixed to what heightForWidth() answers, so the column's layout cannot stretch
    // the headline.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // New words or a new size can change the number or height of the lines, so the layout has to ask
  // for the height again; a repaint alone would draw into the old one.
  void setContent(QString lead, QString accent, double size) {
    lead_ = std::move(lead);
    accent_ = std::move(accent);
    size_ = size;
    updateGeometry();
    update();
  }
  bool hasHeightForWidth() const override { return true; }
  // Measures with the same pass that paints, so height and drawing cannot drift apart; rounding up
  // keeps the last line from being cut.
  int heightForWidth(int width) const override { return int(std::ceil(layOut(width, nullptr))); }
  QSize sizeHint() const override { return QSize(600, heightForWidth(600)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    layOut(width(), &painter);
  }

 private:
  TextStyle base() const {
    TextStyle style = displayTextStyle(size_);
    style.lineHeight = 1.1;
    return style;
  }
  // Breaks the text into lines for the given width and returns their total height; with a painter
  // it also draws them, with null it only measures.
  double layOut(double width, QPainter* painter) const {
    const TextStyle style = base();
    const QString text = lead_ + QLatin1Char(' ') + accent_;
    QTextLayout layout(text, style.font());
    QTextCharFormat accent;
    accent.setForeground(pal().accentStrong);
    if (!isBoard(currentWindowStyle())) {
      accent.setFontItalic(true);
      accent.setFontWeight(400);
    }
    // The range starts after the lead and its blank: a lead of 4 characters puts the accent at 5.
    // If the joining text changes, this offset has to change with it.
    QTextLayout::FormatRange range{int(lead_.size() + 1), int(accent_.size()), accent};
    layout.setFormats({range});
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const double lineHeight = style.size * style.lineHeight.value_or(1.1);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // At least 1 wide, as a widget not laid out yet may have no width.
      line.setLineWidth(std::max(width, 1.0));
      // Lines advance by a fixed step, 44 at a style size of 40, and the font's own line height is
      // centred in it. The italic accent therefore does not make its lines taller than the others.
      line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
      y += lineHeight;
    }
    layout.endLayout();
    if (painter) {
      // The pen colours the lead only; the accent's format brings its own foreground.
      painter->setPen(style.colour);
      layout.draw(painter, QPointF(0, 0));
    }
    return y;
  }
  QString lead_, accent_;
  double size_ = 40;
};

// The wordmark: the logo and "Quvrel", centred.
QWidget* newWordmark(QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addStretch(1);
  layout->addWidget(new AppLogo(44, row));
  auto* word = new TextView(QStringLiteral("Quvrel"), styleOf(26, 500, pal().ink, titleFamily()), row);
  // applyTexts() finds the view by this name to restyle it, so the two strings must stay equal.
  word->setObjectName(QStringLiteral("wordmark"));
  layout->addWidget(word, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return row;
}

// The recent header: a rule, the clock, the title and a second rule, the rules sharing the width.
class RecentHeader : public QWidget {
 public:
  explicit RecentHeader(QWidget* parent) : QWidget(parent) { setFixedHeight(34); }
  void setTitle(QString title) {
    title_ = std::move(title);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle style = styleOf(20, 500, pal().ink, titleFamily());
    const QSizeF text = measureText(title_, style);
    const double icon = 17, gap = 10;
    // Clock, a gap of 8 and the title are centred as one block. At a width of 1000 with a title 75
    // wide the block is 100 and starts at 450, leaving rules of 440 on both sides.
    const double middle = icon + 8 + text.width();
    const double left = (width() - middle) / 2;
    const bool ink = isInk(currentWindowStyle());
    const double thickness = ink ? 2 : 1;
    const QColor rule = ink ? pal().ink : pal().line;
    const double y = height() / 2.0;
    // A title wider than the header would give a negative rule length, so both rules stop at 0.
    p.fillRect(QRectF(0, y - thickness / 2, std::max(left - gap, 0.0), thickness), rule);
    p.fillRect(QRectF(left + middle + gap, y - thickness / 2, std::max(width() - left - middle - gap, 0.0), thickness), rule);
    paintIcon(p, QRectF(left, y - icon / 2, icon, icon), QStringLiteral("horloge"), icon, pal().muted);
    drawText(p, QPointF(left + icon + 8, y - text.height() / 2), title_, style);
  }

 private:
  QString title_;
};

// Empty until a maker is set; the cards test it before calling it.
RecentCardBadge& recentCardBadge() {
  static RecentCardBadge make;
  return make;
}

}  // namespace

// Cards ask for their badge while they are constructed, so a maker set later reaches only the
// cards built after it.
void setRecentCardBadge(RecentCardBadge make) { recentCardBadge() = std::move(make); }

// --- HomeActionCard -------------------------------------------------------------------------

HomeActionCard::HomeActionCard(QString icon, bool primary, QWidget* parent)
    : PressableArea(parent), icon_(std::move(icon)), primary_(primary), lift_(kCardAnimationMs, 0.0, [this] { update(); }, this) {
  lift_.setEasing(easeOut());
  // The widget is larger than the card it paints by kHomeCardRoom on each side, because a widget
  // cannot paint its lift and shadow outside its own rectangle.
  setFixedSize(sizeHint());
  setFacePainter([this](QPainter& painter, const QRectF&, bool hovered, bool pressed) { paintFace(painter, hovered, pressed); });
  // Hovering only sets where the lift is heading; the animation then calls update() as it moves,
  // and paintFace() reads the current value.
  connect(this, &PressableArea::faceChanged, this, [this](bool hovered, bool) { lift_.setTarget(hovered ? 1.0 : 0.0); });
}

void HomeActionCard::setTexts(QString title, QString hint) {
  title_ = std::move(title);
  hint_ = std::move(hint);
  setLabel(title_);
  update();
}

QSize HomeActionCard::sizeHint() const { return QSize(int(kWidth) + 2 * kHomeCardRoom, int(kHeight) + 2 * kHomeCardRoom); }

// Gives the card's place for a state at once, with the full 3 of the lift, whereas paintFace()
// moves through the values between. The offsets in both must be kept equal.
QRectF HomeActionCard::cardRect(bool hovered, bool pressed) const {
  const QRectF rest(kHomeCardRoom, kHomeCardRoom, kWidth, kHeight);
  if (isInk(currentWindowStyle())) return rest.translated(-buttonPressOffset(hovered, pressed));
  return rest.translated(0, hovered ? -3 : 0);
}

void HomeActionCard::paintFace(QPainter& p, bool hovered, bool pressed) {
  p.setRenderHint(QPainter::Antialiasing);
  const WindowStyle kind = currentWindowStyle();
  const double lift = lift_.value().toDouble();
  QRectF card(kHomeCardRoom, kHomeCardRoom, kWidth, kHeight);
  // In the ink kinds the card jumps by the press offset without animation; in the others it glides
  // up with the lift.
  if (isInk(kind)) card.translate(-buttonPressOffset(hovered, pressed));
  else card.translate(0, -3 * lift);
  paintBoxDecoration(p, card, themedCardDecoration(hovered, primary_));
  // The marks are placed by the widget's size, not the card's, so they stand still while the card
  // moves.
  if (isBoard(kind) && hovered) CropMarksPainter{5, 11, pal().accentStrong}.paint(p, size());

  const QRectF inner = card.adjusted(20, 20, -20, -18);
  const QRectF tile(inner.topLeft(), QSizeF(42, 42));
  // 21 is half the tile's 42 and makes it a circle; the remaining kinds get a rounded square whose
  // radius follows the theme.
  const double radius = kind == WindowStyle::tone || isBalloon(kind) ? 21 : themeScaledSize(12);
  QPainterPath tilePath;
  tilePath.addRoundedRect(tile, radius, radius);
  p.fillPath(tilePath, primary_ ? pal().accent : pal().sunken);
  if (isInk(kind)) p.strokePath(tilePath, QPen(pal().ink, 1.5));
  paintIcon(p, tile, icon_, 21, primary_ ? pal().onAccent : pal().inkSoft);

  const TextStyle titleStyle = isBoard(kind) ? styleOf(17, 600, pal().ink, QStringLiteral("Geist"), 1.15)
                                             : styleOf(19, 500, pal().ink, QStringLiteral("Newsreader"), 1.15);
  const TextStyle hintStyle = styleOf(12.5, 400, pal().muted, QStringLiteral("Geist"), 1.4);
  // Clamped and measured at the same width and style as it is drawn with, else the height used for
  // placing the title would be wrong.
  const QString hint = clampToLines(hint_, hintStyle, inner.width(), 2);
  const QSizeF hintSize = measureText(hint, hintStyle, inner.width());
  const QString title = elidedLine(title_, titleStyle, inner.width());
  const QSizeF titleSize = measureText(title, titleStyle, inner.width());
  // The texts are stacked from the bottom up: the hint rests on the lower edge and the title
  // stands 4 above it, so a hint of one line lets the title sit lower.
  const double hintTop = inner.bottom() - hintSize.height();
  drawText(p, QPointF(inner.left(), hintTop - 4 - titleSize.height()), title, titleStyle, inner.width());
  drawText(p, QPointF(inner.left(), hintTop), hint, hintStyle, inner.width());
}

// --- RecentProjectCard ----------------------------------------------------------------------

RecentProjectCard::RecentProjectCard(RecentProject entry, bool missing, const UiText& texts, QDate today, QWidget* parent)
    : QWidget(parent),
      entry_(std::move(entry)),
      missing_(missing),
      demo_(isDemoProjectPath(entry_.path)),
      texts_(texts),
      coverWidth_(recentCoverWidth(entry_.widthMm, entry_.heightMm)),
      dateText_(missing ? texts.text(QStringLiteral("home_missing")) : openedDateText(texts, entry_.opened, today)),
      lift_(kCoverAnimationMs, 0.0, [this] { update(); }, this) {
  // The initialisers above read entry_ after the move into it, and members are initialised in the
  // order of their declaration, so entry_ must stay declared ahead of demo_, coverWidth_ and
  // dateText_.
  lift_.setEasing(easeOut());
  setAttribute(Qt::WA_Hover);
  setFixedSize(sizeHint());
  const double column = recentColumnWidth(coverWidth_);
  cover_ = new HoverArea(this);
  // The cover is centred in its column: 120 wide in a column of 150, it starts 15 in.
  cover_->setGeometry(QRect(kHomeCardRoom + int((column - coverWidth_) / 2), kHomeCardRoom, int(coverWidth_), int(kCoverHeight)));
  cover_->setLabel(entry_.title.isEmpty() ? texts.text(QStringLiteral("untitled")) : entry_.title);
  // A missing project keeps its cover and label but gets no action, so a click on it opens
  // nothing.
  if (!missing_) cover_->setAction([this] { Q_EMIT openRequested(entry_.path); });
  // The card paints the cover itself (it lifts out of the area); the area only takes the taps.
  cover_->setFacePainter([](QPainter&, const QRectF&, bool, bool) {});

  IconButton::Options options;
  // The demo's button has a label and icon of its own, yet sends the same signal as the others.
  options.label = texts.text(demo_ ? QStringLiteral("home_demo_delete") : QStringLiteral("home_forget"));
  options.icon = demo_ ? QStringLiteral("vider") : QStringLiteral("fermer");
  options.width = 24;
  options.iconSize = 13;
  options.radius = 6;
  // The card only reports the wish. HomeScreen::forgetRecent() changes the stored list and builds
  // the cards anew, which is what takes this one away.
  options.action = [this] { Q_EMIT forgetRequested(entry_.path); };
  forget_ = new IconButton(options, this);
  forget_->move(kHomeCardRoom + int(column) - 24, kHomeCardRoom + int(kCoverHeight) + 6);
  // Shown from the start for a missing project, since forgetting it is all the card still offers;
  // otherwise setHovered() brings it up.
  forget_->setVisible(missing_);

  // The cloud status sits at the end of the date line, before the forget button, in a 14 × 14 box
  // of its own: the badge takes its size only once a status is known.
  if (!missing_ && recentCardBadge()) {
    auto* box = new QWidget(this);
    // Counted from the column's right edge: 24 for the button, a gap of 6, then the box of 14. In
    // a column of 150 it starts at 106.
    box->setGeometry(kHomeCardRoom + int(column) - 24 - 6 - 14, kHomeCardRoom + int(kCoverHeight) + 6 + 5, 14, 14);
    // The maker's answer decides whether the box stays; without a badge it is deleted at once, so
    // no empty widget lies over the card.
    if (recentCardBadge()(entry_.path, texts, box)) badge_ = box;
    else delete box;
  }
}

QSize RecentProjectCard::sizeHint() const {
  // The height is the cover, a gap of 10 and a row of 24, 246 in all, plus the room above and
  // below. paintEvent() and the button's position rely on the same numbers.
  return QSize(int(std::ceil(recentColumnWidth(coverWidth_))) + 2 * kHomeCardRoom, int(kCoverHeight) + 10 + 24 + 2 * kHomeCardRoom);
}

// Hovering is followed on the whole card rather than on the cover, so the forget button stays
// visible while the pointer travels down to it.
void RecentProjectCard::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  setHovered(true);
}

void RecentProjectCard::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setHovered(false);
}

// Does nothing when the state is unchanged, so the animation and the button are touched on real
// changes only. A missing project's card does not lift.
void RecentProjectCard::setHovered(bool hovered) {
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  forget_->setVisible(hovered_ || missing_);
  lift_.setTarget(hovered_ && !missing_ ? 1.0 : 0.0);
  update();
}

void RecentProjectCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double column = recentColumnWidth(coverWidth_);
  const double lift = lift_.value().toDouble();
  // Only the painted cover rises, by up to 4; the area that takes the clicks stays where it is, so
  // the lift cannot pull it from under a pointer at its lower edge.
  const QRectF box(kHomeCardRoom + (column - coverWidth_) / 2, kHomeCardRoom - 4 * lift, coverWidth_, kCoverHeight);
  p.save();
  // Fades the cover of a missing project alone; the restore below brings full opacity back for the
  // date line.
  p.setOpacity(missing_ ? 0.5 : 1.0);
  paintCover(p, box);
  p.restore();

  const double rowTop = kHomeCardRoom + kCoverHeight + 10;
  const TextStyle dateStyle = styleOf(11.5, 400, missing_ ? pal().danger : pal().muted);
  // Room for the button (24), the badge box (14) and two gaps of 6 is set aside even when neither
  // shows, so the date does not shorten on hovering. A column of 150 leaves 100.
  const double dateWidth = column - 24 - 14 - 12;
  drawText(p, QPointF(kHomeCardRoom, rowTop + 3), elidedLine(dateText_, dateStyle, dateWidth), dateStyle);
}

void RecentProjectCard::paintCover(QPainter& p, const QRectF& box) {
  const WindowStyle kind = currentWindowStyle();
  const bool ink = isInk(kind);
  const bool raised = hovered_ && !missing_;
  const double right = themeScaledSize(8);
  BoxDecoration d;
  d.fill = pal().surface;
  d.radius = CornerRadii{3, right, right, 3};
  d.border = ink ? Border::all(pal().ink, 2) : Border::all(pal().line, 1);
  // The ink kinds show a raised cover by a longer hard shadow; the others change to a different
  // set of shadows.
  if (ink) d.shadows = {Shadow{themeHardShadowColour(), raised ? QPointF(5, 5) : QPointF(3, 3), 0, 0}};
  else d.shadows = raised ? raisedShadows() : softShadow();
  if (demo_) d.fill = kDemoGround;
  paintBoxDecoration(p, box, d);

  // The decoration is painted before the clip is set, since its shadow lies outside the outline.
  // What follows is clipped, so the spine and the picture cannot square off the rounded corners.
  const QPainterPath clip = boxPath(box, d.radius);
  p.save();
  p.setClipPath(clip);
  const QString title = entry_.title.isEmpty() ? texts_.text(QStringLiteral("untitled")) : entry_.title;
  if (demo_) {
    // The story's picture rests on the cover's bottom edge, fitted to its width, and leaves the
    // upper part of the cover to the title.
    const QImage& preview = demoPreview();
    if (!preview.isNull()) {
      // The picture takes at most 62 % of the height. On a cover of 150 × 212 that is 131.4: a
      // picture of 300 × 400 would first be 150 × 200 and is then shrunk to 98.6 × 131.4.
      const double room = box.height() * 0.62;
      double w = box.width(), h = w * preview.height() / std::max(preview.width(), 1);
      // The width is scaled while h still holds the old height; swapping the two assignments would
      // leave the width unshrunk.
      if (h > room) w *= room / h, h = room;
      p.drawImage(QRectF(box.center().x() - w / 2, box.bottom() - h, w, h), preview);
    }
    const TextStyle style = styleOf(16, 600, kDemoTitle, QStringLiteral("Geist"), 1.1);
    const double w = box.width() - 28;
    drawText(p, box.topLeft() + QPointF(14, 14), clampToLines(title, style, w, 3), style, w);
    TextStyle badge = styleOf(10, 700, pal().onAccent);
    badge.letterSpacing = 0.8;
    const QString badgeText = texts_.text(QStringLiteral("home_demo_badge")).toUpper();
    // 16 and 6 are the padding of both sides together, matching the offset of 8 and 3 at which the
    // text is drawn.
    const QSizeF size = measureText(badgeText, badge) + QSizeF(16, 6);
    const QRectF pill(box.right() - 8 - size.width(), box.bottom() - 8 - size.height(), size.width(), size.height());
    QPainterPath pillPath;
    // Half the height as radius rounds the ends fully.
    pillPath.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.fillPath(pillPath, pal().accent);
    drawText(p, pill.topLeft() + QPointF(8, 3), badgeText, badge);
  } else {
    double left = box.left() + 14;
    // An album gets a spine 10 wide and its texts move right by as much; a drawing has no spine
    // and shows an icon in place of the short bar.
    if (!entry_.drawing) {
      QLinearGradient spine(box.topLeft(), box.topLeft() + QPointF(10, 0));
      spine.setColorAt(0, pal().accent);
      spine.setColorAt(1, pal().accentStrong);
      p.fillRect(QRectF(box.left(), box.top(), 10, box.height()), spine);
      left += 10;
      QPainterPath bar;
      bar.addRoundedRect(QRectF(left, box.top() + 16, 24, 2), 2, 2);
      p.fillPath(bar, pal().accent);
    } else {
      paintIcon(p, QRectF(left, box.top() + 14, 16, 16), QStringLiteral("pinceau"), 16, pal().accentStrong);
    }
    // What remains beside a margin of 12 on the right: 84 on an album's cover 120 wide, where left
    // is 24.
    const double w = box.right() - 12 - left;
    const TextStyle countStyle = styleOf(10.5, 400, pal().muted);
    const QString count = entry_.drawing ? sheetsCountText(texts_, entry_.pages) : pagesCountText(texts_, entry_.pages);
    const QSizeF countSize = measureText(count, countStyle, w);
    const TextStyle titleStyle = styleOf(18, 500, pal().ink, titleFamily(), 1.08);
    const QString shown = clampToLines(title, titleStyle, w, 4);
    const QSizeF titleSize = measureText(shown, titleStyle, w);
    // Stacked from the bottom like the action cards' texts: the count keeps its place and a longer
    // title grows upwards, up to four lines.
    const double countTop = box.bottom() - 14 - countSize.height();
    drawText(p, QPointF(left, countTop - 10 - titleSize.height()), shown, titleStyle, w);
    drawText(p, QPointF(left, countTop), count, countStyle, w);
  }
  p.restore();
}

// --- HomeScreen -----------------------------------------------------------------------------

HomeScreen::HomeScreen(DocumentController& document, QWidget* parent) : QWidget(parent), document_(&document) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* centring = new QHBoxLayout(content);
  centring->setContentsMargins(0, 36, 0, 48);
  column_ = new QWidget(content);
  // Equal stretches on both sides keep the column centred; its width is set by layOutColumn().
  centring->addStretch(1);
  centring->addWidget(column_);
  centring->addStretch(1);
  QScrollArea* scroll = themedScrollArea(content, this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Viewport and content stay unfilled so that the background painted by paintEvent() shows
  // through.
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  outer->addWidget(scroll);

  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  wordmark_ = newWordmark(column_);
  col->addWidget(wordmark_);
  // Kept as a member because layOutColumn() shrinks this gap on a narrow screen.
  wordmarkGap_ = new QSpacerItem(0, 48, QSizePolicy::Minimum, QSizePolicy::Fixed);
  col->addSpacerItem(wordmarkGap_);
  kicker_ = new TextView(QString(), monoTextStyle(), column_);
  kicker_->setAlignment(Qt::AlignHCenter);
  col->addWidget(kicker_);
  col->addSpacing(12);
  headline_ = new HeadlineView(column_);
  col->addWidget(headline_);
  // The cards' own room makes up the rest of the distance, so 34 is what the eye sees. The other
  // spacings that subtract kHomeCardRoom work the same way.
  col->addSpacing(34 - kHomeCardRoom);

  auto* cardsBox = new QWidget(column_);
  // Neighbouring cards each bring their room, hence twice the room is taken off to leave 18
  // between the visible edges.
  auto* cardsFlow = new FlowLayout(cardsBox, 18 - 2 * kHomeCardRoom, 18 - 2 * kHomeCardRoom, true);
  // The order of the rows is shared by index with the keys in applyTexts() and the actions in
  // sync(); a card added or moved here has to be added or moved there too.
  const struct {
    const char* icon;
    bool primary;
    void (HomeScreen::*action)();
  } rows[] = {{"plus", true, &HomeScreen::newProject},
              {"pinceau", false, &HomeScreen::newDrawing},
              {"dossier", false, &HomeScreen::openFromDialog},
              {"crayon", false, &HomeScreen::openFreeSheet},
              {"livre", false, &HomeScreen::openDemo}};
  for (const auto& row : rows) {
    auto* card = new HomeActionCard(QString::fromLatin1(row.icon), row.primary, cardsBox);
    cardsFlow->addWidget(card);
    cards_.append(card);
  }
  col->addWidget(cardsBox);

  error_ = new TextView(QString(), styleOf(13, 400, pal().danger), column_);
  error_->setAlignment(Qt::AlignHCenter);
  error_->hide();
  col->addSpacing(16 - kHomeCardRoom);
  col->addWidget(error_);
  col->addSpacing(44);
  recentHeader_ = new RecentHeader(column_);
  col->addWidget(recentHeader_);
  col->addSpacing(26 - kHomeCardRoom);

  recentBox_ = new QWidget(column_);
  recentFlow_ = new FlowLayout(recentBox_, 22 - 2 * kHomeCardRoom, 26 - 2 * kHomeCardRoom, true);
  col->addWidget(recentBox_);
  recentEmpty_ = new TextView(QString(), styleOf(15, 400, pal().muted, titleFamily()), column_);
  recentEmpty_->setAlignment(Qt::AlignHCenter);
  recentEmpty_->hide();
  col->addWidget(recentEmpty_);
  // Holds a height of 180 until the first list has arrived, so that the space is not empty and
  // what lies below shifts less.
  recentSpace_ = new QWidget(column_);
  recentSpace_->setFixedHeight(180);
  col->addWidget(recentSpace_);

  col->addSpacing(36);
  // Only an empty, named slot is made here; its layout is kept in shelfSlot_ for content added
  // later.
  auto* shelf = new QWidget(column_);
  shelf->setObjectName(QStringLiteral("cloudShelfSlot"));
  shelfSlot_ = new QVBoxLayout(shelf);
  shelfSlot_->setContentsMargins(0, 0, 0, 0);
  col->addWidget(shelf);
  col->addStretch(1);

  connect(&document, &DocumentController::changed, this, &HomeScreen::sync);
  // The recent cards are built anew rather than restyled. The widgets that stay get their styles
  // again from applyTexts(), since those hold colours of the former theme.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    applyTexts();
    rebuildRecent();
    update();
  });
  // Texts first: this records the language, so sync() does not take it for a change. sync() then
  // gives the action cards their actions, which they lack until now.
  applyTexts();
  sync();
}

HomeScreen::~HomeScreen() = default;

UiText HomeScreen::texts() const {
  // Falls back to default texts when there is no document or it has none yet, so callers need no
  // check of their own.
  return document_ && document_->texts() ? *document_->texts() : UiText();
}

// Read from the layout rather than from the box's children: cards that rebuildRecent() has taken
// out but that are not yet deleted are left out.
QList<RecentProjectCard*> HomeScreen::recentCards() const {
  QList<RecentProjectCard*> cards;
  for (int i = 0; i < recentFlow_->count(); ++i)
    if (auto* card = qobject_cast<RecentProjectCard*>(recentFlow_->itemAt(i)->widget())) cards << card;
  return cards;
}

void HomeScreen::applyTexts() {
  const UiText t = texts();
  // What sync() compares with to notice a change of language.
  language_ = t.language();
  const bool compact = width() < kCompactWidth;
  TextStyle kicker = monoTextStyle();
  kicker.size = 12;
  kicker_->setStyle(kicker);
  kicker_->setText(t.text(QStringLiteral("home_kicker")).toUpper());
  static_cast<HeadlineView*>(headline_)->setContent(t.text(QStringLiteral("home_title_a")), t.text(QStringLiteral("home_title_b")),
                                                    compact ? 28 : 40);
  static const char* const keys[][2] = {{"home_new", "home_new_hint"},
                                        {"home_new_drawing", "home_new_drawing_hint"},
                                        {"home_open", "home_open_hint"},
                                        {"home_sketch", "home_sketch_hint"},
                                        {"home_demo", "home_demo_hint"}};
  for (int i = 0; i < cards_.size(); ++i)
    cards_[i]->setTexts(t.text(QString::fromLatin1(keys[i][0])), t.text(QString::fromLatin1(keys[i][1])));
  static_cast<RecentHeader*>(recentHeader_)->setTitle(t.text(QStringLiteral("home_recent")));
  recentEmpty_->setText(t.text(QStringLiteral("home_recent_empty")));
  TextStyle empty = styleOf(15, 400, pal().muted, titleFamily());
  empty.italic = true;
  recentEmpty_->setStyle(empty);
  error_->setStyle(styleOf(13, 400, pal().danger));
  if (auto* word = wordmark_->findChild<TextView*>(QStringLiteral("wordmark")))
    word->setStyle(styleOf(26, 500, pal().ink, titleFamily()));
}

void HomeScreen::sync() {
  if (!document_) return;
  // rebuildRecent() calls sync() again at its end. applyTexts() has stored the new language by
  // then, so the inner call skips this branch and the recursion stops.
  if (document_->texts() && document_->texts()->language() != language_) {
    applyTexts();
    rebuildRecent();
  }
  // Every card waits while a project opens.
  const bool busy = document_->opening();
  static void (HomeScreen::*const actions[])() = {&HomeScreen::newProject, &HomeScreen::newDrawing, &HomeScreen::openFromDialog,
                                                  &HomeScreen::openFreeSheet, &HomeScreen::openDemo};
  for (int i = 0; i < cards_.size(); ++i) {
    // Actions are removed or given back only when the card's state differs, as this runs on every
    // change of the document.
    const bool enabled = cards_[i]->isActionEnabled();
    if (busy && enabled) cards_[i]->setAction({});
    if (!busy && !enabled) cards_[i]->setAction([this, action = actions[i]] { (this->*action)(); });
  }
  // The covers are disabled instead, which leaves their actions in place and keeps missing
  // projects without one.
  for (RecentProjectCard* card : recentCards()) card->cover()->setEnabled(!busy);
}

void HomeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Read again at every showing, so the list is current when the user comes back to this screen.
  reloadRecent();
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOutColumn();
}

void HomeScreen::layOutColumn() {
  const bool compact = width() < kCompactWidth;
  // 1400 wide leaves 1288 between the margins, held to 1080; 600 wide is compact and leaves 560.
  const int margin = compact ? 20 : 56;
  wordmarkGap_->changeSize(0, compact ? 30 : 48, QSizePolicy::Minimum, QSizePolicy::Fixed);
  // Changing a spacer's size does not tell its layout, so the old gap would stay until something
  // else invalidated it.
  column_->layout()->invalidate();
  // The column's content is the given width; the cards' room for their lift and shadows lies
  // beyond it on both sides.
  column_->setFixedWidth(std::max(0, std::min(width() - 2 * margin, int(kColumnMaxWidth))) + 2 * kHomeCardRoom);
  static_cast<HeadlineView*>(headline_)->setContent(texts().text(QStringLiteral("home_title_a")),
                                                    texts().text(QStringLiteral("home_title_b")), compact ? 28 : 40);
}

void HomeScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), pal().background);
}

void HomeScreen::reloadRecent() {
  if (!document_) return;
  // Numbers the loads so that only the latest may deliver its result; showing the screen and
  // forgetting a project can start them in quick succession.
  const int serial = ++loadSerial_;
  QPointer<HomeScreen> self(this);
  // Taken before the coroutine starts, so the loading needs neither the screen nor the controller.
  const QString file = document_->recentFile();
  startDetachedCall([self, serial, file]() -> QCoro::Task<> {
    auto loading = loadRecentProjects(file);
    QList<RecentProject> list = co_await std::move(loading);
    // Whether each file is still there is asked away from the interface (a network folder can be slow).
    auto checking = onWorker([list] {
      QSet<QString> missing;
      for (const RecentProject& entry : list)
        if (!QFileInfo::exists(entry.path)) missing.insert(entry.path);
      return missing;
    });
    QSet<QString> missing = co_await std::move(checking);
    // Both may have changed during the two waits: the screen can be gone, or a later load may have
    // started, whose result must not be overwritten by this older one.
    if (!self || self->loadSerial_ != serial) co_return;
    self->recent_ = std::move(list);
    self->missing_ = std::move(missing);
    self->rebuildRecent();
  });
}

void HomeScreen::rebuildRecent() {
  // takeAt() hands the item over, so it is deleted here. The card goes by deleteLater(), which
  // lets it finish an event it may still be handling.
  while (QLayoutItem* item = recentFlow_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // Of the three widgets one is visible: the placeholder before the first load, the line of text
  // for an empty list, the box for a filled one.
  recentSpace_->setVisible(!recent_);
  recentEmpty_->setVisible(recent_ && recent_->isEmpty());
  recentBox_->setVisible(recent_ && !recent_->isEmpty());
  if (!recent_) return;
  // Texts and date are taken once, so all cards of a list measure their day against the same
  // today.
  const UiText t = texts();
  const QDate today = appClock().nowLocal().date();
  for (const RecentProject& entry : *recent_) {
    auto* card = new RecentProjectCard(entry, missing_.contains(entry.path), t, today, recentBox_);
    connect(card, &RecentProjectCard::openRequested, this, &HomeScreen::openRecent);
    connect(card, &RecentProjectCard::forgetRequested, this, &HomeScreen::forgetRecent);
    recentFlow_->addWidget(card);
    card->show();  // the box is shown already: a layout would show it only on the next turn
  }
  // The new covers start enabled; if a project is opening at this moment, they have to be disabled
  // like the ones they replace.
  sync();
}

// No text hides the line, so clearing an error and having none are the same state.
void HomeScreen::setErrorText(std::optional<QString> text) {
  errorText_ = std::move(text);
  error_->setText(errorText_.value_or(QString()));
  error_->setVisible(errorText_.has_value());
}

// The common path of opening a project: refuses to start a second opening, clears the old error,
// runs the given task and shows the text it returns on failure. No text means that it succeeded.
void HomeScreen::runOpening(std::function<QCoro::Task<std::optional<QString>>(DocumentController&)> open) {
  if (!document_ || document_->opening()) return;
  setErrorText(std::nullopt);
  QPointer<HomeScreen> self(this);
  // Guarded apart from the screen, as either may be destroyed while the coroutine is pending.
  QPointer<DocumentController> document(document_);
  startDetachedCall([self, document, open]() -> QCoro::Task<> {
    if (!document) co_return;
    auto opening = open(*document);
    const std::optional<QString> failed = co_await std::move(opening);
    // A success needs nothing here, since the error was cleared before the start.
    if (self && failed) self->setErrorText(failed);
  });
}

void HomeScreen::newProject() {
  if (!document_) return;
  setErrorText(std::nullopt);
  startDetached(document_->newProjectAction());
}

void HomeScreen::newDrawing() {
  if (document_) startDetached(document_->newDrawingAction());
}

void HomeScreen::openFreeSheet() {
  if (document_) startDetached(document_->openFreeSheet());
}

void HomeScreen::openFromDialog() {
  if (!document_ || document_->opening()) return;
  setErrorText(std::nullopt);
  QPointer<HomeScreen> self(this);
  const FileTypeGroup group = document_->projectFileGroup();
  startDetachedCall([self, group]() -> QCoro::Task<> {
    auto picking = fileSelector().openFile({group});
    const std::optional<QString> path = co_await std::move(picking);
    // No path means that the dialog was closed without a choice. openRecent() checks again whether
    // something is opening, which may have begun while the dialog was up.
    if (self && path) self->openRecent(*path);
  });
}

void HomeScreen::openRecent(const QString& path) {
  // The path is captured by value: the reference may belong to a recent card's entry, and the card
  // can be gone before the task has finished.
  runOpening([path](DocumentController& d) { return d.openProjectFile(path); });
}

void HomeScreen::openDemo() {
  if (!document_) return;
  // Language and list file are fetched first, so the installing step works from its own copies and
  // does not reach back to the screen.
  const QString language = texts().language();
  const QString recentFile = document_->recentFile();
  runOpening([language, recentFile](DocumentController& d) {
    // Found or installed first, inside the same guard as the opening itself.
    return d.openProjectFile(demoFilePath(language), [language, recentFile]() -> QCoro::Task<> {
      auto ensuring = ensureDemoProject(language, recentFile);
      co_await std::move(ensuring);
    });
  });
}

void HomeScreen::forgetRecent(const QString& path) {
  if (!document_) return;
  QPointer<HomeScreen> self(this);
  const QString file = document_->recentFile();
  // Captures a copy of the path, because the reload at the end deletes the card whose entry the
  // reference came from.
  startDetachedCall([self, path, file]() -> QCoro::Task<> {
    auto forgetting = forgetRecentProject(path, file);
    co_await std::move(forgetting);
    // Only after the forgetting has finished; an earlier reload could still read the entry from
    // the file.
    if (self) self->reloadRecent();
  });
}

}  // namespace quvrel
