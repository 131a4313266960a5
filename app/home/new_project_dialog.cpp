/*
 * Runs the three-step wizard that creates a project, beside a painted book preview that follows
 * each choice. A control's callback calls a dialog method, which edits state_ and ends in
 * changed() or refresh(); these push the state back into the widgets, so the widgets follow the
 * state. changed() also drops the cached settings, chosen layout and panel outlines, which
 * buildSettings(), chosenLayout() and outlinesOf() fill again on demand. Creation and browsing are
 * coroutines that check a guarded pointer after waiting, because the dialog may be gone by then.
 * The result leaves through closeDialogWith().
 */
#include "home/new_project_dialog.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/cloud_place_picker.h"
#include "core/error_report.h"
#include "core/paths.h"
#include "core/project_creation.h"
#include "core/project_files.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/choice_tiles.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/flow_layout.h"
#include "kit/labelled_field.h"
#include "kit/large_dialog_frame.h"
#include "kit/number_stepper.h"
#include "kit/number_text.h"
#include "kit/page_card.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/theme.h"
#include "kit/themed_check_box.h"
#include "kit/themed_scroll_bar.h"
#include "kit/tween.h"

namespace quvrel {

namespace {
constexpr int kStepMs = 300;
constexpr int kPageMoveMs = 380;
// A share of the steps' height, not pixels: at 500 high a new page starts 10 lower.
constexpr double kStepSlide = 0.02;
// In radians, about 2.9 degrees; the painter converts it for rotate().
constexpr double kPageTurn = 0.05;
constexpr int kOrientationWidth = 170;  // room for the longest names of the orientations

// A step's page: its header, then the step's fields in a column.
QVBoxLayout* stepColumn(QWidget* form, QWidget* header) {
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(28, 30, 28, 8);
  layout->setSpacing(0);
  layout->addWidget(header);
  return layout;
}

std::vector<QPolygonF> polygons(const QList<QList<PagePoint>>& outlines) {
  std::vector<QPolygonF> out;
  out.reserve(std::size_t(outlines.size()));
  for (const auto& outline : outlines) {
    QPolygonF polygon;
    for (const PagePoint& p : outline) polygon << QPointF(p.x, p.y);
    out.push_back(polygon);
  }
  return out;
}

// A caption over a control, for the steppers that share a row.
QWidget* captioned(const QString& caption, QWidget* control) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(new TextView(caption, kitTextStyle(12, 500, AppPalette::current().inkSoft)));
  layout->addWidget(control);
  return box;
}

// The panel beside the form: sunken, with its border on the right.
class PreviewPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::current();
    const bool ink = isInk(currentWindowStyle());
    QPainter p(this);
    p.fillRect(rect(), pal.sunken);
    const double w = ink ? 2.5 : 1;
    p.fillRect(QRectF(width() - w, 0, w, height()), ink ? pal.ink : pal.line);
  }
};
}  // namespace

BookPreviewGeometry bookPreviewGeometry(QSizeF space, double widthMm, double heightMm) {
  const double w = widthMm > 0 ? widthMm : 1, h = heightMm > 0 ? heightMm : 1;
  // The depth is the smallest of three limits: the height less 30, a fixed 300, and the depth at
  // which the width less 70 is filled. For 210 × 297 mm in a space of 352 × 400 these are 370, 300
  // and 398.8, so the page becomes 212.1 × 300 and its box 282.1 × 320. The outer max keeps a
  // space lower than 30 from giving a negative size.
  const double d = std::max(0.0, std::min({space.height() - 30, 300.0, std::max(space.width() - 70, 60.0) * h / w}));
  const QSizeF page(d * w / h, d);
  return {page, page + QSizeF(70, 20)};
}

QTransform bookCoverTransform(const QRectF& cover) {
  // Turned about the vertical axis, then the horizontal one, seen from a viewer at 1 / factor:
  // a point (x, y, 0) of the cover, measured from the hinge's middle, lands at
  // (cos b·x + sin b·sin a·y, cos a·y) over w = 1 + k(−sin b·x + cos b·sin a·y).
  const double k = kCoverPerspective, a = kCoverTurnX, b = kCoverTurnY;
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  // The third column holds the perspective terms, so the result is a projection and not an affine
  // turn. Qt multiplies points as row vectors, which is why the leftmost matrix below acts first:
  // move the hinge's middle to the origin, turn, move back. At that point x and y are 0 and w is
  // 1, so the hinge's middle stays exactly where it was.
  const QTransform turn(cb, 0, -k * sb, sb * sa, ca, k * cb * sa, 0, 0, 1);
  const QPointF hinge(cover.left(), cover.center().y());
  return QTransform::fromTranslate(-hinge.x(), -hinge.y()) * turn * QTransform::fromTranslate(hinge.x(), hinge.y());
}

void BookPreviewPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  const BookPreviewGeometry g = bookPreviewGeometry(size, pageMm.width(), pageMm.height());
  // The page is empty when the space is 30 high or less; there is nothing to draw then.
  if (g.page.isEmpty()) return;
  const QPointF origin((size.width() - g.box.width()) / 2, (size.height() - g.box.height()) / 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);

  // The first page, slightly turned, behind the cover.
  const double pageH = g.page.height() - 16;
  const QSizeF back(pageH * pageMm.width() / pageMm.height(), pageH);
  p.save();
  // Moving to the page's centre, rotating and moving back by half its size turns the page about
  // its middle; the painting below can then use coordinates from (0, 0).
  p.translate(origin + QPointF(pageLeft, 16) + QPointF(back.width() / 2, back.height() / 2));
  p.rotate(qRadiansToDegrees(kPageTurn));
  p.translate(-back.width() / 2, -back.height() / 2);
  paintBoxDecoration(p, QRectF(QPointF(), back), pageCardDecoration(true));
  PagePainter page;
  page.pageMm = pageMm;
  page.panels = panels;
  page.frameWidth = frameWidth;
  page.paint(p, back);
  p.restore();

  // The cover, hinged at its left edge.
  const QRectF cover(origin + QPointF(0, 10), g.page);
  // Combined with the current transform rather than replacing it, so the painter's existing offset
  // and scale still apply. It stays in force for all the cover's text until the last restore().
  p.setTransform(bookCoverTransform(cover), true);
  BoxDecoration face;
  face.fill = pal.surface;
  face.radius = CornerRadii{4, 9, 9, 4};
  face.shadows = panelShadow();
  if (isInk(currentWindowStyle())) face.border = Border::all(pal.ink, 2);
  paintBoxDecoration(p, cover, face);
  // This inner save and restore confines the clip to the spine; without it the rounded outline
  // would go on clipping the text drawn later.
  p.save();
  p.setClipPath(boxPath(cover, face.radius));
  QLinearGradient spine(cover.topLeft(), cover.topLeft() + QPointF(13, 0));
  spine.setColorAt(0, pal.accent);
  spine.setColorAt(1, pal.accentStrong);
  p.fillRect(QRectF(cover.topLeft(), QSizeF(13, cover.height())), spine);
  p.restore();

  // The text starts 14 past the 13 wide spine and stops 14 short of the right edge. The floor of
  // 10 keeps the width given to the eliding calls positive on a very narrow cover.
  const double left = cover.left() + 13 + 14, right = cover.right() - 14, width = std::max(10.0, right - left);
  double y = cover.top() + 16;
  const TextStyle kickerStyle = kitTextStyle(11, 600, pal.accentStrong);
  drawText(p, QPointF(left, y), elidedLine(kicker.toUpper(), kickerStyle, width), kickerStyle);
  y += measureText(QStringLiteral("X"), kickerStyle).height() + 8;
  p.fillRect(QRectF(left, y, 30, 2), pal.accent);

  // From the bottom up: the counts under their rule, the author, then the title above them.
  const TextStyle small = kitTextStyle(10, 500, pal.muted);
  const double smallH = measureText(QStringLiteral("X"), small).height();
  // From here bottom is the lowest free line: each block is drawn above it and then moves it up.
  // The title comes last and gets whatever is left between bottom and the kicker's rule, so the
  // order of these blocks decides their stacking.
  double bottom = cover.bottom() - 12;
  drawText(p, QPointF(left, bottom - smallH), elidedLine(sizeText, small, width), small);
  bottom -= smallH + 2;
  drawText(p, QPointF(left, bottom - smallH), elidedLine(pagesText, small, width), small);
  bottom -= smallH + 8;
  p.fillRect(QRectF(left, bottom, width, 1), pal.line);
  bottom -= 10;
  if (!author.isEmpty()) {
    const QRectF dot(left, bottom - 18, 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.accent);
    p.drawEllipse(dot);
    const TextStyle initial = kitTextStyle(10, 700, pal.onAccent);
    // A character outside the basic plane takes two UTF-16 units; taking just one would leave half
    // a character as the initial.
    const QString first = author.left(author.at(0).isHighSurrogate() ? 2 : 1).toUpper();
    const QSizeF fm = measureText(first, initial);
    drawText(p, dot.center() - QPointF(fm.width() / 2, fm.height() / 2), first, initial);
    const TextStyle name = kitTextStyle(11.5, 500, pal.inkSoft);
    drawText(p, QPointF(left + 24, dot.center().y() - measureText(QStringLiteral("X"), name).height() / 2),
             elidedLine(author, name, width - 24), name);
    // The dot's 18 and a gap of 10. Without an author neither is spent, so the title sits lower
    // and has more room.
    bottom -= 28;
  }
  TextStyle titleStyle = displayTextStyle(cover.width() >= 170 ? 24 : 19);
  titleStyle.weight = 500;
  titleStyle.lineHeight = 1.1;
  if (title.isEmpty()) {
    titleStyle.colour = pal.faint;
    titleStyle.italic = true;
  } else {
    titleStyle.colour = pal.ink;
  }
  const QString shown = title.isEmpty() ? placeholder : title;
  const double lineH = measureText(QStringLiteral("X"), titleStyle).height();
  // The 14 covers the 2 high rule under the kicker and a gap of 12.
  const double room = std::max(0.0, bottom - (y + 14));
  const int lines = std::clamp(int(room / std::max(1.0, lineH)), 0, 8);
  if (lines > 0) {
    // As many lines as fit, up to eight, kept to the space above the author.
    QString text = shown;
    while (text.size() > 1 && measureText(text, titleStyle, width).height() > lines * lineH + 0.5) text.chop(1);
    if (text.size() < shown.size()) text = text.left(std::max<qsizetype>(0, text.size() - 1)) + QStringLiteral("…");
    const double h = measureText(text, titleStyle, width).height();
    drawText(p, QPointF(left, bottom - h), text, titleStyle, width);
  }
  p.restore();
}

BookPreview::BookPreview(QWidget* parent) : QWidget(parent) {
  pageLeft_ = new Tween(kPageMoveMs, QVariant(kPageLeftElsewhere), [this] { update(); }, this);
  pageLeft_->setEasing(settleCurve());
  setMinimumSize(120, 160);
}

void BookPreview::show(BookPreviewPainter face, bool pagesStep) {
  // Set before the comparison below, because a change of step has to move the page even when the
  // face itself is the same as before.
  pageLeft_->setTarget(QVariant(pagesStep ? kPageLeftOnPagesStep : kPageLeftElsewhere));
  if (face == face_) return;
  face_ = std::move(face);
  update();
}

double BookPreview::shownPageLeft() const { return pageLeft_->value().toDouble(); }

void BookPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The eased position goes into a copy. face_ keeps only what show() was given, so its comparison
  // there is not upset by a movement under way.
  BookPreviewPainter now = face_;
  now.pageLeft = shownPageLeft();
  now.paint(p, QSizeF(size()));
}

WizardStepTile::WizardStepTile(QString title, QString subtitle, Action action, QWidget* parent)
    : HoverArea(parent), title_(std::move(title)), subtitle_(std::move(subtitle)) {
  setAction(std::move(action));
  // Reads the member, as the parameter of the same meaning was moved from in the initialiser list.
  setLabel(title_);
  setMinimumHeight(46);
  // The painter reads current_ and icon_ at each paint, so setState() only has to store them and
  // ask for an update. The tile owns the painter, which makes capturing this sound for as long as
  // it can be called.
  setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
    const AppPalette& pal = AppPalette::current();
    p.setRenderHint(QPainter::Antialiasing);
    if (current_ || hovered) {
      BoxDecoration box = themedSurfaceDecoration(hovered, current_);
      paintBoxDecoration(p, r.adjusted(0, 0, -1, -1), box);
    }
    const QRectF icon(r.left() + 10, r.center().y() - 13, 26, 26);
    BoxDecoration iconBox;
    iconBox.fill = current_ ? pal.accent : pal.surface;
    iconBox.radius = CornerRadii::all(themeCornerRadius() * 0.6);
    iconBox.border = Border::all(current_ ? pal.accent : pal.line, 1);
    paintBoxDecoration(p, icon, iconBox);
    paintIcon(p, icon, icon_, 15, current_ ? pal.onAccent : pal.inkSoft);
    const double left = icon.right() + 10, width = std::max(10.0, r.right() - 8 - left);
    const TextStyle head = kitTextStyle(13, current_ ? 700 : 500, pal.ink);
    const TextStyle sub = kitTextStyle(11.5, 400, pal.muted);
    drawText(p, QPointF(left, r.center().y() - 17), elidedLine(title_, head, width), head);
    drawText(p, QPointF(left, r.center().y() + 1), elidedLine(subtitle_, sub, width), sub);
  });
}

void WizardStepTile::setState(const QString& icon, bool current) {
  // refresh() calls this for every tile on each keystroke in the title, so an unchanged state must
  // not cause a repaint.
  if (icon == icon_ && current == current_) return;
  icon_ = icon;
  current_ = current;
  update();
}

