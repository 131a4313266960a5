/*
 * Paints the pieces of a help page directly with QPainter: an icon beside a title and text, a
 * captioned picture, and a table of keys. The widgets measure their texts in heightForWidth and
 * again in paintEvent, so both passes need the same styles, gaps and widths, or text is cut off or
 * overlaps. The table gets this by taking both from shortcutTableGeometry; the other two repeat
 * the sums, which must be changed together.
 */
#include "settings/help_blocks.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "kit/app_palette.h"
#include "kit/box_decoration.h"
#include "kit/image_box.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"

namespace quvrel {

namespace {

constexpr double kKeyInsetX = 7, kKeyInsetY = 2;
constexpr double kCaptionGap = 6, kFrameRadius = 10;
constexpr double kTitleAbove = 4, kTitleBelow = 8, kRowPad = 5;

// Qt layouts ask a widget for heightForWidth only when its size policy carries this flag; without
// it the overrides below would be ignored and wrapped text would not get its height.
QSizePolicy heightForWidthPolicy() {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  return policy;
}

// The styles are functions, not constants, so that each call takes its colours from the palette
// current at that moment.
TextStyle itemTitleStyle() { return kitTextStyle(14, 600, AppPalette::current().ink); }
TextStyle itemTextStyle() { return kitTextStyle(13.5, 400, AppPalette::current().inkSoft, QStringLiteral("Geist"), 1.5); }
TextStyle captionStyle() { return kitTextStyle(12, 400, AppPalette::current().muted, QStringLiteral("Geist"), 1.4); }
TextStyle tableKeyStyle() { return kitTextStyle(12, 400, AppPalette::current().inkSoft, QStringLiteral("GeistMono")); }
TextStyle tableTextStyle() { return kitTextStyle(13.5, 400, AppPalette::current().inkSoft, QStringLiteral("Geist"), 1.4); }
TextStyle tableTitleStyle() {
  TextStyle s = kitTextStyle(10.5, 600, AppPalette::current().muted);
  s.letterSpacing = 1.05;
  return s;
}

}  // namespace

// The insets count on both sides: a text of 30 by 15 gives a box of 44 by 19.
QSizeF keyBoxSize(const QString& keys, const TextStyle& style) {
  const QSizeF text = measureText(keys, style);
  return {text.width() + 2 * kKeyInsetX, text.height() + 2 * kKeyInsetY};
}

void paintKeyBox(QPainter& painter, const QRectF& box, const QString& keys, const TextStyle& style, double radius) {
  const AppPalette& pal = AppPalette::current();
  BoxDecoration d;
  d.fill = pal.sunken;
  d.border = Border::all(pal.line, 1);
  d.radius = CornerRadii::all(radius);
  paintBoxDecoration(painter, box, d);
  // The box may be narrower than keyBoxSize asks for, as in the table's key column, so the text is
  // shortened to the width left between the insets.
  const QString shown = elidedLine(keys, style, box.width() - 2 * kKeyInsetX);
  drawText(painter, box.topLeft() + QPointF(kKeyInsetX, kKeyInsetY), shown, style);
}

HelpItemRow::HelpItemRow(QString icon, QString title, QString explanation, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), title_(std::move(title)), explanation_(std::move(explanation)) {
  setSizePolicy(heightForWidthPolicy());
  // The texts are painted, not held in labels, so assistive tools learn of them only through these
  // two properties.
  setAccessibleName(title_);
  setAccessibleDescription(explanation_);
}

int HelpItemRow::heightForWidth(int width) const {
  // Keeps the wrapping width positive when the widget is narrower than the tile and the gap.
  const double room = std::max(1.0, width - kTile - kGap);
  // The 3 is the gap between title and explanation, and paintEvent adds the same 3.
  const double text = measureText(title_, itemTitleStyle(), room).height() + 3 +
                      measureText(explanation_, itemTextStyle(), room).height();
  // A short text still leaves room for the whole tile, and rounding up keeps a fraction of a pixel
  // from being cut: 40.2 becomes 41.
  return int(std::ceil(std::max(text, kTile)));
}

void HelpItemRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  BoxDecoration tile;
  tile.fill = pal.accentPale;
  tile.radius = CornerRadii::all(8);
  const QRectF box(0, 0, kTile, kTile);
  paintBoxDecoration(p, box, tile);
  paintIcon(p, box, icon_, 16, pal.accentStrong);
  const double x = kTile + kGap, room = std::max(1.0, width() - x);
  const TextStyle title = itemTitleStyle();
  drawText(p, QPointF(x, 0), title_, title, room);
  drawText(p, QPointF(x, measureText(title_, title, room).height() + 3), explanation_, itemTextStyle(), room);
}

