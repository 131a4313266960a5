/*
 * Paints the faces of the format, page size, orientation, layout and note colour tiles, and sets
 * up the widgets that hold them. A face is a plain value whose paint() draws the frame it carries,
 * or that of its state when it carries none, and then places the content relative to the frame's
 * rectangle. The widgets only fix their size and hand the face to FaceTile, except that
 * PageSizeTile also eases its preview's size and NoteColourSwatch keeps its tip in step. Free
 * functions hold the geometry and colours, so these can be computed without a widget.
 */
#include "kit/choice_tiles.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/number_text.h"
#include "kit/page_card.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

const AppPalette& pal() { return AppPalette::current(); }

// Draws one line of text cut to the width, its top-left at x, y (centred on x when asked).
double drawLine(QPainter& p, double x, double y, double width, const QString& text, const TextStyle& style,
                bool centred = false) {
  // The text is made a single line before it is cut to the width. The returned height lets the
  // caller place the next line under this one.
  const QString shown = elidedLine(singleLine(text), style, width);
  const QSizeF t = measureText(shown, style);
  // Centring uses the width of the cut text: 60 wide in a room of 100 from x = 6 starts at 6 + 20
  // = 26.
  drawText(p, QPointF(centred ? x + (width - t.width()) / 2 : x, y), shown, style);
  return t.height();
}

// Draws a tile's frame and answers where it stands.
QRectF paintFrame(QPainter& p, QSizeF size, const BoxDecoration& frame) {
  // Changes the painter's render hints, so callers save the painter before calling this and
  // restore it at the end.
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF f = tileFrameRect(size);
  paintBoxDecoration(p, f, frame);
  return f;
}

// Measures a fixed sample with an ascender and a descender, so the height depends on the style
// alone and texts stand at the same level in tiles of the same size.
double lineHeight(const TextStyle& style) { return measureText(QStringLiteral("Ag"), style).height(); }

// The little white sheet of the format, size and orientation tiles, or the tinted one of a free size.
BoxDecoration sheetDecoration(bool selected, bool custom, double border) {
  const bool ink = isInk(currentWindowStyle());
  BoxDecoration d;
  d.radius = CornerRadii::all(2);
  d.fill = custom ? pal().accentPale : QColor(Qt::white);
  // The accent edge marks a selected sheet and also the free size, selected or not. Otherwise the
  // edge is full ink in the ink styles and a faint paper ink elsewhere.
  const QColor edge = selected || custom ? pal().accentStrong : ink ? pal().ink : withAlpha(paperInkColour(), 0.35);
  d.border = Border::all(edge, border);
  return d;
}

}  // namespace

QRectF tileFrameRect(QSizeF size) {
  // In the ink styles a 158 × 52 tile gets a frame of 155 × 49. The clamp at 0 keeps a size below
  // 3 from giving a negative rectangle.
  const double room = isInk(currentWindowStyle()) ? 3 : 0;
  return QRectF(0, 0, std::max(0.0, size.width() - room), std::max(0.0, size.height() - room));
}

QSizeF formatTileFrameSize(double r) {
  // Written as !(r > 0) so that NaN, for which every comparison is false, is caught along with
  // zero and negative values. Infinity needs the second test.
  if (!(r > 0) || !std::isfinite(r)) r = 1;
  // The longer side is always 30: a ratio of 1.5 gives 30 × 20 and 0.5 gives 15 × 30.
  return r >= 1 ? QSizeF(30, 30 / r) : QSizeF(30 * r, 30);
}

void FormatTileFace::paint(QPainter& p, QSizeF size) const {
  p.save();
  const QRectF f = paintFrame(p, size, frame.value_or(stateFrame()));
  // The slot stays 30 × 30 whatever the sheet's shape, so the names line up from tile to tile. In
  // a frame 158 wide the text starts at 11 + 30 + 10 = 51 and has 158 - 10 - 51 = 97 of room.
  const QRectF slot(f.left() + 11, f.center().y() - 15, 30, 30);
  QRectF sheet(QPointF(0, 0), formatTileFrameSize(aspect));
  sheet.moveCenter(slot.center());
  paintBoxDecoration(p, sheet, sheetDecoration(selected, custom, 1.2));
  if (custom) paintIcon(p, slot, QStringLiteral("recadrer"), 14, themeAccentColour());
  const TextStyle ns = kitTextStyle(12, 500, pal().ink);
  const TextStyle ds = kitTextStyle(9.5, 400, pal().muted, QStringLiteral("GeistMono"));
  const double x = slot.right() + 10, room = f.right() - 10 - x;
  // The name, a gap of 1 and the detail are centred as a block, using style heights because
  // nothing has been drawn yet.
  const double top = f.center().y() - (lineHeight(ns) + 1 + lineHeight(ds)) / 2;
  const double h = drawLine(p, x, top, room, name, ns);
  drawLine(p, x, top + h + 1, room, detail, ds);
  p.restore();
}