NewProjectDialog::NewProjectDialog(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), cloudPlace_(localCloudPlace) {
  setWindowTitle(windowTitleText());
  // Has to come before the steps are built: the format and layout cards are made once, from the
  // lists read here, and later refreshes only update the cards that exist.
  readEngineLists();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(buildPreviewPanel());

  auto* column = new QWidget(this);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(0);
  scroll_ = new QScrollArea(column);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  useThemedScrollBars(scroll_);
  steps_ = new QStackedWidget;
  steps_->addWidget(buildFieldsStep());
  steps_->addWidget(buildFormatStep());
  steps_->addWidget(buildPagesStep());
  scroll_->setWidget(steps_);
  // The dialog's surface shows through: the scroll area would fill with the system palette.
  scroll_->viewport()->setAutoFillBackground(false);
  steps_->setAutoFillBackground(false);
  columnLayout->addWidget(scroll_, 1);

  QPointer<NewProjectDialog> self(this);
  auto* footer = new QWidget(column);
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setContentsMargins(28, 12, 28, 18);
  footerLayout->setSpacing(16);
  // Back and next start with an empty action. refresh() gives them their label and action for the
  // current step, first through the changed() at the end of this constructor.
  back_ = new SecondaryButton({t(QStringLiteral("np_back")), QStringLiteral("retour"), {}, false}, footer);
  footerLayout->addWidget(back_);
  footerText_ = new TextView(QString(), kitTextStyle(12.5, 400, AppPalette::current().muted), footer);
  footerText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  footerLayout->addWidget(footerText_, 1);
  next_ = new PrimaryButton({t(QStringLiteral("np_next")), QStringLiteral("suivant"), {}, false, false}, footer);
  footerLayout->addWidget(next_);
  columnLayout->addWidget(footer);
  row->addWidget(column, 1);

  stepEntrance_ = new QVariantAnimation(this);
  stepEntrance_->setDuration(kStepMs);
  stepEntrance_->setEasingCurve(settleCurve());
  stepEntrance_->setStartValue(0.0);
  stepEntrance_->setEndValue(1.0);
  // Each tick fades the page in and shrinks the top margin to nothing, so the page rises into
  // place. The effect is looked up on the current page each time, since it exists only while an
  // entrance runs and may be absent.
  connect(stepEntrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double v = value.toDouble();
    QWidget* page = steps_->currentWidget();
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page ? page->graphicsEffect() : nullptr))
      effect->setOpacity(v);
    steps_->setContentsMargins(0, int(std::lround((1 - v) * kStepSlide * steps_->height())), 0, 0);
  });
  connect(stepEntrance_, &QVariantAnimation::finished, this, [this] {
    // Taking the effect off deletes it, and the page is painted directly again instead of through
    // an offscreen picture.
    if (QWidget* page = steps_->currentWidget()) page->setGraphicsEffect(nullptr);
    steps_->setContentsMargins(0, 0, 0, 0);
  });

  close_ = new DialogCloseButton(t(QStringLiteral("close")), [self] {
    // Closing does nothing while a project is being created; create() closes the dialog itself
    // once the outcome is known.
    if (self && !self->creating_) closeDialog(self);
  }, this);
  // The button is in no layout and lies over the column, so it must be raised above it;
  // resizeEvent() places it.
  close_->raise();
  // Last, because it reaches into the widgets of all three steps, the tiles, the footer and the
  // preview, and they must exist by now.
  changed();
}

QString NewProjectDialog::windowTitleText() const { return QStringLiteral("Quvrel · ") + t(QStringLiteral("home_new")); }

void NewProjectDialog::readEngineLists() {
  // A failure is reported and the dialog opens all the same. The lists may then be empty, but the
  // custom format card and the grid card are built apart from them, so a size and a layout can
  // still be chosen. If only the second call fails, the formats already read are kept.
  try {
    const QList<PagePreset> formats = enginePagePresets();
    state_.formats.assign(formats.begin(), formats.end());
    state_.layouts = engineDefaultLayoutPresets();
  } catch (...) {
    reportError(QStringLiteral("project.formats"), std::current_exception());
  }
}

QWidget* NewProjectDialog::buildPreviewPanel() {
  QPointer<NewProjectDialog> self(this);
  previewPanel_ = new PreviewPanel(this);
  auto* layout = new QVBoxLayout(previewPanel_);
  const bool ink = isInk(currentWindowStyle());
  layout->setContentsMargins(24, ink ? 40 : 30, 24, 24);
  layout->setSpacing(6);
  previewHeading_ = new TextView(windowTitleText().toUpper(), kitTextStyle(11, 600, AppPalette::current().muted));
  // The ink style shows no heading here and gets a larger top margin instead, 40 rather than 30.
  previewHeading_->setVisible(!ink);
  layout->addWidget(previewHeading_);
  preview_ = new BookPreview(previewPanel_);
  layout->addWidget(preview_, 1);
  for (int i = 0; i < NewProjectState::kSteps; ++i) {
    const QString stem = QStringLiteral("np_step%1").arg(i + 1);
    // The index is captured by value, since the loop variable is gone when the tile is pressed.
    // The jump goes through goToStep(), so a tile is held to the same title check as the next
    // button.
    auto* tile = new WizardStepTile(t(stem), t(stem + QStringLiteral("_sub")), [self, i] { if (self) self->goToStep(i); });
    stepTiles_.push_back(tile);
    layout->addWidget(tile);
  }
  return previewPanel_;
}

QWidget* NewProjectDialog::stepHeader(int step) {
  const AppPalette& pal = AppPalette::current();
  const int n = step + 1;
  auto* header = new QWidget;
  auto* layout = new QVBoxLayout(header);
  layout->setContentsMargins(0, 0, 0, 22);
  layout->setSpacing(6);
  // The board styles pad the number to two digits, "01" for the first step; the others show "1".
  const QString number = isBoard(currentWindowStyle()) ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
  const QString line = number + QStringLiteral("  ") +
                       options_.texts.text(QStringLiteral("np_step"), {{QStringLiteral("n"), n}, {QStringLiteral("total"), NewProjectState::kSteps}}).toUpper();
  layout->addWidget(new TextView(line, kitTextStyle(11, 600, pal.accentStrong)));
  // The headline's accent word in the accent colour, italic outside the board styles.
  const QString stem = QStringLiteral("np_step%1").arg(n);
  TextStyle base = displayTextStyle(26);
  const bool board = isBoard(currentWindowStyle());
  auto* headline = new QLabel;
  headline->setTextFormat(Qt::RichText);
  headline->setWordWrap(true);
  headline->setFont(base.font());
  // The label reads rich text, so the translated words are escaped; a "<" or "&" in them would
  // otherwise be taken as markup. Passing all the strings to one arg() call replaces the markers
  // in a single pass, so a "%1" inside a translation is not filled in by a later one.
  headline->setText(QStringLiteral("<span style=\"color:%1\">%2</span> <span style=\"color:%3;%4\">%5</span>")
                        .arg(pal.ink.name(), t(stem + QStringLiteral("_title_a")).toHtmlEscaped(), pal.accentStrong.name(),
                             board ? QString() : QStringLiteral("font-style:italic;font-weight:400"),
                             t(stem + QStringLiteral("_title_b")).toHtmlEscaped()));
  layout->addWidget(headline);
  layout->addWidget(new TextView(t(stem + QStringLiteral("_lead")), kitTextStyle(14, 400, pal.inkSoft)));
  return header;
}