// The picture is loaded from the member because the argument has already been moved from; this
// needs asset_ to be declared before picture_, since members are initialised in that order.
HelpScreenshot::HelpScreenshot(QString asset, QString caption, QWidget* parent)
    : QWidget(parent), asset_(std::move(asset)), caption_(std::move(caption)), picture_(asset_) {
  setSizePolicy(heightForWidthPolicy());
  setAccessibleName(caption_);
}

// Both the height and the painting start from this frame, so its height follows from the width
// alone, whether or not a picture was loaded.
QRectF HelpScreenshot::frameRect(double width) { return {0, 0, width, width / kAspect}; }

int HelpScreenshot::heightForWidth(int width) const {
  return int(std::ceil(frameRect(width).height() + kCaptionGap + measureText(caption_, captionStyle(), width).height()));
}

void HelpScreenshot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const AppPalette& pal = AppPalette::current();
  const QRectF frame = frameRect(width());
  BoxDecoration d;
  d.fill = pal.sunken;
  d.border = Border::all(pal.lineStrong, 1);
  d.radius = CornerRadii::all(kFrameRadius);
  paintBoxDecoration(p, frame, d);
  // The picture stays inside the 1-pixel border, and its clip radius is 9, one less than the
  // frame's 10, to follow the border's inner edge. The clip also cuts off what the cover fit lets
  // run over that rectangle.
  const QRectF inner = frame.adjusted(1, 1, -1, -1);
  if (hasPicture()) {
    p.save();
    p.setClipPath(boxPath(inner, CornerRadii::all(kFrameRadius - 1)));
    p.drawImage(fittedImageRect(QSizeF(picture_.size()), inner, ImageFit::cover, Qt::AlignCenter), picture_);
    p.restore();
  } else {
    paintIcon(p, inner, QStringLiteral("image"), 28, pal.faint);
  }
  drawText(p, QPointF(0, frame.bottom() + kCaptionGap), caption_, captionStyle(), width());
}

// Lays the table out from top to bottom, with y as the top of the next row. The three lists get
// one entry per row in the order given; without rows the height is just the title and its spacing.
ShortcutTableGeometry shortcutTableGeometry(const QString& title, const std::vector<std::pair<QString, QString>>& rows,
                                            double width) {
  ShortcutTableGeometry g;
  const TextStyle titleStyle = tableTitleStyle(), keyStyle = tableKeyStyle(), textStyle = tableTextStyle();
  // Measured in capitals because paintEvent draws it so, and capitals take a different width.
  g.title = QRectF(QPointF(0, kTitleAbove), measureText(title.toUpper(), titleStyle, width));
  double y = g.title.bottom() + kTitleBelow;
  const double left = kShortcutKeyColumn + kShortcutDescriptionGap, room = std::max(1.0, width - left);
  for (const auto& [keys, description] : rows) {
    QSizeF cap = keyBoxSize(keys, keyStyle);
    cap.setWidth(std::min(cap.width(), kShortcutKeyColumn));
    const QSizeF text = measureText(description, textStyle, room);
    const double content = std::max(cap.height(), text.height());
    g.keyCaps.emplace_back(QPointF(0, y + kRowPad), cap);
    // Holds the full column width, not the measured one, since paintEvent wraps to this width and
    // must break the lines where they were measured.
    g.descriptions.emplace_back(QPointF(left, y + kRowPad), QSizeF(room, text.height()));
    // With content 19 high the row takes 5 + 19 + 5 + 1 = 30, and the next one starts 30 lower.
    const double height = kRowPad + content + kRowPad + 1;  // and the line under it
    g.rows.emplace_back(0, y, width, height);
    y += height;
  }
  // Rounded up here so that the conversion to int in heightForWidth loses nothing.
  g.height = std::ceil(y);
  return g;
}

ShortcutTable::ShortcutTable(QString title, std::vector<std::pair<QString, QString>> rows, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), rows_(std::move(rows)) {
  setSizePolicy(heightForWidthPolicy());
  setAccessibleName(title_);
}

int ShortcutTable::heightForWidth(int width) const { return int(shortcutTableGeometry(title_, rows_, width).height); }

void ShortcutTable::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const ShortcutTableGeometry g = shortcutTableGeometry(title_, rows_, width());
  drawText(p, g.title.topLeft(), title_.toUpper(), tableTitleStyle(), width());
  const TextStyle keyStyle = tableKeyStyle(), textStyle = tableTextStyle();
  // The geometry was made from the same rows_, so one index fits all its lists.
  for (size_t i = 0; i < rows_.size(); ++i) {
    paintKeyBox(p, g.keyCaps[i], rows_[i].first, keyStyle, 6);
    drawText(p, g.descriptions[i].topLeft(), rows_[i].second, textStyle, g.descriptions[i].width());
    // QRectF's bottom is top plus height, so this fills the last pixel that the row's height
    // reserved for the line.
    p.fillRect(QRectF(0, g.rows[i].bottom() - 1, width(), 1), pal.line);
  }
}

}  // namespace quvrel
