/*
 * Builds the layers panel: a header with title, add and close buttons, two tabs, and a stack
 * holding the layer list, the current layer's options or a blank page. State is pulled, not
 * pushed: the editor's notices and theme changes lead to refresh, which rereads the editor and
 * updates the header, tabs and both pages. A hidden panel skips those notices, and showEvent
 * catches up. Commands go straight to the editor, whose next notice brings the result back.
 */
#include "tools/layers_panel.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/face_tile.h"
#include "kit/icon_button.h"
#include "kit/option_tile.h"
#include "kit/panel_texts.h"
#include "kit/panel_face.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"
#include "tools/layer_list.h"
#include "tools/layer_list_rows.h"
#include "tools/layer_options.h"
#include "tools/layers_editor.h"

namespace quvrel {

namespace {

// Used for both the cast shadow and the painted face, which must have the same corners.
constexpr double kRadius = 16;

// A tab of the panel: its icon and label, filled while selected, tinted while hovered.
struct LayersTabFace {
  QString icon{};
  QString label{};
  bool selected = false;
  bool hovered = false;
  std::optional<BoxDecoration> frame{};
  bool operator==(const LayersTabFace&) const = default;
  QString accessibleLabel() const { return label; }
  BoxDecoration stateFrame() const {
    const AppPalette& p = AppPalette::current();
    BoxDecoration d;
    d.radius = CornerRadii::all(themeScaledSize(9));
    // At rest the fill is the hover colour at zero alpha, so rest and hover differ in strength and
    // not in hue.
    d.fill = selected ? p.accentPale : hovered ? p.hover : withAlpha(p.hover, 0);
    return d;
  }
  void paint(QPainter& p, QSizeF size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), size);
    paintBoxDecoration(p, box, frame.value_or(stateFrame()));
    const AppPalette& pal = AppPalette::current();
    const TextStyle style = kitTextStyle(13, selected ? 600 : 400, selected ? pal.ink : pal.inkSoft);
    // Takes off the icon (15), the gap (6) and a margin of 8 at each side: a tab 120 wide leaves
    // the label 83.
    const QString shown = elidedLine(label, style, std::max(0.0, size.width() - 15 - 6 - 16));
    const QSizeF t = measureText(shown, style);
    // Icon and label are centred as one piece. In a tab 120 wide, a label 60 wide puts the icon at
    // 60 - 81 / 2 = 19.5 and the text at 40.5.
    const double left = box.center().x() - (15 + 6 + t.width()) / 2;
    paintIcon(p, QRectF(left, box.center().y() - 7.5, 15, 15), icon, 15, selected ? pal.accentStrong : pal.muted);
    drawText(p, QPointF(left + 15 + 6, box.center().y() - t.height() / 2), shown, style);
    p.restore();
  }
};

class LayersTabButton : public FaceTile<LayersTabFace> {
 public:
  LayersTabButton(QString icon, Action action, QWidget* parent) : FaceTile(std::move(action), parent) {
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    LayersTabFace f;
    f.icon = std::move(icon);
    setFace(f);
  }
  void setContent(const QString& label, bool selected) {
    // Starting from the present face keeps the icon and the hover state; just the label and
    // selection are replaced.
    LayersTabFace f = face();
    f.label = label;
    f.selected = selected;
    if (!(f == face())) setFace(f);
  }
};

// The panel's title on one line, cut with an ellipsis when the header's buttons leave it no room.
class TitleLine : public QWidget {
 public:
  explicit TitleLine(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Presses on the title go to the panel beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    setAccessibleName(text);
    // The size hint depends on the text, so the layout has to be told as well as the paint.
    updateGeometry();
    update();
  }
  const QString& text() const { return text_; }
  QSize sizeHint() const override {
    const QSizeF t = measureText(text_, panelTitleStyle());
    return {int(std::ceil(t.width())), int(std::ceil(t.height()))};
  }
  // With a minimum width of zero the layout can shrink the title first, and paintEvent then cuts
  // the text to fit.
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const TextStyle style = panelTitleStyle();
    const QString shown = elidedLine(singleLine(text_), style, width());
    drawText(p, QPointF(0, (height() - measureText(shown, style).height()) / 2), shown, style);
  }

 private:
  QString text_;
};


}  // namespace

QString LayersPanel::blendLabel(const UiText& texts, const QString& mode) { return layerBlendLabel(texts, mode); }