QWidget* NewProjectDialog::buildFieldsStep() {
  const AppPalette& pal = AppPalette::current();
  QPointer<NewProjectDialog> self(this);
  auto* form = new QWidget;
  QVBoxLayout* layout = stepColumn(form, stepHeader(0));

  title_ = new AppTextField({1, false, t(QStringLiteral("np_title_placeholder")), true, false, maxTitleLength,
                             [self](const QString& text) {
                               if (!self) return;
                               // Typing something real clears the error at once, but emptying the
                               // field does not raise it; that waits for an attempt to go on.
                               // refresh() is enough here, as the title affects neither the
                               // settings nor the panel outlines.
                               if (!text.trimmed().isEmpty()) self->state_.titleError = false;
                               self->refresh();
                             }});
  titleBlock_ = new LabelledField(t(QStringLiteral("np_title")), QString(), title_);
  layout->addWidget(titleBlock_);
  // The filter goes on the inner editor, because that widget receives the key presses;
  // eventFilter() compares against the same pointer.
  if (auto* editor = title_->editor()) editor->installEventFilter(this);
  author_ = new AppTextField({1, false, t(QStringLiteral("np_author_placeholder")), false, false, maxTitleLength,
                              [self](const QString&) { if (self) self->refresh(); }});
  layout->addWidget(new LabelledField(t(QStringLiteral("np_author")), QString(), author_));
  if (auto* editor = author_->editor()) editor->installEventFilter(this);

  auto* locationRow = new QWidget;
  auto* locationLayout = new QHBoxLayout(locationRow);
  locationLayout->setContentsMargins(0, 0, 0, 0);
  locationLayout->setSpacing(12);
  auto* folderIcon = new SvgIcon(QStringLiteral("dossier"), 18);
  locationLayout->addWidget(folderIcon, 0, Qt::AlignTop);
  location_ = new TextView(QString(), kitTextStyle(12.5, 400, pal.inkSoft, QStringLiteral("GeistMono")));
  locationLayout->addWidget(location_, 1);
  auto* browseButton = new SecondaryButton({t(QStringLiteral("np_browse")), QStringLiteral("dossier"), [self] {
                                              if (!self) return;
                                              // The button's callback is plain while browse() is a
                                              // coroutine, so it is started detached. The guarded
                                              // pointer is tested again inside, as the dialog may
                                              // be gone between the press and the coroutine's
                                              // start.
                                              startDetachedCall([self]() -> QCoro::Task<> {
                                                if (!self) co_return;
                                                auto browsing = self->browse();
                                                co_await std::move(browsing);
                                              });
                                            }, false});
  locationLayout->addWidget(browseButton, 0, Qt::AlignTop);
  layout->addWidget(new LabelledField(t(QStringLiteral("np_location")), QString(), locationRow));

  picker_ = new CloudPlacePicker(options_.texts, cloudPlace_, [self](const QString& place) {
    if (self) self->setCloudPlace(place);
  });
  layout->addWidget(new LabelledField(t(QStringLiteral("cloud_place_label")), t(QStringLiteral("cloud_place_help")), picker_));
  layout->addStretch(1);
  return form;
}

QWidget* NewProjectDialog::buildFormatStep() {
  QPointer<NewProjectDialog> self(this);
  auto* form = new QWidget;
  QVBoxLayout* layout = stepColumn(form, stepHeader(1));

  std::vector<QWidget*> profiles;
  for (const AlbumProfile& profile : albumProfiles()) {
    const QString key = QStringLiteral("np_profile_") + profile.id;
    // The profile is captured by value, so the chip carries the sizes it applies. No selection is
    // stored: refreshFormatStep() lights a chip by comparing sizes.
    auto* chip = new ToggleChip(t(key), t(key + QStringLiteral("_sub")), false, [self, profile] {
      if (self) self->applyProfile(profile);
    });
    profileChips_.emplace_back(profile.id, chip);
    profiles.push_back(chip);
  }
  layout->addWidget(new LabelledField(t(QStringLiteral("np_profile")), t(QStringLiteral("np_profile_help")), profiles, WrapGaps{}));

  std::vector<QWidget*> cards;
  for (const PagePreset& format : state_.formats) {
    PageSizeTileFace face;
    face.widthMm = format.width;
    face.heightMm = format.height;
    face.name = t(QStringLiteral("fmt_") + format.id);
    const QString id = format.id;
    auto* card = new PageSizeTile(face, [self, id] { if (self) self->selectFormat(id); });
    formatCardList_.emplace_back(id, card);
    cards.push_back(card);
  }
  PageSizeTileFace customFace;
  customFace.name = t(QStringLiteral("fmt_custom"));
  customFace.custom = true;
  auto* customCard = new PageSizeTile(customFace, [self] { if (self) self->selectFormat(customAlbumFormat); });
  // The custom card is listed under customAlbumFormat next to the real formats, so formatCard()
  // and the refresh loop find it in the same way. Only its width and height come from elsewhere.
  formatCardList_.emplace_back(customAlbumFormat, customCard);
  cards.push_back(customCard);
  layout->addWidget(new LabelledField(t(QStringLiteral("np_format")), QString(), cards, WrapGaps{10, 10}));

  portraitCard_ = new OrientationTile({t(QStringLiteral("np_portrait")), false}, [self] { if (self) self->setOrientation(false); }, kOrientationWidth);
  landscapeCard_ = new OrientationTile({t(QStringLiteral("np_landscape")), true}, [self] { if (self) self->setOrientation(true); }, kOrientationWidth);
  orientationField_ = new LabelledField(t(QStringLiteral("np_orientation")), QString(),
                                        std::vector<QWidget*>{portraitCard_, landscapeCard_}, WrapGaps{});
  layout->addWidget(orientationField_);

  // The upper limit is only a starting value; refreshFormatStep() reads it again from the state on
  // every change.
  const double largest = state_.largestSideMm();
  customWidth_ = new NumberStepper({state_.values.customWidth, smallestAlbumSideMm, largest, QStringLiteral("mm"), false,
                                    [self](double v) { if (self) self->setCustomWidth(v); }});
  customHeight_ = new NumberStepper({state_.values.customHeight, smallestAlbumSideMm, largest, QStringLiteral("mm"), false,
                                     [self](double v) { if (self) self->setCustomHeight(v); }});
  customSize_ = new LabelledField(t(QStringLiteral("np_size")), QString(),
                                  std::vector<QWidget*>{captioned(t(QStringLiteral("np_width")), customWidth_),
                                                        captioned(t(QStringLiteral("np_height")), customHeight_)},
                                  WrapGaps{16, 8});
  layout->addWidget(customSize_);

  std::vector<QWidget*> dpis;
  for (int dpi : albumResolutions) {
    auto* chip = new ToggleChip(options_.texts.text(QStringLiteral("dpi_value"), {{QStringLiteral("n"), dpi}}),
                                t(QStringLiteral("np_dpi_%1").arg(dpi)), false, [self, dpi] { if (self) self->setDpi(dpi); });
    dpiChips_.emplace_back(dpi, chip);
    dpis.push_back(chip);
  }
  layout->addWidget(new LabelledField(t(QStringLiteral("np_dpi")), QString(), dpis, WrapGaps{}));

  ltrChip_ = new ToggleChip(t(QStringLiteral("np_reading_ltr")), {}, true, [self] { if (self) self->setRightToLeft(false); });
  rtlChip_ = new ToggleChip(t(QStringLiteral("np_reading_rtl")), {}, false, [self] { if (self) self->setRightToLeft(true); });
  layout->addWidget(new LabelledField(t(QStringLiteral("np_reading")), QString(), std::vector<QWidget*>{ltrChip_, rtlChip_}, WrapGaps{}));

  struct MarginField {
    const char* key;
    double maximum;
  };
  // The order margin, gutter, bleed is fixed in three places: this table, the callback's index
  // tests and the values array in refreshFormatStep(). A new or moved entry has to be matched in
  // all three.
  const MarginField marginFields[] = {{"np_margin", NewProjectState::kMaxMarginMm},
                              {"np_gutter", NewProjectState::kMaxGutterMm},
                              {"np_bleed", NewProjectState::kMaxBleedMm}};
  std::vector<QWidget*> marginBoxes;
  for (int i = 0; i < 3; ++i) {
    auto* stepper = new NumberStepper({0, 0, marginFields[i].maximum, QStringLiteral("mm"), false, [self, i](double v) {
                                         if (!self) return;
                                         const AlbumValues& now = self->state_.values;
                                         // setMargins() takes all three values, so a stepper
                                         // passes its own new one and the state's current two.
                                         // Moving the gutter to 12 calls it with the old margin,
                                         // 12 and the old bleed.
                                         self->setMargins(i == 0 ? v : now.marginMm, i == 1 ? v : now.gutterMm,
                                                          i == 2 ? v : now.bleedMm);
                                       }});
    margins_.push_back(stepper);
    marginBoxes.push_back(captioned(t(QString::fromLatin1(marginFields[i].key)), stepper));
  }
  layout->addWidget(new LabelledField(t(QStringLiteral("np_margins")), QString(), marginBoxes, WrapGaps{16, 8}));
  layout->addStretch(1);
  return form;
}

