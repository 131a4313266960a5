/*
 * Builds the start-up screen in layers: SplashCard paints the paper and dot grid, a scroll area
 * without a background of its own lies on it, and a CardPage inside centres the card and paints
 * its box. The card's column is built once; later calls only change texts, progress and
 * visibility, with the error and the progress bar taking turns. FolderRow stands apart: a field
 * box painted behind a two-line path and its buttons.
 */
#include "kit/splash_card.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "kit/buttons.h"
#include "kit/decorative_painters.h"
#include "kit/paint_box.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"

namespace quvrel {

namespace {

TextStyle styleOf(double size, QColor colour, QString family = QStringLiteral("Geist"), std::optional<double> lh = {}) {
  TextStyleOptions o;
  o.size = size;
  o.colour = colour;
  o.family = family;
  o.lineHeight = lh;
  return appTextStyle(o);
}

// The scroll view's content: centres the card and paints its box (with the shadow around it).
class CardPage : public QWidget {
 public:
  QWidget* card = nullptr;

 protected:
  // The page paints the box because a widget's painting is clipped to its own rectangle, and the
  // shadow lies outside the card's. Nothing is painted until card is set.
  void paintEvent(QPaintEvent*) override {
    if (!card) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBoxDecoration(p, QRectF(card->geometry()), decorationWithColour(themedPanelDecoration(24), AppPalette::current().surface));
  }
};

}  // namespace

// A progress of 0.824 gives "82 %", one of 1.7 gives "100 %".
QString progressPercentText(double progress) {
  return QString::number(std::lround(std::clamp(progress, 0.0, 1.0) * 100)) + QStringLiteral(" %");
}

QEasingCurve splashEaseOut() {
  QEasingCurve c(QEasingCurve::BezierSpline);
  // The curve starts at (0, 0) by itself; the three points are the two control points and the end,
  // which has to be (1, 1).
  c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return c;
}

LabelledProgress::LabelledProgress(QWidget* parent) : QWidget(parent), fraction_(kMoveMs, 0.0, [this] { update(); }, this) {
  fraction_.setEasing(splashEaseOut());
  setMinimumHeight(36);
}

void LabelledProgress::setProgress(double progress, const QString& label) {
  target_ = std::clamp(progress, 0.0, 1.0);
  label_ = label;
  fraction_.setTarget(target_);
  update();
}

void LabelledProgress::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  QPainterPath track;
  track.addRoundedRect(QRectF(0, 0, width(), 6), 3, 3);
  p.fillPath(track, pal.line);
  const double w = width() * std::clamp(shownFraction(), 0.0, 1.0);
  if (w > 0) {
    QPainterPath fill;
    // A fill narrower than 6 gets a smaller horizontal radius, such as 2 at a width of 4, so that
    // its rounded ends do not overlap.
    fill.addRoundedRect(QRectF(0, 0, w, 6), std::min(3.0, w / 2), 3);
    p.fillPath(fill, pal.accent);
  }
  const TextStyle percent = styleOf(12, pal.muted, QStringLiteral("GeistMono"));
  const QString pct = percentText();
  const QSizeF ps = measureText(pct, percent);
  drawText(p, QPointF(width() - ps.width(), 16), pct, percent);
  const TextStyle labelStyle = styleOf(12.5, pal.muted);
  // The percentage is measured first because the label gets what it leaves: at 356 wide with a
  // percentage of 30, that is 356 − 30 − 12 = 314.
  const QString shown = QFontMetricsF(labelStyle.font()).elidedText(label_, Qt::ElideRight, width() - ps.width() - 12);
  drawText(p, QPointF(0, 16), shown, labelStyle);
}

OwlIllustration::OwlIllustration(QWidget* parent)
    : QWidget(parent), picture_(QStringLiteral(":/assets/quvrel/owl-watercolor.png")) {
  setFixedSize(280, 280);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OwlIllustration::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(rect()), picture_);
}

