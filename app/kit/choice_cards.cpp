/*
 * Draws the pickable cards, swatches, chips, tiles and rows of the choosers, with a callout note
 * and the list of brush formats. The widgets take their content at construction, and the setters
 * store a new value and ask for a repaint. Palette colours are looked up at paint time, not
 * stored. Sizes set in a constructor are often the same sums that its paintEvent uses as offsets,
 * so the two must change together.
 */
#include "kit/choice_cards.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

#include "kit/backdrops.h"
#include "kit/decorative_painters.h"
#include "kit/dialog_frame.h"
#include "kit/hover_tip.h"
#include "kit/paint_box.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

void fillBox(QPainter& p, const QRectF& r, const QColor& c, double radius = 0) {
  BoxDecoration d;
  d.fill = c;
  d.radius = CornerRadii::all(radius);
  paintBoxDecoration(p, r, d);
}

// The box of a choice: accent-framed when chosen, tinted under the pointer, else its resting fill.
void paintChoiceBox(QPainter& p, const QRectF& r, bool selected, bool hovered, const QColor& rest, double radius) {
  const AppPalette& pal = AppPalette::current();
  BoxDecoration d;
  d.fill = selected ? pal.accentPale : hovered ? pal.hover : rest;
  d.radius = CornerRadii::all(radius);
  d.border = selected ? Border::all(pal.accent, 1.4) : Border::all(pal.line, 1);
  paintBoxDecoration(p, r, d);
}

// The text column of a brush candidate: the tops of its lines and its height.
struct CandidateColumn {
  // size and warning are offsets from the top of the column, where the name starts. Without a
  // warning, both warning fields stay 0.
  double size = 0, warning = 0, warningHeight = 0, height = 0;
};
// The text starts at 222: a 10 px margin, the 18 px check mark, a gap of 12, the 170 px preview
// and another 12. BrushCandidateRow::paintEvent places the mark and the preview with the same
// numbers.
constexpr double kCandidateTop = 8, kCandidateBottom = 8, kCandidateBelow = 6, kCandidateTextLeft = 10 + 18 + 12 + 170 + 12;

// These styles serve both measuring and painting, so the computed offsets fit the drawn text.
// Measuring passes black because the colour has no effect on the size.
TextStyle candidateNameStyle(const QColor& c) { return kitTextStyle(13.5, 600, c); }
TextStyle candidateSizeStyle(const QColor& c) { return kitTextStyle(12, 400, c); }
TextStyle candidateWarningStyle(const QColor& c) { return kitTextStyle(11.5, 400, c); }

// Stacks the lines from the top. With a name 18 high and a size text 16 high, size is 20 and
// height 36; a warning 15 high then starts at 39 and makes the height 54. The row's constructor,
// resizeEvent and paintEvent all call this, which keeps the warning's hover area on the painted
// warning.
CandidateColumn candidateColumn(const QString& name, const QString& sizeText, const QString& warning) {
  CandidateColumn c;
  c.size = measureText(name, candidateNameStyle(Qt::black)).height() + 2;
  c.height = c.size + measureText(sizeText, candidateSizeStyle(Qt::black)).height();
  if (!warning.isEmpty()) {
    c.warning = c.height + 3;
    // The line is at least as high as the 13 px alert icon drawn in it.
    c.warningHeight = std::max(13.0, measureText(warning, candidateWarningStyle(Qt::black)).height());
    c.height = c.warning + c.warningHeight;
  }
  return c;
}

}  // namespace