double pageSizePreviewScale(double w, double h) {
  const double longest = std::max(w, h);
  // Covers a page without a positive side, which would otherwise divide by zero, and a longest
  // side that is NaN or infinite.
  if (!(longest > 0) || !std::isfinite(longest)) return 0.19;
  // The cap of 0.19 applies up to 400 mm (76 / 0.19), so pages up to that size keep their true
  // proportions to one another. A 210 × 297 page is drawn 39.9 × 56.43, while one 594 long is
  // scaled by about 0.128 to fill the 76.
  return std::min(76 / longest, 0.19);
}

QSizeF pageSizePreviewSize(double w, double h) {
  const double s = pageSizePreviewScale(w, h);
  // Each side is checked on its own, because the scale can be valid while one side is not: a width
  // of 210 with a NaN height gives 39.9 × 0. Negative sides also become 0.
  const auto side = [s](double mm) { return std::isfinite(mm) ? std::max(0.0, mm * s) : 0.0; };
  return {side(w), side(h)};
}

QString pageSizeText(double w, double h) {
  return formatNumberShort(w) + QStringLiteral(" × ") + formatNumberShort(h) + QStringLiteral(" mm");
}

void PageSizeTileFace::paint(QPainter& p, QSizeF size) const {
  p.save();
  const QRectF f = paintFrame(p, size, frame.value_or(stateFrame()));
  // The 76 here is the same limit as in pageSizePreviewScale(), so a page at its own size fits
  // this height. The texts start at 10 + 76 + 7 = 93 below the frame's top, whatever the page's
  // size.
  const QRectF area(f.left(), f.top() + 10, f.width(), 76);
  // PageSizeTile fills preview with the size its tween has reached. A face painted without a
  // widget has none and shows the final size at once.
  QRectF page(QPointF(0, 0), preview.value_or(pageSizePreviewSize(widthMm, heightMm)));
  page.moveCenter(area.center());
  BoxDecoration d = sheetDecoration(selected, custom, 1);
  if (!custom) d.shadows = softShadow();
  paintBoxDecoration(p, page, d);
  if (custom) paintIcon(p, page, QStringLiteral("recadrer"), 16, themeAccentColour());
  const TextStyle ns = kitTextStyle(11.5, 500, pal().ink);
  const TextStyle ss = kitTextStyle(9.5, 400, pal().muted, QStringLiteral("GeistMono"));
  const double y = area.bottom() + 7;
  const double h = drawLine(p, f.left() + 6, y, f.width() - 12, name, ns, true);
  // The text gives the page's real millimetres even while the drawn sheet is still easing toward
  // them.
  drawLine(p, f.left() + 6, y + h + 1, f.width() - 12, pageSizeText(widthMm, heightMm), ss, true);
  p.restore();
}

void OrientationTileFace::paint(QPainter& p, QSizeF size) const {
  p.save();
  const QRectF f = paintFrame(p, size, frame.value_or(stateFrame()));
  // A 28 × 28 slot holds the sheet either way up, so the label starts at 12 + 28 + 10 = 50 from
  // the frame in both orientations.
  const QRectF slot(f.left() + 12, f.center().y() - 14, 28, 28);
  QRectF sheet(0, 0, landscape ? 28 : 20, landscape ? 20 : 28);
  sheet.moveCenter(slot.center());
  paintBoxDecoration(p, sheet, sheetDecoration(selected, false, 1.5));
  const TextStyle ls = kitTextStyle(13, selected ? 600 : 500, selected ? themeAccentColour() : pal().ink);
  const double x = slot.right() + 10;
  drawLine(p, x, f.center().y() - lineHeight(ls) / 2, f.right() - 10 - x, label, ls);
  p.restore();
}

void LayoutPresetTileFace::paint(QPainter& p, QSizeF size) const {
  p.save();
  const QRectF f = paintFrame(p, size, frame.value_or(stateFrame()));
  const QRectF box(f.left() + 4, f.top() + 4, f.width() - 8, 96);
  QRectF card(QPointF(0, 0), pageCardSize(pageMm, box.size()));
  // The blank is 96 high and 96 × 210 / 297, about 67.9, wide. Without it an empty card would
  // leave nothing to see above the label.
  if (card.isEmpty()) card.setSize(QSizeF(box.height() * 210 / 297, box.height()));  // a page without area: an A4 blank
  card.moveCenter(box.center());
  paintBoxDecoration(p, card, pageCardDecoration(false));
  // This inner save undoes only the move to the card's corner, so the label below is again placed
  // in the tile's coordinates. The outer one restores the caller's painter.
  p.save();
  p.translate(card.topLeft());
  PagePainter{pageMm, panels, 2.5 * frameWidth}.paint(p, card.size());
  p.restore();
  const TextStyle ls = kitTextStyle(11.5, 500, selected ? themeAccentColour() : pal().ink);
  drawLine(p, f.left() + 4, box.bottom() + 6, f.width() - 8, label, ls, true);
  p.restore();
}