SplashCard::SplashCard(QWidget* parent) : QWidget(parent) {
  const AppPalette& pal = AppPalette::current();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The page grows to the viewport, so the stretches have room to centre the card; when the
  // content is taller, the view scrolls.
  scroll_->setWidgetResizable(true);
  useThemedScrollBars(scroll_);
  scroll_->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll_);

  auto* page = new CardPage;
  auto* centre = new QVBoxLayout(page);
  centre->setContentsMargins(16, 16, 16, 16);
  card_ = new QWidget(page);
  // 420 less the side margins of 32 leaves 356 for the column, the width LabelledProgress hints
  // at.
  card_->setMaximumWidth(420);
  // As tall as its content at its width: a long error makes it taller, never squeezed.
  QSizePolicy cardPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  cardPolicy.setHeightForWidth(true);
  card_->setSizePolicy(cardPolicy);
  page->card = card_;
  // Centred between stretches rather than by alignment: an aligned item's height would be
  // asked for the whole page's width, not the card's.
  auto* middle = new QHBoxLayout;
  middle->addStretch();
  middle->addWidget(card_);
  middle->addStretch();
  centre->addStretch();
  centre->addLayout(middle);
  centre->addStretch();

  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(32, 28, 32, 30);
  column->setSpacing(0);
  column->addWidget(new OwlIllustration(card_), 0, Qt::AlignHCenter);
  column->addSpacing(6);
  auto* word = new TextView(QStringLiteral("Quvrel"), styleOf(38, pal.ink, QStringLiteral("Newsreader"), 1.1), card_);
  column->addWidget(word, 0, Qt::AlignHCenter);
  // A widget rather than layout spacing, because it has to be hidden together with the subtitle.
  subtitleGap_ = new QWidget(card_);
  subtitleGap_->setFixedHeight(4);
  column->addWidget(subtitleGap_);
  subtitle_ = new TextView(QString(), styleOf(13.5, pal.muted), card_);
  column->addWidget(subtitle_, 0, Qt::AlignHCenter);
  column->addSpacing(26);
  progress_ = new LabelledProgress(card_);
  column->addWidget(progress_);
  error_ = new TextView(QString(), styleOf(13, pal.danger), card_);
  error_->setAlignment(Qt::AlignHCenter);  // every line centred; a long error makes the card taller
  column->addWidget(error_);
  scroll_->setWidget(page);
  // setWidget turns the page's background filling on, so it is turned off only afterwards;
  // otherwise the page would cover the dot grid.
  page->setAutoFillBackground(false);
  // Empty texts bring the card to its first state: no subtitle, no gap, no error, the bar in
  // place.
  setSubtitle({});
  setError({});
}

void SplashCard::setProgress(double progress, const QString& label) { progress_->setProgress(progress, label); }

void SplashCard::setSubtitle(const QString& subtitle) {
  subtitle_->setText(subtitle);
  subtitle_->setVisible(!subtitle.isEmpty());
  subtitleGap_->setVisible(!subtitle.isEmpty());
}

void SplashCard::setError(const QString& error) {
  error_->setText(error);
  error_->setVisible(!error.isEmpty());
  progress_->setVisible(error.isEmpty());
}

// isHidden tells what setError chose; isVisible would also be false while the card's window is not
// yet on screen.
bool SplashCard::showsError() const { return !error_->isHidden(); }

void SplashCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), themePaperColour());
  DotGridPainter{}.paint(p, QSizeF(size()));
}

FolderRow::FolderRow(Options o, QWidget* parent) : QWidget(parent) {
  const AppPalette& pal = AppPalette::current();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14 + 3, 6, 6, 6);  // the buttons keep 4 px of their own
  row->setSpacing(0);
  row->addWidget(new SvgIcon(QStringLiteral("dossier"), 18, pal.muted, this), 0, Qt::AlignVCenter);
  row->addSpacing(10);
  const TextStyle pathStyle = styleOf(12, pal.inkSoft, QStringLiteral("GeistMono"), 1.35);
  const QString path = o.path;
  // Two lines of 16.2 make 32.4, so the box is 33 high. Path and style are captured by value
  // because painting happens after the constructor has returned.
  auto* text = new PaintBox(QSize(10, int(std::ceil(12 * 1.35 * 2))), [path, pathStyle](QPainter& p, QSizeF s) {
    // Two lines at most: the second ends with an ellipsis when the path is longer.
    const QFontMetricsF fm(pathStyle.font());
    QString first = path, rest;
    // Looks for the longest prefix that fits, from the whole path downwards. A path that fits
    // whole leaves rest empty and is drawn as one centred line, at (33 − 16.2) / 2 = 8.4 in a box
    // 33 high; otherwise the second line goes on right at the break.
    for (int n = int(path.size()); n > 0; --n)
      if (fm.horizontalAdvance(path.left(n)) <= s.width()) {
        first = path.left(n);
        rest = path.mid(n);
        break;
      }
    const double lh = 12 * 1.35;
    const double top = rest.isEmpty() ? (s.height() - lh) / 2 : 0;
    drawText(p, QPointF(0, top), first, pathStyle);
    if (!rest.isEmpty()) drawText(p, QPointF(0, lh), fm.elidedText(rest, Qt::ElideRight, s.width()), pathStyle);
  }, this);
  text->setMinimumWidth(40);
  text->setMaximumWidth(QWIDGETSIZE_MAX);
  text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  row->addWidget(text, 1, Qt::AlignVCenter);
  // Without showReset no button is made and reset_ stays null, so callers of resetButton() have to
  // check.
  if (o.showReset) {
    reset_ = new SecondaryButton({o.resetLabel, {}, o.onReset, false}, this);
    row->addWidget(reset_, 0, Qt::AlignVCenter);
  }
  browse_ = new SecondaryButton({o.browseLabel, {}, o.onBrowse, false}, this);
  row->addWidget(browse_, 0, Qt::AlignVCenter);
}

void FolderRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), fieldBoxDecoration());
}

}  // namespace quvrel