// Draws a miniature window of 132 × 76, centred in the given size. The ink kinds move it down 4 px
// because their tab sticks out 4 px above the frame. In the 188 × 96 area of a StyleCard the frame
// starts at (28, 10), or at (28, 14) with a tab, whose top is then at 10.
void StylePreviewPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QRectF frame(QPointF((size.width() - 132) / 2, (size.height() - 76) / 2 + (isInk(kind) ? 4 : 0)), QSizeF(132, 76));
  paintBoxDecoration(p, frame, frameDecoration(pal.surface, kind));
  const double b = frameBorderWidth(kind);
  const QRectF header(frame.left() + b, frame.top() + b, frame.width() - 2 * b, 22);
  if (isTone(kind)) {
    // The halftone painter is given only a size and draws from the origin, so the origin moves to
    // the header and the clip keeps the dots inside it. The restore undoes both before the next
    // shapes, which use frame coordinates.
    p.save();
    p.setClipRect(header);
    p.translate(header.topLeft());
    HalftonePainter{withAlpha(pal.accentStrong, 0.55), 4, 0.8, true}.paint(p, header.size());
    p.restore();
  }
  fillBox(p, QRectF(header.left() + 9, header.top() + 9, 52, 5), pal.inkSoft);
  if (isBoard(kind)) {
    p.save();
    p.translate(header.left(), header.bottom() - 4);
    RulerStripPainter{bluePencilColour()}.paint(p, QSizeF(header.width(), 4));
    p.restore();
  }
  const double x = header.left() + 9, y = header.bottom() + 6;
  fillBox(p, QRectF(x, y, 90, 4), pal.lineStrong);
  fillBox(p, QRectF(x, y + 8, 64, 4), pal.lineStrong);
  BoxDecoration button;
  button.fill = isTone(kind) ? pal.accentStrong : pal.accent;
  CornerRadii r = stylePreviewRadius(kind);
  // The style's corner radii are reduced to 0.4 to suit a button only 12 px high.
  r = {r.topLeft * 0.4, r.topRight * 0.4, r.bottomRight * 0.4, r.bottomLeft * 0.4};
  button.radius = r;
  if (isInk(kind) || kind == WindowStyle::balloon) button.border = Border::all(pal.ink, 1.2);
  if (isInk(kind)) button.shadows = {Shadow{themeHardShadowColour(), {1.5, 1.5}, 0, 0}};
  paintBoxDecoration(p, QRectF(header.right() - 9 - 34, y + 8 + 4 + 7, 34, 12), button);
  // The tab is painted after the frame so that it covers the frame's top edge.
  if (isInk(kind)) {
    BoxDecoration tab;
    tab.fill = pal.accentPale;
    tab.border = Border::all(pal.ink, 1.2);
    paintBoxDecoration(p, QRectF(frame.left() + 8, frame.top() - 4, 30, 8), tab);
  }
  if (isBalloon(kind)) {
    // The bubble and its tail fill a 46 × 26 box that passes the frame by 14 on the right and 8
    // below; the lowest 8 px are the tail's. With a frame ending at (160, 86), the bubble starts
    // at (128, 68) and the tail's tip is at y 94.
    const QRectF bubble(frame.right() + 14 - 46, frame.bottom() + 8 - 26, 46, 26 - 8);
    QPainterPath shape;
    shape.addRoundedRect(bubble, 9, 9);
    // The base of the tail lies 1 px inside the bubble, so the union is one shape and the stroke
    // draws no line between them.
    QPainterPath tail(QPointF(bubble.left() + 8, bubble.bottom() - 1));
    tail.lineTo(bubble.left() + 4, bubble.bottom() + 8);
    tail.lineTo(bubble.left() + 18, bubble.bottom() - 1);
    tail.closeSubpath();
    shape = shape.united(tail);
    p.fillPath(shape, pal.surface);
    p.strokePath(shape, QPen(pal.ink, 1.5));
    fillBox(p, QRectF(bubble.left() + 7, bubble.top() + 5, 28, 3), pal.lineStrong);
    fillBox(p, QRectF(bubble.left() + 7, bubble.bottom() - 5 - 3, 20, 3), pal.lineStrong);
  }
  p.restore();
}

BoxDecoration styleCardDecoration(bool hovered, bool selected) {
  const AppPalette& p = AppPalette::current();
  BoxDecoration d;
  // Selection is tested before hover, so a selected card does not change under the pointer.
  d.fill = selected ? p.accentPale : hovered ? p.hover : p.sunken;
  d.radius = CornerRadii::all(themeCornerRadius() + 4);
  d.border = selected ? Border::all(p.accentStrong, 2) : Border::all(p.line, 1);
  return d;
}