const std::array<QColor, 6>& noteSwatchColours() {
  static const std::array<QColor, 6> colours{QColor(253, 233, 160), QColor(255, 201, 194), QColor(191, 227, 245),
                                             QColor(200, 230, 182), QColor(255, 210, 161), QColor(220, 209, 242)};
  return colours;
}

// In C++ the remainder takes the sign of the dividend, so one % is not enough: -1 % 6 is -1,
// adding 6 gives 5, and the second % leaves 5. For 7 the steps are 1, 7 and 1.
QColor noteSwatchColour(int index) { return noteSwatchColours()[std::size_t(((index % 6) + 6) % 6)]; }

// Sets a ring and no fill; paint() draws the note's colour as a separate circle beneath it.
// Selection wins over hovering.
BoxDecoration noteSwatchDecoration(bool hovered, bool selected) {
  BoxDecoration d;
  d.shape = BoxShape::circle;
  d.border = selected ? Border::all(paperInkColour(), 2) : Border::all(withAlpha(paperInkColour(), hovered ? 0.35 : 0.14), 1);
  return d;
}

void NoteColourSwatchFace::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Taking the shorter side and centring keeps the swatch a true circle in a size that is not
  // square.
  const double side = std::min(size.width(), size.height());
  QRectF circle(0, 0, side, side);
  circle.moveCenter(QRectF(QPointF(0, 0), size).center());
  BoxDecoration fill;
  fill.shape = BoxShape::circle;
  fill.fill = noteSwatchColour(index);
  paintBoxDecoration(p, circle, fill);
  // The ring is drawn second so that the colour does not cover it, and it can ease by itself while
  // the fill stays as it is.
  paintBoxDecoration(p, circle, frame.value_or(stateFrame()));
  p.restore();
}

BoxDecoration FormatTileFace::stateFrame() const { return themedSurfaceDecoration(hovered, selected); }
QString FormatTileFace::accessibleLabel() const { return name; }
BoxDecoration PageSizeTileFace::stateFrame() const { return themedSurfaceDecoration(hovered, selected); }
// The size is joined to the name as it is in the tile's visible text, for example "A4 210 × 297
// mm".
QString PageSizeTileFace::accessibleLabel() const { return name + QLatin1Char(' ') + pageSizeText(widthMm, heightMm); }
BoxDecoration OrientationTileFace::stateFrame() const { return themedSurfaceDecoration(hovered, selected); }
QString OrientationTileFace::accessibleLabel() const { return label; }
BoxDecoration LayoutPresetTileFace::stateFrame() const { return themedSurfaceDecoration(hovered, selected); }
QString LayoutPresetTileFace::accessibleLabel() const { return label; }
BoxDecoration NoteColourSwatchFace::stateFrame() const { return noteSwatchDecoration(hovered, selected); }
QString NoteColourSwatchFace::accessibleLabel() const { return label; }

FormatTile::FormatTile(FormatTileFace face, Action action, QWidget* parent) : FaceTile(std::move(action), parent) {
  setFixedSize(kWidth, kHeight);
  setFace(std::move(face));
}

PageSizeTile::PageSizeTile(PageSizeTileFace face, Action action, QWidget* parent) : FaceTile(std::move(action), parent) {
  setFixedSize(kSide, kSide);
  // The tween must exist before setFace(), because faceChanged() dereferences it. It starts at the
  // first page's own size, so a new tile does not ease in, and it reads face before the next line
  // moves it away.
  preview_ = new Tween(220, QSizeF(pageSizePreviewSize(face.widthMm, face.heightMm)), [this] { update(); }, this);
  setFace(std::move(face));
}

// Only moves the tween's target. Its callback then calls update(), and prepare() gives each
// repaint the size reached so far.
void PageSizeTile::faceChanged() { preview_->setTarget(pageSizePreviewSize(face().widthMm, face().heightMm)); }

// Writes into the face to be painted, where paint() prefers preview to the size worked out from
// the millimetres.
void PageSizeTile::prepare(PageSizeTileFace& f) const { f.preview = shownPreviewSize(); }

// The tween is created with a QSizeF, which is what this conversion relies on.
QSizeF PageSizeTile::shownPreviewSize() const { return preview_->value().toSizeF(); }

OrientationTile::OrientationTile(OrientationTileFace face, Action action, int width, QWidget* parent)
    : FaceTile(std::move(action), parent) {
  // The width is the caller's choice, while the height stays the same for every orientation tile.
  setFixedSize(width, kHeight);
  setFace(std::move(face));
}

LayoutPresetTile::LayoutPresetTile(LayoutPresetTileFace face, Action action, QWidget* parent) : FaceTile(std::move(action), parent) {
  setFixedSize(kWidth, kHeight);
  setFace(std::move(face));
}

NoteColourSwatch::NoteColourSwatch(NoteColourSwatchFace face, Action action, QWidget* parent) : FaceTile(std::move(action), parent) {
  setFixedSize(kSide, kSide);
  setFace(std::move(face));
}

// The swatch draws no text, so the tip is where its label can be read and it has to follow each
// new face.
void NoteColourSwatch::faceChanged() { setTip(face().label); }

}  // namespace quvrel
