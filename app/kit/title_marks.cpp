/*
 * Builds and paints a logo, a strip of stacked layer images, a title plate, a tool row with
 * dividers, a hue ring and a cloud status icon. Constructors and setters fix the sizes, and the
 * paint events draw into them with matching numbers, so a change of metrics must be made on both
 * sides. The tool row paints its dividers itself, finding the placeholder widgets its constructor
 * added. The status badge takes a fresh look from its source on each change signal.
 */
#include "kit/title_marks.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "kit/hover_tip.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/panel_face.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"

namespace quvrel {

namespace {

// Measuring and painting both take their style from here; if they differed, the box height, the
// tip and the drawn lines would disagree.
TextStyle titleStyle() {
  TextStyleOptions o;
  o.family = isBoard(currentWindowStyle()) ? QStringLiteral("Geist") : QStringLiteral("Newsreader");
  o.size = 15;
  o.lineHeight = 1.2;
  return appTextStyle(o);
}

int lineCount(const QString& text, const TextStyle& style, double width) {
  QTextLayout layout(text, style.font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int n = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    ++n;
  }
  layout.endLayout();
  return n;
}

}  // namespace

AppLogo::AppLogo(double size, QWidget* parent) : QWidget(parent) {
  setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppLogo::paintEvent(QPaintEvent*) {
  // One renderer serves every logo, so the resource is parsed once, on the first paint.
  static QSvgRenderer renderer(QStringLiteral(":/assets/quvrel/logo.svg"));
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (renderer.isValid()) renderer.render(&p, QRectF(rect()));
}

std::vector<QImage> stripImages(const std::vector<StripLayer>& layers) {
  std::vector<QImage> out;
  for (const StripLayer& l : layers)
    if (l.visible && !l.image.isNull()) out.push_back(l.image);
  return out;
}

double thumbnailStripWidth(const std::vector<QImage>& images) {
  // An empty list or an image of height 0 takes the fixed ratio, which also avoids dividing by
  // zero. With it the width is 32 × 0.72 = 23.04; a 400 × 100 image gives 128, cut to 64.
  const double aspect = images.empty() || images.front().height() == 0 ? 0.72
                                                                       : double(images.front().width()) / images.front().height();
  return std::clamp(32 * aspect, 12.0, 64.0);
}

ThumbnailStrip::ThumbnailStrip(std::vector<StripLayer> layers, QWidget* parent) : QWidget(parent) {
  setLayers(std::move(layers));
}

void ThumbnailStrip::setLayers(std::vector<StripLayer> layers) {
  images_ = stripImages(layers);
  setFixedSize(int(std::round(thumbnailStripWidth(images_))), 32);
  update();
}

void ThumbnailStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const CornerRadii r = CornerRadii::all(themeScaledSize(5));
  const QPainterPath clip = boxPath(QRectF(rect()), r);
  p.fillPath(clip, Qt::white);
  p.save();
  p.setClipPath(clip);
  // Each image is stretched to the whole strip, and later ones cover earlier ones. The white below
  // shows through transparent parts, and alone when there is no image.
  for (const QImage& image : images_) p.drawImage(QRectF(rect()), image);
  p.restore();
  BoxDecoration d;
  d.border = Border::all(AppPalette::current().line, 1);
  d.radius = r;
  paintBoxDecoration(p, QRectF(rect()), d);
}

double projectTitleWidth(double maximum) { return std::clamp(maximum, 40.0, 240.0); }

bool projectTitleOverflows(const QString& title, double width) { return lineCount(title, titleStyle(), width) > 2; }

ProjectTitleMark::ProjectTitleMark(std::vector<StripLayer> layers, QString title, double maximumTitleWidth, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), titleWidth_(projectTitleWidth(maximumTitleWidth)) {
  castPanelShadow(this, 13);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 5, 14, 6);
  row->setSpacing(9);
  strip_ = new ThumbnailStrip(std::move(layers), this);
  row->addWidget(strip_, 0, Qt::AlignVCenter);
  titleBox_ = new QWidget(this);
  const TextStyle ts = titleStyle();
  const double lh = 15 * 1.2;
  const int lines = std::min(2, lineCount(title_, ts, titleWidth_));
  // The box paints nothing; it reserves room for the text that paintEvent draws at its position,
  // and carries the tip. 14 px go to the word above the title and 18 to each line: 32 high for one
  // line, 50 for two.
  titleBox_->setFixedSize(int(std::ceil(titleWidth_)), int(std::ceil(14 + lh * std::max(1, lines))));
  row->addWidget(titleBox_, 0, Qt::AlignVCenter);
  if (projectTitleOverflows(title_, titleWidth_))
    new HoverTip(titleBox_, {title_, {}, {}, std::nullopt, std::chrono::milliseconds(120)});
}

bool ProjectTitleMark::hasTitleTip() const { return titleBox_->findChild<HoverTip*>() != nullptr; }

void ProjectTitleMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  paintBoxDecoration(p, QRectF(rect()), panelFace(13));
  TextStyleOptions wo;
  wo.family = QStringLiteral("GeistMono");
  wo.size = 10.5;
  wo.weight = 600;
  wo.colour = pal.accentStrong;
  wo.letterSpacing = 0.42;
  const QPointF at = titleBox_->geometry().topLeft();
  drawText(p, at, QStringLiteral("Quvrel"), appTextStyle(wo));
  // Two lines at most; the second ends with an ellipsis when the title is longer.
  const TextStyle ts = titleStyle();
  QTextLayout layout(title_, ts.font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(titleWidth_);
    lines << title_.mid(line.textStart(), line.textLength()).trimmed();
    if (lines.size() == 2) {
      // The second line is elided from all the remaining text, not from its own wrapped part,
      // which would fit the width and so get no ellipsis.
      lines.back() = QFontMetricsF(ts.font()).elidedText(title_.mid(line.textStart()), Qt::ElideRight, titleWidth_);
      break;
    }
  }
  layout.endLayout();
  for (int i = 0; i < lines.size(); ++i) drawText(p, at + QPointF(0, 14 + i * 15 * 1.2), lines[i], ts);
}

double segmentedTileRowWidth(int tiles, int dividers) {
  const int entries = tiles + dividers;
  // Three tiles and a divider need 114 + 11 + 12 + 6 = 143. The max keeps an empty row from
  // counting minus one gap.
  return 38.0 * tiles + 11.0 * dividers + 12 + 2.0 * std::max(entries - 1, 0);
}

SegmentedTileRow::SegmentedTileRow(std::vector<Entry> entries, double maximumWidth, QWidget* parent) : QWidget(parent) {
  castPanelShadow(this, 15);
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  int tiles = 0, dividers = 0;
  for (const Entry& e : entries) {
    if (e.control) {
      row->addWidget(e.control);
      ++tiles;
    } else {
      auto* divider = new QWidget;
      divider->setFixedSize(11, 22);
      // This attribute and the size above are how paintEvent recognises a divider, so a change
      // here must be repeated there.
      divider->setAttribute(Qt::WA_TransparentForMouseEvents);
      row->addWidget(divider);
      ++dividers;
    }
  }
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(5, 5, 5, 5);
  const double needed = segmentedTileRowWidth(tiles, dividers);
  if (maximumWidth < needed) {
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThemedScrollBars(scroll_);
    scroll_->setWidget(content);
    scroll_->viewport()->setAutoFillBackground(false);
    // setWidget turns the widget's background fill on, so this has to come after it for the
    // panel's face to show through.
    content->setAutoFillBackground(false);
    outer->addWidget(scroll_);
    setFixedWidth(int(maximumWidth));
  } else {
    content->setParent(this);
    outer->addWidget(content);
  }
}

void SegmentedTileRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(15));
  // Dividers: a 1 px line in their 11 px slot.
  for (QWidget* w : findChildren<QWidget*>())
    if (w->size() == QSize(11, 22) && w->testAttribute(Qt::WA_TransparentForMouseEvents)) {
      // x 5 is the middle of the 11 px slot. mapTo carries the position through the parents in
      // between, which differ with and without the scroll area.
      const QPoint at = w->mapTo(this, QPoint(5, 0));
      p.fillRect(QRect(at, QSize(1, 22)), AppPalette::current().line);
    }
}

void HueRingSwatchPainter::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size.width() / 2, size.height() / 2);
  // A sweep from the top, clockwise, through the seven stops.
  QConicalGradient g(c, 90);
  const QColor stops[] = {QColor(0xEE, 0x2B, 0x2B), QColor(0xEE, 0xEE, 0x2B), QColor(0x2B, 0xEE, 0x2B), QColor(0x2B, 0xEE, 0xEE),
                          QColor(0x2B, 0x2B, 0xEE), QColor(0xEE, 0x2B, 0xEE), QColor(0xEE, 0x2B, 0x2B)};
  // Conical gradients run counter-clockwise from their angle, so the positions are reversed: the
  // second stop lands at 5/6, which is 60° clockwise from the top. The first and last colours are
  // equal, which hides the seam.
  for (int i = 0; i < 7; ++i) g.setColorAt(1.0 - i / 6.0, stops[i]);
  QPainterPath outerCircle;
  outerCircle.addEllipse(c, outer / 2, outer / 2);
  p.fillPath(outerCircle, g);
  QPainterPath gap;
  // Each disc covers the middle of the one before. By default the radii are 12, 9 and 7, leaving a
  // 3 px hue ring and a 2 px gap.
  gap.addEllipse(c, inner / 2 + ring, inner / 2 + ring);
  p.fillPath(gap, AppPalette::current().surface);
  QPainterPath dot;
  dot.addEllipse(c, inner / 2, inner / 2);
  p.fillPath(dot, colour);
  p.restore();
}

CloudStatusBadge::CloudStatusBadge(CloudStatusSource* source, QString projectId, QWidget* parent)
    : QWidget(parent), source_(source), projectId_(std::move(projectId)) {
  tip_ = new HoverTip(this);
  if (source) connect(source, &CloudStatusSource::changed, this, &CloudStatusBadge::refresh);
  refresh();
}

void CloudStatusBadge::refresh() {
  // source_ is a QPointer, so a source that has been destroyed reads as null and gives no look.
  // The badge then shrinks to nothing, and its name and tip are emptied rather than left stale.
  look_ = source_ ? source_->statusOf(projectId_) : std::nullopt;
  setFixedSize(look_ ? QSize(14, 14) : QSize(0, 0));
  setAccessibleName(look_ ? look_->text : QString());
  tip_->setConfig(look_ ? HoverTipConfig{look_->text, {}, look_->detail, std::nullopt} : HoverTipConfig{});
  update();
}

void CloudStatusBadge::paintEvent(QPaintEvent*) {
  if (!look_) return;
  QPainter p(this);
  paintIcon(p, QRectF(rect()), look_->icon, 14, look_->colour);
}

}  // namespace quvrel