QWidget* NewProjectDialog::buildPagesStep() {
  const AppPalette& pal = AppPalette::current();
  QPointer<NewProjectDialog> self(this);
  auto* form = new QWidget;
  QVBoxLayout* layout = stepColumn(form, stepHeader(2));

  pages_ = new NumberStepper({state_.values.pages, 1, double(maxAlbumPages), QString(), false,
                              [self](double v) { if (self) self->setPages(v); }});
  pages_->setMinimumWidth(200);
  std::vector<QWidget*> pageControls{pages_};
  for (int count : albumQuickPageCounts) {
    auto* chip = new ToggleChip(QString::number(count), {}, false, [self, count] { if (self) self->setPages(count); },
                                std::optional<double>(44));
    pagesChips_.emplace_back(count, chip);
    pageControls.push_back(chip);
  }
  layout->addWidget(new LabelledField(t(QStringLiteral("np_pages")), QString(), pageControls, WrapGaps{}));

  auto* cover = new HoverArea;
  // The whole row is the switch. The box and the text let mouse events through to it, so one click
  // reaches one handler and the cover is toggled once; the box only shows the state.
  cover->setAction([self] { if (self) self->toggleCover(); });
  cover->setLabel(t(QStringLiteral("np_cover")));
  auto* coverLayout = new QHBoxLayout(cover);
  coverLayout->setContentsMargins(0, 4, 0, 4);
  coverLayout->setSpacing(10);
  coverBox_ = newSwitchRow(state_.values.cover);
  coverBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
  coverLayout->addWidget(coverBox_);
  auto* coverText = new TextView(t(QStringLiteral("np_cover")), kitTextStyle(13.5, 500, pal.ink));
  coverText->setAttribute(Qt::WA_TransparentForMouseEvents);
  coverLayout->addWidget(coverText, 1);
  coverRow_ = cover;
  layout->addWidget(coverRow_);
  layout->addSpacing(LabelledField::kBelow);

  std::vector<QWidget*> cards;
  for (const LayoutPreset& preset : state_.layouts) {
    LayoutPresetTileFace face;
    face.label = t(QStringLiteral("layout_") + preset.id);  // the key itself where the table has none
    const QString id = preset.id;
    auto* card = new LayoutPresetTile(face, [self, id] { if (self) self->setLayoutId(id); });
    layoutCardList_.emplace_back(id, card);
    cards.push_back(card);
  }
  LayoutPresetTileFace gridFace;
  gridFace.label = t(QStringLiteral("np_grid"));
  // An empty layout id stands for the grid of columns and rows. The refresh loop and layoutCard()
  // rely on the same convention.
  auto* gridCard = new LayoutPresetTile(gridFace, [self] { if (self) self->setLayoutId(QString()); });
  layoutCardList_.emplace_back(QString(), gridCard);
  cards.push_back(gridCard);
  layoutField_ = new LabelledField(t(QStringLiteral("np_layout")), QString(), cards, WrapGaps{10, 10});
  layout->addWidget(layoutField_);

  gridCols_ = new NumberStepper({state_.gridCols, 1, double(NewProjectState::kMaxGridColumns), QString(), false,
                                 [self](double v) { if (self) self->setGrid(v, self->state_.gridRows); }});
  gridRows_ = new NumberStepper({state_.gridRows, 1, double(NewProjectState::kMaxGridRows), QString(), false,
                                 [self](double v) { if (self) self->setGrid(self->state_.gridCols, v); }});
  gridRow_ = new QWidget;
  auto* gridLayout = new QHBoxLayout(gridRow_);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(16);
  gridLayout->addWidget(captioned(t(QStringLiteral("np_cols")), gridCols_));
  gridLayout->addWidget(captioned(t(QStringLiteral("np_rows")), gridRows_));
  gridLayout->addStretch(1);
  layout->addWidget(gridRow_);
  layout->addStretch(1);
  return form;
}

QWidget* NewProjectDialog::stepPage(int step) const { return steps_->widget(step); }