StyleCard::StyleCard(WindowStyle kind, QString name, QString hint, bool selected, Action action, QWidget* parent)
    : PressableArea(parent), kind_(kind), name_(std::move(name)), hint_(std::move(hint)), selected_(selected) {
  // The name parameter was moved from in the initialiser list, so the member is read here.
  setLabel(name_);
  setAction(std::move(action));
  // The height is 172: margin 8, preview 96, gap 8, name 18, gap 2, hint 32, margin 8. paintEvent
  // places its parts by the same numbers.
  setFixedSize(204, 8 + 96 + 8 + 18 + 2 + 32 + 8);
}

void StyleCard::setSelected(bool selected) {
  // An unchanged value asks for no repaint, so callers may set every card after each choice.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void StyleCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  // box_ receives the target decoration at each paint and returns the one to draw now.
  paintBoxDecoration(p, QRectF(rect()), box_.follow(styleCardDecoration(faceHovered(), selected_)));
  p.save();
  p.translate(8, 8);
  StylePreviewPainter{kind_}.paint(p, QSizeF(width() - 16, 96));
  p.restore();
  const TextStyle ns = kitTextStyle(13, 600, pal.ink);
  const double y = 8 + 96 + 8;
  // A selected card gives up 20 px of the name's line to the tick. On the 204 px card the name
  // then ends by 176 and the 15 px tick starts at 181.
  drawText(p, QPointF(8, y), elidedLine(name_, ns, width() - 16 - (selected_ ? 20 : 0)), ns);
  if (selected_) paintIcon(p, QRectF(width() - 8 - 15, y + 1, 15, 15), QStringLiteral("valider"), 15, themeAccentColour());
  drawText(p, QPointF(8, y + 18 + 2), hint_, kitTextStyle(11.5, 400, pal.muted, QStringLiteral("Geist"), 1.35), width() - 16);
}

AccentSwatch::AccentSwatch(AccentEntry accent, QString name, bool selected, Action action, QWidget* parent)
    : PressableArea(parent), accent_(std::move(accent)), selected_(selected) {
  setLabel(name);
  setAction(std::move(action));
  setFixedSize(40, 40);
}

void AccentSwatch::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

// The variant is chosen at each call, so the swatch shows the right colours at its next paint
// after a switch between light and dark.
const AccentColours& AccentSwatch::shownVariant() const {
  return currentAppearance().dark ? accent_.dark : accent_.light;
}

void AccentSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  BoxDecoration ring;
  ring.shape = BoxShape::circle;
  // An idle swatch keeps a transparent 2 px border rather than none, so only the colour differs
  // between states and not the ring's width.
  ring.border = Border::all(selected_ ? pal.ink : faceHovered() ? pal.lineStrong : QColor(Qt::transparent), 2);
  paintBoxDecoration(p, QRectF(rect()), box_.follow(ring));
  const AccentColours& v = shownVariant();
  // The inset of 5 leaves a 30 px disc in the 40 px swatch, with space between it and the ring.
  const QRectF inner = QRectF(rect()).adjusted(5, 5, -5, -5);
  QLinearGradient g(inner.topLeft(), inner.bottomRight());
  g.setColorAt(0, v.accent);
  g.setColorAt(1, v.strong);
  QPainterPath circle;
  circle.addEllipse(inner);
  p.fillPath(circle, g);
  if (selected_) paintIcon(p, inner, QStringLiteral("valider"), 15, v.onAccent);
}

BoxDecoration checkMarkDecoration(bool checked) {
  const AppPalette& p = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  BoxDecoration d;
  d.radius = CornerRadii::all(isTone(k) || k == WindowStyle::balloon ? 5 : 2);
  d.fill = checked ? p.accent : p.surface;
  // Checked comes first: the border then matches the fill. Only an unchecked box takes the darker
  // ink border in the ink kinds.
  d.border = Border::all(checked ? p.accent : isInk(k) ? p.ink : p.lineStrong, 1.5);
  return d;
}

