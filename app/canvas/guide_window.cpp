/*
 * Shows one guide panel at a time under a title bar that drags and closes through the editor.
 * Everything visible follows the editor: refresh reads its kind and texts, then sets the title,
 * the icon, the close button's label and which panel shows. It runs at construction, on the
 * editor's changes and after a panel is replaced. When the natural height changes, the window
 * resizes itself and then tells its listeners.
 */
#include "canvas/guide_window.h"

#include <QPainter>
#include <QVBoxLayout>

#include "base/bounded.h"
#include "canvas/guide_editor.h"
#include "canvas/guide_panel_parts.h"
#include "canvas/perspective_panel.h"
#include "canvas/pose_panel.h"
#include "kit/app_palette.h"
#include "kit/floating_title_bar.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"

namespace quvrel {

namespace {

const QString kPose = QStringLiteral("pose");

TextStyle titleStyle() { return kitTextStyle(13, 500, AppPalette::current().ink); }

// The title bar: grip, the kind's icon, the title on one line and the close button.
class GuideTitleBar : public FloatingTitleBar {
 public:
  // Grip 13, gap 8, icon 15, gap 8: 44 in all. paintEvent places the grip and the icon with the
  // same numbers, so they must change together.
  static constexpr int kTextLeft = 13 + 8 + 15 + 8;

  GuideTitleBar(GuideEditor& editor, QWidget* window, QWidget* parent)
      : FloatingTitleBar(window, [&editor](QPointF at) { editor.setGuideWindowOffset(at); }, {}, parent) {
    setFixedHeight(GuideWindow::kTitleHeight);
    GuideEditor* e = &editor;
    IconButton::Options o;
    o.icon = QStringLiteral("fermer");
    o.width = 26;
    o.iconSize = 14;
    o.action = [e] { e->closeGuideWindow(); };
    close_ = new IconButton(o, this);
    close_->setCursor(Qt::PointingHandCursor);
  }
  IconButton* closeButton() const { return close_; }
  void setTitle(const QString& title, const QString& icon) {
    // The window refreshes on every editor change; this keeps an unchanged title from repainting.
    if (title == title_ && icon == icon_) return;
    title_ = title;
    icon_ = icon;
    update();
  }
  const QString& title() const { return title_; }

 protected:
  // The button is in no layout, so it is placed by hand at the right edge.
  void resizeEvent(QResizeEvent*) override { close_->move(width() - close_->width(), (height() - close_->height()) / 2); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = AppPalette::current();
    const double mid = height() / 2.0;
    paintIcon(p, QRectF(0, mid - 6.5, 13, 13), QStringLiteral("poignee"), 13, pal.faint);
    paintIcon(p, QRectF(13 + 8, mid - 7.5, 15, 15), icon_, 15, pal.inkSoft);
    const TextStyle style = titleStyle();
    // Leaves 6 pixels before the button: a bar 288 wide with a button of 26 gives the title 212.
    const QString line = elidedLine(title_, style, width() - kTextLeft - close_->width() - 6);
    drawText(p, QPointF(kTextLeft, mid - measureText(line, style).height() / 2), line, style);
  }

 private:
  IconButton* close_;
  QString title_, icon_;
};

}  // namespace

QPointF guideWindowPlace(std::optional<QPointF> offset, QSizeF area) {
  const double w = area.width(), h = area.height();
  const QPointF at = offset.value_or(QPointF(w - kGuideWindowWidth - 340, 96));
  // In a 1200 × 800 area the default place is (548, 96), and a remembered (1100, 700) is brought
  // back to (880, 640).
  return {bounded(at.x(), 8, w - kGuideWindowWidth - 8), bounded(at.y(), 8, h - 160)};
}

GuideWindow::GuideWindow(GuideEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setFixedWidth(int(kGuideWindowWidth));
  castPanelShadow(this, kRadius);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(12, 0, 12, 12);
  column_->setSpacing(0);
  // The bar and its close button must exist before the panels go in, since setKindPanel calls
  // refresh, which uses both.
  auto* bar = new GuideTitleBar(editor_, this, this);
  titleBar_ = bar;
  close_ = bar->closeButton();
  column_->addWidget(bar);
  column_->addSpacing(4);
  perspective_ = new PerspectivePanel(editor_, this);
  setKindPanel(QStringLiteral("perspective"), perspective_);
  setKindPanel(kPose, new PosePanel(editor_, this));
  editor_.onChanged(this, [this] { refresh(); });
  refresh();
  new HeightWatch(this, this, [this] {
    // The resize comes before the signal, so a listener already finds the new height.
    resize(width(), sizeHint().height());
    Q_EMIT naturalSizeChanged();
  });
}

void GuideWindow::setKindPanel(const QString& kind, QWidget* panel) {
  // The old panel is deleted once control is back in the event loop, so a call still running
  // inside it can finish. Passing the same panel again keeps it.
  if (QWidget* old = panels_.value(kind); old && old != panel) old->deleteLater();
  panels_.insert(kind, panel);
  if (panel) {
    panel->setParent(this);
    column_->addWidget(panel);
  }
  refresh();
}

// The cast holds because the constructor sets titleBar_ to a GuideTitleBar and nothing reassigns
// it.
QString GuideWindow::title() const { return static_cast<GuideTitleBar*>(titleBar_)->title(); }

void GuideWindow::refresh() {
  const UiText& texts = editor_.texts();
  const QString kind = editor_.guideWindowKind();
  const bool pose = kind == kPose;
  static_cast<GuideTitleBar*>(titleBar_)->setTitle(
      texts.text(pose ? QStringLiteral("pose_title") : QStringLiteral("perspective_title")),
      pose ? QStringLiteral("personnage") : QStringLiteral("regle"));
  IconButton::Options o = close_->options();
  const QString closeText = texts.text(QStringLiteral("close"));
  // The button's options are set again only when the text differs, as after a change of language.
  if (o.label != closeText) {
    o.label = closeText;
    o.tipText = closeText;
    close_->setOptions(o);
  }
  // Any kind but the pose shows the perspective.
  const QString shown = pose ? kPose : QStringLiteral("perspective");
  for (auto it = panels_.constBegin(); it != panels_.constEnd(); ++it)
    if (it.value()) it.value()->setVisible(it.key() == shown);
}

QSize GuideWindow::sizeHint() const {
  const int w = int(kGuideWindowWidth);
  // A panel with wrapping rows gets taller as it gets narrower, so its height is asked for at the
  // window's fixed width.
  return {w, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : layout()->totalSizeHint().height()};
}

void GuideWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(kRadius));
}

}  // namespace quvrel