// The lookups below walk short lists and return null for an unknown key, for example a format the
// engine did not list.
ToggleChip* NewProjectDialog::profileChip(const QString& id) const {
  for (const auto& [key, chip] : profileChips_)
    if (key == id) return chip;
  return nullptr;
}
PageSizeTile* NewProjectDialog::formatCard(const QString& id) const {
  for (const auto& [key, card] : formatCardList_)
    if (key == id) return card;
  return nullptr;
}
ToggleChip* NewProjectDialog::dpiChip(int dpi) const {
  for (const auto& [value, chip] : dpiChips_)
    if (value == dpi) return chip;
  return nullptr;
}
ToggleChip* NewProjectDialog::pagesChip(int pages) const {
  for (const auto& [value, chip] : pagesChips_)
    if (value == pages) return chip;
  return nullptr;
}
LayoutPresetTile* NewProjectDialog::layoutCard(const QString& id) const {
  for (const auto& [key, card] : layoutCardList_)
    if (key == id) return card;
  return nullptr;
}

QString NewProjectDialog::targetPath() const {
  // A path picked with Browse wins from then on, so later edits of the title no longer alter the
  // target. Until then the path follows the title as it is typed.
  if (chosenPath_) return *chosenPath_;
  return joinPath(options_.folder, sanitiseFileName(title_ ? title_->text() : QString()));
}

PageFormat NewProjectDialog::buildSettings() {
  // Computed at most once between two calls of changed(), which the format cards, the layout
  // cards, the preview and create() then share. Any edit of state_ that affects the format must
  // therefore end in changed(), or stale settings are used.
  if (!settings_) {
    PageFormat defaults;
    try {
      defaults = enginePagePreset(state_.defaultsFormatId(), state_.values.dpi);
    } catch (...) {
      // When the engine gives no defaults, the state's values are laid over a default-made
      // PageFormat, so callers always get settings back.
      reportError(QStringLiteral("project.formatDefaults"), std::current_exception());
    }
    settings_ = state_.settings(defaults);
  }
  return *settings_;
}

std::optional<LayoutPreset> NewProjectDialog::chosenLayout() {
  // Two levels of optional: the outer one tells whether the choice has been worked out, the inner
  // one whether there is a layout.
  if (!chosen_) {
    try {
      chosen_ = state_.chosenLayout([](int columns, int rows) { return engineGridLayout(columns, rows); });
    } catch (...) {
      reportError(QStringLiteral("project.gridLayout"), std::current_exception());
      // Stores "worked out, none" rather than leaving the cache empty. Otherwise each caller in
      // the same refresh would ask the engine again and report the same failure again.
      chosen_ = std::optional<LayoutPreset>();
    }
  }
  return *chosen_;
}

std::vector<QPolygonF> NewProjectDialog::outlinesOf(const LayoutPreset& layout) {
  // The columns and rows are part of the key, so that grids of different shapes do not share an
  // entry. The page settings are not: changed() empties the whole map whenever they may differ.
  const QString key = layout.id + QStringLiteral("/%1x%2").arg(layout.columns).arg(layout.rows);
  auto found = outlines_.find(key);
  if (found != outlines_.end()) return found->second;
  std::vector<QPolygonF> outlines;
  try {
    outlines = polygons(engineLayoutPolygons(buildSettings(), layout));
  } catch (...) {
    reportError(QStringLiteral("project.layoutPanels"), std::current_exception());
  }
  // After a failure the empty list is stored as well, which keeps the error to one report per
  // layout and change.
  return outlines_.emplace(key, std::move(outlines)).first->second;
}

void NewProjectDialog::goToStep(int target) {
  const int previous = state_.step;
  // The state decides whether the move is allowed and records the title error itself. On a refusal
  // the step is unchanged, and refresh() only has to show that error.
  if (!state_.goToStep(target, title_->text())) {
    focusTitle();
    refresh();
    return;
  }
  // A message from a failed creation goes away as soon as the user moves to another step.
  error_.reset();
  showStep(previous);
  refresh();
}

// Expects state_.step to hold the new step already; previous is used only to tell whether an
// entrance should play.
void NewProjectDialog::showStep(int previous) {
  if (steps_->currentIndex() == state_.step) return;
  steps_->setCurrentIndex(state_.step);
  // The three pages share one scroll area, so a page would otherwise open at the position the last
  // one was left at.
  scroll_->verticalScrollBar()->setValue(0);
  if (previous == state_.step || animationsReduced()) return;
  QWidget* page = steps_->currentWidget();
  auto* effect = new QGraphicsOpacityEffect(page);
  // Starts fully transparent, so the page is not seen complete for a moment before the first tick.
  // Installing the effect also replaces one left from an entrance that was cut short.
  effect->setOpacity(0);
  page->setGraphicsEffect(effect);
  stepEntrance_->stop();
  stepEntrance_->start();
}

void NewProjectDialog::focusTitle() {
  if (auto* editor = title_->editor()) editor->setFocus();
}

void NewProjectDialog::applyProfile(const AlbumProfile& profile) {
  state_.applyProfile(profile);
  changed();
}

void NewProjectDialog::selectFormat(const QString& id) {
  if (id == customAlbumFormat) {
    state_.selectCustom();
  } else {
    // An id that matches no format changes nothing in the state, and the refresh that follows just
    // shows the same values again.
    for (const PagePreset& format : state_.formats)
      if (format.id == id) state_.selectFormat(format);
  }
  changed();
}

void NewProjectDialog::setOrientation(bool landscape) {
  state_.setOrientation(landscape);
  changed();
}
void NewProjectDialog::setCustomWidth(double mm) {
  state_.setCustomWidth(mm);
  changed();
}
void NewProjectDialog::setCustomHeight(double mm) {
  state_.setCustomHeight(mm);
  changed();
}
void NewProjectDialog::setDpi(int dpi) {
  state_.values.dpi = dpi;
  changed();
}
void NewProjectDialog::setRightToLeft(bool rightToLeft) {
  state_.values.rightToLeft = rightToLeft;
  changed();
}
void NewProjectDialog::setMargins(double margin, double gutter, double bleed) {
  // Clamped here and not only in the steppers, so any other caller is held to the same ranges; a
  // margin of -3 becomes 0.
  state_.values.marginMm = std::clamp(margin, 0.0, NewProjectState::kMaxMarginMm);
  state_.values.gutterMm = std::clamp(gutter, 0.0, NewProjectState::kMaxGutterMm);
  state_.values.bleedMm = std::clamp(bleed, 0.0, NewProjectState::kMaxBleedMm);
  changed();
}
void NewProjectDialog::setPages(double pages) {
  state_.setPages(pages);
  changed();
}
void NewProjectDialog::toggleCover() {
  state_.values.cover = !state_.values.cover;
  changed();
}
void NewProjectDialog::setLayoutId(const QString& id) {
  state_.values.layoutId = id;
  changed();
}
void NewProjectDialog::setGrid(double columns, double rows) {
  state_.setGrid(columns, rows);
  changed();
}
void NewProjectDialog::setCloudPlace(const QString& place) {
  cloudPlace_ = place;
  // The picker already shows the place when the call comes from it; the test is for calls from
  // elsewhere. The place has no effect on the page, so refresh() is enough and the caches stay.
  if (picker_->value() != place) picker_->setValue(place);
  refresh();
}