// With a null eased the box is drawn in its final look at once. Otherwise the box goes through the
// AnimatedBox, which must belong to this one mark, while the tick itself appears or goes at once.
void paintCheckMark(QPainter& p, const QRectF& box, bool checked, AnimatedBox* eased) {
  const BoxDecoration d = checkMarkDecoration(checked);
  paintBoxDecoration(p, box, eased ? eased->follow(d) : d);
  if (checked) paintIcon(p, box, QStringLiteral("valider"), 13, AppPalette::current().surface);
}

ChoiceTile::ChoiceTile(bool selected, QString title, QString subtitle, QWidget* parent)
    : QWidget(parent), selected_(selected), title_(std::move(title)), subtitle_(std::move(subtitle)) {
  setFixedHeight(86);
  setMinimumWidth(120);
}

void ChoiceTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  BoxDecoration d;
  d.fill = selected_ ? pal.accentPale : withAlpha(pal.sunken, 0.5);
  d.border = Border::all(selected_ ? pal.accent : pal.lineStrong, 1);
  d.radius = CornerRadii::all(themeScaledSize(12));
  paintBoxDecoration(p, QRectF(rect()), d);
  const TextStyle ts = kitTextStyle(14, 600, selected_ ? themeAccentColour() : pal.inkSoft);
  const TextStyle ss = kitTextStyle(12, 400, pal.muted);
  const QSizeF t = measureText(title_, ts), s = measureText(subtitle_, ss);
  const double top = (height() - t.height() - 3 - s.height()) / 2;
  drawText(p, QPointF((width() - t.width()) / 2, top), title_, ts);
  drawText(p, QPointF((width() - s.width()) / 2, top + t.height() + 3), subtitle_, ss);
}

IconChoiceChip::IconChoiceChip(QString label, QString icon, bool selected, Action action, QWidget* parent)
    : HoverArea(parent), label_(std::move(label)), icon_(std::move(icon)), selected_(selected) {
  setLabel(label_);
  setAction(std::move(action));
  setFixedHeight(34);
  // Room for the 15 px icon, the gap of 6 and 12 at each side. The text width is rounded up so
  // that a fraction of a pixel is not lost: 50.2 gives 51 + 45 = 96.
  setMinimumWidth(int(std::ceil(measureText(label_, kitTextStyle(12.5, 600, Qt::black)).width())) + 15 + 6 + 24);
}

void IconChoiceChip::setContent(const QString& label, bool selected) {
  if (label == label_ && selected == selected_) return;
  label_ = label;
  selected_ = selected;
  setLabel(label_);
  // The minimum follows the new label by the constructor's sum; without this a longer label could
  // outgrow the chip.
  setMinimumWidth(int(std::ceil(measureText(label_, kitTextStyle(12.5, 600, Qt::black)).width())) + 15 + 6 + 24);
  update();
}

void IconChoiceChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  paintChoiceBox(p, QRectF(rect()), selected_, faceHovered(), pal.sunken, 9);
  const TextStyle ls = kitTextStyle(12.5, 600, selected_ ? themeAccentColour() : pal.inkSoft);
  const QSizeF t = measureText(label_, ls);
  // The icon, the gap and the label are centred together, so the label starts 21 px after x.
  const double x = (width() - 15 - 6 - t.width()) / 2;
  paintIcon(p, QRectF(x, (height() - 15) / 2, 15, 15), icon_, 15, selected_ ? pal.accentStrong : pal.muted);
  drawText(p, QPointF(x + 21, (height() - t.height()) / 2), label_, ls);
}