// The editor is borrowed, not owned, and the button actions call it through editor_. Most labels
// are missing until the refresh at the end, which needs the pages and buttons to exist already.
LayersPanel::LayersPanel(LayersEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  castPanelShadow(this, kRadius);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(0);

  auto* header = new QHBoxLayout();
  header->setSpacing(0);
  title_ = new TitleLine(this);
  header->addWidget(title_, 1, Qt::AlignVCenter);
  PrimaryButton::Options add;
  add.icon = QStringLiteral("calquePlus");
  add.action = [this] { editor_->addLayer(); };
  add.compact = true;
  add_ = new PrimaryButton(add, this);
  header->addWidget(add_, 0, Qt::AlignVCenter);
  header->addSpacing(6);
  IconButton::Options close;
  close.icon = QStringLiteral("fermer");
  close.iconSize = 16;
  close.action = [this] { editor_->closeMenus(); };
  close_ = new IconButton(close, this);
  header->addWidget(close_, 0, Qt::AlignVCenter);
  column->addLayout(header);
  column->addSpacing(10);

  auto* tabs = new QHBoxLayout();
  tabs->setSpacing(4);
  listButton_ = new LayersTabButton(QStringLiteral("calques"), [this] { setTab(listTab); }, this);
  optionsButton_ = new LayersTabButton(QStringLiteral("reglages"), [this] { setTab(optionsTab); }, this);
  tabs->addWidget(listButton_, 1);
  tabs->addWidget(optionsButton_, 1);
  column->addLayout(tabs);
  column->addSpacing(10);

  pages_ = new QStackedWidget(this);
  list_ = new LayerList(editor_);
  listArea_ = themedScrollArea(list_, pages_);
  options_ = new LayerOptionsTab(editor_);
  optionsArea_ = themedScrollArea(options_, pages_);
  // Shown on the options tab when there is no current layer.
  nothing_ = new QWidget(pages_);
  pages_->addWidget(listArea_);
  pages_->addWidget(optionsArea_);
  pages_->addWidget(nothing_);
  column->addWidget(pages_, 1);

  editor_->onChanged(this, [this] {
    // Notices are dropped while the panel is hidden; showEvent rereads the editor, so nothing is
    // lost.
    if (isVisible()) refresh();
  });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    if (isVisible()) refresh();
  });
  refresh();
}

QSize LayersPanel::sizeHint() const { return {kWidth, 640}; }

void LayersPanel::setTab(int tab) {
  if (tab_ == tab) return;
  tab_ = tab;
  refresh();
}

void LayersPanel::refresh() {
  const UiText& texts = editor_->texts();
  static_cast<TitleLine*>(title_)->setText(texts.textOr(QStringLiteral("layers"), QStringLiteral("Calques")));
  title_->update();  // the style follows the appearance
  add_->setLabel(texts.textOr(QStringLiteral("layer_add"), QStringLiteral("Ajouter un calque")));
  // Starts from the button's present options so that its icon and action survive the change of
  // label.
  IconButton::Options close = close_->options();
  close.label = texts.text(QStringLiteral("close"));
  close_->setOptions(close);
  static_cast<LayersTabButton*>(listButton_)->setContent(texts.textOr(QStringLiteral("layers"), QStringLiteral("Calques")),
                                                   tab_ == listTab);
  static_cast<LayersTabButton*>(optionsButton_)->setContent(texts.text(QStringLiteral("layer_options")), tab_ == optionsTab);

  // Both pages are refreshed, whichever is in front, so switching tabs does not bring up old
  // content.
  list_->refresh();
  options_->refresh();
  // With no current layer the options tab shows the blank page, but tab_ stays on options, so the
  // options come back at the first refresh that finds a layer.
  QWidget* page = tab_ == listTab ? static_cast<QWidget*>(listArea_) : editor_->currentLayer() ? optionsArea_ : nothing_;
  if (pages_->currentWidget() != page) pages_->setCurrentWidget(page);
}

void LayersPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(kRadius));
}

// Catches up on changes skipped while hidden, and brings the page in line with the tab that
// hideEvent reset.
void LayersPanel::showEvent(QShowEvent*) { refresh(); }

void LayersPanel::hideEvent(QHideEvent* event) {
  if (event->spontaneous()) return;  // the window was minimised: the panel is still open
  // The panel's state does not outlive it: it opens again on the list, the rename field refilled.
  options_->release();
  // Set directly rather than through setTab, which would refresh a panel that is going away; the
  // next showEvent switches the page.
  tab_ = listTab;
}

}  // namespace quvrel