// The path for every edit that can alter the page, its panels or the counts. The caches must go
// first, because the refreshes that follow fill them again and would otherwise show the values
// from before the edit. Edits of the title, author or location call refresh() alone.
void NewProjectDialog::changed() {
  settings_.reset();
  chosen_.reset();
  outlines_.clear();
  refreshFormatStep();
  refreshPagesStep();
  refresh();
}

void NewProjectDialog::refreshFormatStep() {
  const AlbumValues& v = state_.values;
  for (const auto& [id, chip] : profileChips_) {
    const auto& list = albumProfiles();
    auto found = std::find_if(list.begin(), list.end(), [&](const AlbumProfile& p) { return p.id == id; });
    // Selection follows from the sizes, not from the last chip pressed: changing a size by hand
    // puts the chip out, and setting the profile's size by hand lights it.
    chip->setSelected(found != list.end() && sameSize(v, *found));
  }
  for (const auto& [id, card] : formatCardList_) {
    PageSizeTileFace face = card->face();
    face.selected = id == v.formatId;
    if (id == customAlbumFormat) {
      face.widthMm = v.customWidth;
      face.heightMm = v.customHeight;
    } else {
      // The face is taken from the preset each time and then oriented, so turning back and forth
      // starts from the engine's figures and never from an already turned card.
      for (const PagePreset& format : state_.formats)
        if (format.id == id) {
          const QSizeF size = oriented(QSizeF(format.width, format.height), v.landscape);
          face.widthMm = size.width();
          face.heightMm = size.height();
        }
    }
    // The comparison spares the cards that look the same, since this loop runs on every change.
    if (face != card->face()) card->setFace(face);
  }
  const PageFormat s = buildSettings();
  const QSizeF mm = state_.pageSizeMm();
  orientationField_->setHelp(options_.texts.text(
      QStringLiteral("np_size_px"),
      {{QStringLiteral("w"), mmToPx(s.width, v.dpi)},
       {QStringLiteral("h"), mmToPx(s.height, v.dpi)},
       {QStringLiteral("mm"), formatNumberShort(mm.width()) + QStringLiteral(" × ") + formatNumberShort(mm.height()) +
                                  QStringLiteral(" mm")}}));
  for (auto [card, landscape] : {std::pair{portraitCard_, false}, std::pair{landscapeCard_, true}}) {
    OrientationTileFace face = card->face();
    face.selected = v.landscape == landscape;
    if (face != card->face()) card->setFace(face);
  }
  customSize_->setVisible(state_.isCustom());
  const double largest = state_.largestSideMm();
  for (auto [stepper, value] : {std::pair{customWidth_, v.customWidth}, std::pair{customHeight_, v.customHeight}}) {
    // The value and the maximum are set in one go, so the stepper is never left with a new value
    // against an old limit.
    NumberStepper::Options o = stepper->options();
    o.value = value;
    o.maximum = largest;
    stepper->setOptions(o);
  }
  for (const auto& [dpi, chip] : dpiChips_) chip->setSelected(dpi == v.dpi);
  ltrChip_->setSelected(!v.rightToLeft);
  rtlChip_->setSelected(v.rightToLeft);
  const double values[] = {v.marginMm, v.gutterMm, v.bleedMm};
  // A stepper that already holds the value is left alone, which includes the one the user is just
  // operating.
  for (std::size_t i = 0; i < margins_.size(); ++i)
    if (margins_[i]->options().value != values[i]) margins_[i]->setValue(values[i]);
}

void NewProjectDialog::refreshPagesStep() {
  const AlbumValues& v = state_.values;
  if (pages_->options().value != v.pages) pages_->setValue(v.pages);
  for (const auto& [count, chip] : pagesChips_) chip->setSelected(state_.pageCount() == count);
  coverBox_->setChecked(v.cover);
  const PageFormat s = buildSettings();
  const QSizeF pageMm(s.width, s.height);
  std::optional<LayoutPreset> grid;
  // The grid card shows its panels even while another layout is selected, so the grid is needed
  // either way. When it is the choice, chosenLayout() supplies it from the cache; otherwise it is
  // made here, and on failure the card has no panels.
  if (state_.usesGrid()) {
    grid = chosenLayout();
  } else {
    try {
      grid = engineGridLayout(int(std::lround(state_.gridCols)), int(std::lround(state_.gridRows)));
    } catch (...) {
      reportError(QStringLiteral("project.gridLayout"), std::current_exception());
    }
  }
  for (const auto& [id, card] : layoutCardList_) {
    LayoutPresetTileFace face = card->face();
    face.pageMm = pageMm;
    face.frameWidth = s.frame;
    // With the grid chosen the layout id is empty, which equals the grid card's own id.
    face.selected = id == v.layoutId;
    if (id.isEmpty()) {
      face.panels = grid ? outlinesOf(*grid) : std::vector<QPolygonF>{};
    } else {
      for (const LayoutPreset& preset : state_.layouts)
        if (preset.id == id) face.panels = outlinesOf(preset);
    }
    if (face != card->face()) card->setFace(face);
  }
  const std::optional<LayoutPreset> chosen = chosenLayout();
  // The count is the number of outlines the engine returned for the layout, so it reads 0 when
  // there is no layout or its outlines failed.
  layoutField_->setHelp(panelsCountText(options_.texts, chosen ? int(outlinesOf(*chosen).size()) : 0));
  gridRow_->setVisible(state_.usesGrid());
  if (gridCols_->options().value != state_.gridCols) gridCols_->setValue(state_.gridCols);
  if (gridRows_->options().value != state_.gridRows) gridRows_->setValue(state_.gridRows);
}