CalloutNote::CalloutNote(QString text, QColor tint, QWidget* parent) : QWidget(parent), text_(std::move(text)), tint_(tint) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag a layout would not ask heightForWidth, and wrapped text could be cut off.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int CalloutNote::heightForWidth(int width) const {
  // The wrap width leaves 12 at each side and 3 for the bar on the left; the 20 is 10 above and 10
  // below. A note 300 wide wraps at 273. paintEvent must use the same style and width, or the
  // lines would break differently from those measured.
  return int(std::ceil(measureText(text_, kitTextStyle(13, 400, Qt::black, QStringLiteral("Geist"), 1.45), width - 24 - 3).height())) + 20;
}

void CalloutNote::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  BoxDecoration d;
  d.fill = withAlpha(tint_, 0.1);
  d.radius = CornerRadii::all(8);
  // Only the left side gets a border, which makes the coloured bar.
  d.border.left = BorderSide{tint_, 3};
  paintBoxDecoration(p, QRectF(rect()), d);
  drawText(p, QPointF(12 + 3, 10), text_, kitTextStyle(13, 400, AppPalette::current().ink, QStringLiteral("Geist"), 1.45),
           width() - 24 - 3);
}

const std::vector<BrushSource>& brushSources() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. The
  // last value of an entry is its enabled flag. The order of the extensions matters, since the
  // tile shows the first one as its badge.
  static const std::vector<BrushSource> sources{
      {QStringLiteral("abr"), QStringLiteral("brush_import_photoshop"), {QStringLiteral("abr")}, true},
      {QStringLiteral("sut"), QStringLiteral("brush_import_clip_studio"), {QStringLiteral("sut")}, true},
      {QStringLiteral("procreate"), QStringLiteral("brush_import_procreate"), {QStringLiteral("brush"), QStringLiteral("brushset")}, false},
      {QStringLiteral("krita"), QStringLiteral("brush_import_krita"), {QStringLiteral("kpp"), QStringLiteral("bundle")}, false},
      {QStringLiteral("mypaint"), QStringLiteral("brush_import_mypaint"), {QStringLiteral("myb")}, false},
      {QStringLiteral("gimp"), QStringLiteral("brush_import_gimp"), {QStringLiteral("gbr"), QStringLiteral("gih")}, false},
  };
  return sources;
}

// Gives each extension a dot and joins them with spaces, for example ".kpp .bundle".
QString brushSourceExtensionText(const BrushSource& source) {
  QStringList parts;
  for (const QString& e : source.extensions) parts << QStringLiteral(".") + e;
  return parts.join(QLatin1Char(' '));
}

BrushSourceTile::BrushSourceTile(BrushSource source, double width, QString name, QString soonText, Action action,
                                 QWidget* parent)
    : PressableArea(parent), source_(std::move(source)), name_(std::move(name)), soon_(std::move(soonText)) {
  setLabel(name_ + QLatin1Char(' ') + brushSourceExtensionText(source_));
  // A source that is not enabled gets an empty action, whatever the caller passed.
  setAction(source_.enabled ? std::move(action) : Action());
  // The face is 112 high; the other 4 px are split above and below it, so that it can shift when
  // active without being cut off.
  setFixedSize(int(std::round(width)), 112 + 4);
}

void BrushSourceTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());
  const AppPalette& pal = AppPalette::current();
  const bool ink = isInk(currentWindowStyle());
  const bool active = isActive();
  // The face rests 2 px down in the widget, and an active tile adds the same press offset that the
  // buttons use. The content is placed from this box and so moves with it.
  const QRectF box = QRectF(0, active ? buttonPressOffset(true, isPressed()).y() : 0, width(), 112).translated(0, 2);
  BoxDecoration d;
  d.fill = active ? pal.accentPale : pal.surface;
  d.radius = CornerRadii::all(12);
  d.border = Border::all(active ? pal.accent : ink ? pal.ink : pal.line, ink ? 1.5 : 1);
  paintBoxDecoration(p, box, box_.follow(d));
  const QRectF content = box.adjusted(12, 12, -12, -12);
  const TextStyle badge = kitTextStyle(11, 600, source_.enabled ? pal.surface : pal.muted, QStringLiteral("GeistMono"));
  // value(0) gives an empty string for an empty list, where indexing would be out of range.
  const QString ext = labelTextTransform(source_.extensions.value(0));
  const QSizeF bt = measureText(ext, badge);
  // The badge is sized from its text, with 7 at each side and 4 above and below, which is why the
  // text is drawn at (7, 4).
  fillBox(p, QRectF(content.topLeft(), QSizeF(bt.width() + 14, bt.height() + 8)), source_.enabled ? pal.ink : pal.sunken, 6);
  drawText(p, content.topLeft() + QPointF(7, 4), ext, badge);
  if (!source_.enabled) {
    TextStyle ss = kitTextStyle(9.5, 600, pal.muted);
    ss.letterSpacing = 0.8;
    const QString soon = labelTextTransform(soon_);
    // The text is measured after its transform, since that may change its width, and is then set
    // against the right edge.
    drawText(p, QPointF(content.right() - measureText(soon, ss).width(), content.top() + 4), soon, ss);
  }
  const TextStyle es = kitTextStyle(11, 400, pal.muted, QStringLiteral("GeistMono"));
  const QString extText = brushSourceExtensionText(source_);
  const double eh = measureText(extText, es).height();
  // The lower texts are placed from the bottom up: the extensions first, then the name 2 px above
  // them, so a name on two lines grows upward.
  drawText(p, QPointF(content.left(), content.bottom() - eh), extText, es);
  const TextStyle ns = kitTextStyle(13.5, 600, pal.ink, QStringLiteral("Geist"), 1.25);
  // The name may wrap onto two lines, so it is elided at twice the content width, less 20 for the
  // space lost at the line break. A tile 150 wide has 126 of content and elides at 232.
  const QString name = elidedLine(name_, ns, content.width() * 2 - 20);
  const double nh = measureText(name, ns, content.width()).height();
  drawText(p, QPointF(content.left(), content.bottom() - eh - 2 - nh), name, ns, content.width());
}

BrushCandidateRow::BrushCandidateRow(Options options, QWidget* parent) : HoverArea(parent), options_(std::move(options)) {
  setLabel(options_.name);
  setAction(options_.action);
  // The padded box holds the taller of the 40 px preview and the text column; 6 below it.
  const CandidateColumn column = candidateColumn(options_.name, options_.sizeText, options_.warning);
  // A text column 36 high gives 8 + 40 + 8 + 6 = 62, as the preview is taller; one 54 high gives
  // 76.
  setMinimumHeight(int(std::ceil(kCandidateTop + std::max(40.0, column.height) + kCandidateBottom + kCandidateBelow)));
  if (!options_.warning.isEmpty()) {
    // The warning line carries the notes as its hover tip.
    warning_ = new QWidget(this);
    warning_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    new HoverTip(warning_, {options_.notes, {}, {}, std::nullopt});
  }
}

void BrushCandidateRow::resizeEvent(QResizeEvent*) {
  // Only a row with a warning has this child widget.
  if (!warning_) return;
  const CandidateColumn column = candidateColumn(options_.name, options_.sizeText, options_.warning);
  // Finds the warning line as paintEvent does, by centring the column in the height less the 6 px
  // below. In a row 76 high with a column of 54 and the warning at 39, the top is 35 - 27 + 39 =
  // 47.
  const double top = (height() - kCandidateBelow) / 2 - column.height / 2 + column.warning;
  // A row too narrow for the text gets a width of 0 rather than a negative one, and the rectangle
  // is rounded outward so that it covers the whole line.
  warning_->setGeometry(QRectF(kCandidateTextLeft, top, std::max(0.0, width() - 12 - kCandidateTextLeft), column.warningHeight)
                            .toAlignedRect());
}

void BrushCandidateRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -kCandidateBelow);
  BoxDecoration d;
  d.fill = faceHovered() ? pal.hover : pal.surface;
  d.radius = CornerRadii::all(10);
  d.border = Border::all(options_.selected ? pal.lineStrong : pal.line, 1);
  paintBoxDecoration(p, box, box_.follow(d));
  // The mark has its own AnimatedBox, because box_ already follows the row's decoration.
  paintCheckMark(p, QRectF(10, box.center().y() - 9, 18, 18), options_.selected, &check_);
  const QRectF frame(10 + 18 + 12, box.center().y() - 20, 170, 40);
  // The ground is white in every palette, and it stays as an empty frame when there is no preview
  // image.
  fillBox(p, frame, Qt::white, 8);
  if (!options_.preview.isNull()) {
    // The image is scaled up or down to fit without distortion. One of 340 × 100 becomes 136 × 40
    // in the 170 × 40 frame, with 17 px free at each side.
    const QSizeF fit = QSizeF(options_.preview.size()).scaled(frame.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fit);
    target.moveCenter(frame.center());
    p.drawImage(target, options_.preview);
  }
  // The text column is centred on the row, as the check mark and the preview are.
  const CandidateColumn column = candidateColumn(options_.name, options_.sizeText, options_.warning);
  const double x = kCandidateTextLeft, room = box.right() - 12 - x;
  const double top = box.center().y() - column.height / 2;
  const TextStyle ns = candidateNameStyle(pal.ink);
  drawText(p, QPointF(x, top), elidedLine(options_.name, ns, room), ns);
  drawText(p, QPointF(x, top + column.size), options_.sizeText, candidateSizeStyle(pal.muted));
  if (!options_.warning.isEmpty()) {
    const TextStyle ws = candidateWarningStyle(pal.muted);
    // The 18 px are the 13 px icon and a gap of 5.
    const QString shown = elidedLine(options_.warning, ws, room - 18);
    const double line = top + column.warning;
    paintIcon(p, QRectF(x, line + (column.warningHeight - 13) / 2, 13, 13), QStringLiteral("alerte"), 13, pal.warning);
    // Icon and text are each centred in the line's height, since either may be the taller.
    drawText(p, QPointF(x + 18, line + (column.warningHeight - measureText(shown, ws).height()) / 2), shown, ws);
  }
}

PreviewChoiceTile::PreviewChoiceTile(QString caption, bool selected, Action action, QWidget* parent)
    : HoverArea(parent), caption_(std::move(caption)), selected_(selected) {
  setLabel(caption_);
  setAction(std::move(action));
  // The height of 120 is margin 4, preview 92, gap 3, caption 16 and margin 5; the caption in
  // paintEvent starts from the same sum.
  setFixedSize(154, 4 + 92 + 3 + 16 + 5);
  preview_ = new BubblePreview(this);
  preview_->move(4, 4);
  preview_->setAttribute(Qt::WA_TransparentForMouseEvents);  // the tile takes the hover and the tap
}

void PreviewChoiceTile::setContent(const QString& caption, bool selected) {
  // Nothing is repainted when both values are unchanged.
  if (caption == caption_ && selected == selected_) return;
  caption_ = caption;
  selected_ = selected;
  setLabel(caption_);
  update();
}

void PreviewChoiceTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  paintChoiceBox(p, QRectF(rect()), selected_, faceHovered(), pal.surface, 10);
  // The bubble is shown on paper: on a dark ground its dark letters and lines would be lost.
  if (currentAppearance().dark) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFB, 0xFA, 0xF7));
    // Qt paints a child after its parent, so this paper lies under the bubble although the tile
    // draws it.
    p.drawRoundedRect(QRectF(preview_->geometry()), 6, 6);
  }
  const TextStyle cs = kitTextStyle(11, selected_ ? 600 : 400, selected_ ? themeAccentColour() : pal.inkSoft);
  const QString shown = elidedLine(caption_, cs, width() - 8);
  // The text is centred by the width of the elided caption, as the full one could be wider than
  // the tile.
  drawText(p, QPointF((width() - measureText(shown, cs).width()) / 2, 4 + 92 + 3), shown, cs);
}

}  // namespace quvrel