// Shows the state without dropping any cache, which makes it cheap enough to run on each
// keystroke. It is also the single place where the footer buttons get their actions, so whatever
// changes step, creating_, error_ or the location has to end here.
void NewProjectDialog::refresh() {
  const AppPalette& pal = AppPalette::current();
  QPointer<NewProjectDialog> self(this);
  titleBlock_->setError(state_.titleError ? t(QStringLiteral("np_title_required")) : QString());
  title_->setError(state_.titleError);
  // With neither a folder nor a chosen path there is no target to show yet, and for the same
  // reason the create button below has no action.
  location_->setText(options_.folder.isEmpty() && !chosenPath_ ? QStringLiteral("…") : targetPath());

  const int step = state_.step;
  for (int i = 0; i < NewProjectState::kSteps; ++i) {
    static const char* icons[] = {"livre", "feuille", "planche"};
    // Steps already behind carry the tick; on the last step (index 2) the first two tiles have it
    // and the third keeps its own icon.
    stepTiles_[std::size_t(i)]->setState(i < step ? QStringLiteral("valider") : QString::fromLatin1(icons[i]), i == step);
  }

  back_->setVisible(step > 0);
  SecondaryButton::Options back = back_->options();
  // While a project is being created the action is empty, so the back button has nothing to run.
  back.action = creating_ ? PressableArea::Action() : PressableArea::Action([self] {
    if (self) self->goToStep(self->state_.step - 1);
  });
  back_->setOptions(back);
  if (error_) {
    footerText_->setStyle(kitTextStyle(12.5, 500, pal.danger));
    footerText_->setText(*error_);
  } else {
    footerText_->setStyle(kitTextStyle(12.5, 400, pal.muted));
    footerText_->setText(summary());
  }
  PrimaryButton::Options next = next_->options();
  if (step < NewProjectState::kSteps - 1) {
    next.label = t(QStringLiteral("np_next"));
    next.icon = QStringLiteral("suivant");
    next.busy = false;
    next.action = [self] { if (self) self->goToStep(self->state_.step + 1); };
  } else {
    next.label = t(creating_ ? QStringLiteral("np_creating") : QStringLiteral("np_create"));
    next.icon = QStringLiteral("valider");
    next.busy = creating_;
    next.action = options_.folder.isEmpty() && !chosenPath_ ? PressableArea::Action()
                                                             : PressableArea::Action([self] { if (self) self->startCreate(); });
  }
  next_->setOptions(next);

  // isHidden() is true only when the panel itself was hidden, not while the dialog is still
  // unshown, so the preview is already filled on the first refresh. A narrow dialog skips this
  // work, and resizeEvent() makes up for it when the panel returns.
  if (!previewPanel_->isHidden()) {
    const PageFormat s = buildSettings();
    const std::optional<LayoutPreset> chosen = chosenLayout();
    BookPreviewPainter face;
    face.pageMm = QSizeF(s.width, s.height);
    face.panels = chosen ? outlinesOf(*chosen) : std::vector<QPolygonF>{};
    face.frameWidth = s.frame;
    face.kicker = t(QStringLiteral("home_kicker"));
    face.title = title_->text().trimmed();
    face.placeholder = t(QStringLiteral("np_title_placeholder"));
    face.author = author_->text().trimmed();
    face.pagesText = pagesCountText(options_.texts, state_.pageCount());
    face.sizeText = albumSizeSummary(state_, options_.texts);
    preview_->show(std::move(face), step == 2);
  }
}

void NewProjectDialog::startCreate() {
  QPointer<NewProjectDialog> self(this);
  startDetachedCall([self]() -> QCoro::Task<> {
    if (!self) co_return;
    auto creating = self->create();
    co_await std::move(creating);
  });
}

QCoro::Task<> NewProjectDialog::create() {
  // Stops a second press from creating the project twice while the first call is still waiting.
  if (creating_) co_return;
  if (title_->text().trimmed().isEmpty()) {
    const int previous = state_.step;
    // Set directly, because this move back must happen whatever the title is. The page is switched
    // before the focus is set, so the title field is on view when it receives it, and refresh()
    // then shows the error that validateTitle() recorded.
    state_.step = 0;
    showStep(previous);
    state_.validateTitle(title_->text());
    focusTitle();
    refresh();
    co_return;
  }
  creating_ = true;
  error_.reset();
  // Shows the busy button before the work starts; the old error is already cleared, so the footer
  // does not show it during the new attempt.
  refresh();
  NewAlbumRequest request;
  request.title = title_->text();
  request.author = author_->text();
  request.chosenPath = chosenPath_;
  request.folder = options_.folder;
  request.format = buildSettings();
  request.pages = state_.values.pages;
  // Where no layout could be worked out, an empty LayoutPreset is sent, and the creation goes
  // ahead without one.
  request.layout = chosenLayout().value_or(LayoutPreset{});
  request.cover = state_.values.cover;
  QPointer<NewProjectDialog> self(this);
  auto finishing = finishCreation(createNewProject(request), cloudPlace_, QStringLiteral("project.create"), options_.texts);
  const CreationOutcome outcome = co_await std::move(finishing);
  // The dialog may have been destroyed during the wait. No member may be touched before this test,
  // not even creating_.
  if (!self) co_return;
  if (outcome.project) {
    closeDialogWith(self, *outcome.project);
    co_return;
  }
  // The dialog stays open with everything typed in it, so the user can change something and try
  // again. The error stands in the footer until the next attempt or move to another step.
  creating_ = false;
  error_ = outcome.error;
  refresh();
}

QCoro::Task<> NewProjectDialog::browse() {
  QPointer<NewProjectDialog> self(this);
  auto browsing = browseProjectLocation(title_->text(), options_.folder, options_.texts, options_.dialogs);
  const std::optional<QString> path = co_await std::move(browsing);
  // Cancelling gives no path and leaves an earlier choice in place. The pointer is tested in the
  // same line because the dialog may be gone when the save dialog returns.
  if (!path || !self) co_return;
  self->chosenPath_ = path;
  self->refresh();
}

void NewProjectDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = width() >= kWideFrom;
  // Read before setVisible() changes it, since it decides below whether the preview has to be
  // brought up to date.
  const bool wasHidden = previewPanel_->isHidden();
  previewPanel_->setVisible(wide);
  // 38 percent of the width, 342 at 900, with the cap of 400 taking over from about 1053.
  previewPanel_->setFixedWidth(int(std::min(width() * 0.38, 400.0)));
  close_->move(width() - close_->width() - 14, 14);
  close_->raise();
  // refresh() passes over a hidden preview, so edits made while it was away have to be shown when
  // it comes back.
  if (wide && wasHidden) refresh();
}

// Enter in the title moves on to the author; Enter in the author goes to the next step.
bool NewProjectDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (title_ && watched == title_->editor()) {
        if (auto* editor = author_->editor()) editor->setFocus();
        // Returning true keeps the key from the editor and its parents, so Enter does one thing
        // only.
        return true;
      }
      if (author_ && watched == author_->editor()) {
        // Goes through the title check like the next button: with no valid title the focus returns
        // to the title field and its error is shown.
        goToStep(1);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void NewProjectDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QPointer<NewProjectDialog> self(this);
  // Waits for the event loop to come round, so the focus is set after the showing is done and is
  // not taken away by it. Passing this as the context drops the call if the dialog is destroyed
  // first.
  QTimer::singleShot(0, this, [self] {
    if (self && self->state_.step == 0) self->focusTitle();
  });
}

QCoro::Task<std::optional<ProjectHandle>> showNewProjectDialog(QWidget* context, NewProjectDialog::Options options) {
  auto showing = showAppDialog<ProjectHandle>(
      context,
      [options]() -> QWidget* {
        auto* dialog = new NewProjectDialog(options);
        return new LargeDialogFrame(dialog, NewProjectDialog::kMaxWidth, NewProjectDialog::kHeight,
                                    dialog->windowTitleText());
      },
      false);
  co_return co_await std::move(showing);
}

}  // namespace quvrel
