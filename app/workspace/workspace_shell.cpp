/*
 * Lays the drawing workspace's widgets over a canvas and keeps them in step with the editor.
 * Changes of editor, view, preferences, theme or size, and every new part, lead to refresh(),
 * which updates the texts and the rail, collects state and size hints in layoutInput(), has
 * computeWorkspaceLayout turn them into boxes, and applies those through place(). Texts must be
 * set before measuring, since several hints depend on them. Parts supplied from outside are held
 * by guarded pointers, so a null or destroyed one counts as absent. Keys take a separate path,
 * through handleKey() to handleWorkspaceKey.
 */
#include "workspace/workspace_shell.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

#include "core/app_preferences.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "tools/save_pill_button.h"
#include "tools/tool_rail.h"
#include "workspace/main_rail_widget.h"
#include "workspace/workspace_keys.h"
#include "workspace/workspace_editor.h"

namespace quvrel {

namespace {

// In milliseconds; used for the slides that place() starts.
constexpr int kMoveMs = 200;

// Steep at the start and flat at the end, so a strip leaves quickly and settles gently. A spline
// easing curve has to end at (1, 1), which the last point provides.
QEasingCurve easeOutCubic() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
  return curve;
}

// Rounds outwards to whole pixels, so the result always contains the given box and may be a pixel
// larger each way. A box at (10.4, 5.6) of 20 by 10 becomes (10, 5) of 21 by 11.
QRect snapped(const QRectF& r) { return r.toAlignedRect(); }

// The area under everything until the canvas is plugged in.
class BlankCanvas : public QWidget {
 public:
  explicit BlankCanvas(QWidget* parent) : QWidget(parent) {}

 protected:
  // The palette is read at each paint, so a repaint is enough to follow a change of theme.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AppPalette::current().sunken); }
};

// The small panel around the home button.
class SmallPanel : public QWidget {
 public:
  // The shadow and the painted face must share one radius, or the shadow would show at the
  // corners.
  explicit SmallPanel(QWidget* parent, double radius = 13) : QWidget(parent), radius_(radius) {
    castPanelShadow(this, radius_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBoxDecoration(p, QRectF(rect()), panelFace(radius_));
  }

 private:
  double radius_;
};

// The button that brings the interface back: icon "plein", then "show_ui", in a 42 px panel.
class ShowInterfaceButton : public PressableArea {
 public:
  explicit ShowInterfaceButton(QWidget* parent) : PressableArea(parent) { castPanelShadow(this, 13); }
  // Fixes the button's size from its text, which layoutInput() then reads through size();
  // refresh() therefore calls this before it computes the layout.
  void setText(const QString& text) {
    text_ = text;
    setLabel(text);
    // Left margin, icon, gap, text, right margin. The first three add up to 40, the x at which
    // paintEvent draws the text; a text 80.3 wide gives 134.3, rounded up to 135.
    const double w = 14 + 18 + 8 + measureText(text_, style()).width() + 14;
    setFixedSize(int(std::ceil(w)), 42);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d = panelFace(13);
    if (faceHovered()) d.fill = AppPalette::current().hover;
    paintBoxDecoration(p, QRectF(rect()), d);
    // 12 above and 12 below the 18 px icon make up the fixed height of 42.
    paintIcon(p, QRectF(14, 12, 18, 18), QStringLiteral("plein"), 18, AppPalette::current().ink);
    const QSizeF size = measureText(text_, style());
    drawText(p, QPointF(40, (height() - size.height()) / 2), text_, style());
  }

 private:
  static TextStyle style() { return kitTextStyle(13, 500, AppPalette::current().ink); }
  QString text_;
};

// A line of text on a box, cut with an ellipsis to the box's width; the pointer goes through it.
class TextPill : public QWidget {
 public:
  struct Look {
    // Both looks are functions rather than values, so that each paint and each measurement takes
    // its colours and font from the current palette.
    std::function<BoxDecoration()> box;
    std::function<TextStyle()> style;
    bool centred = false;
    int height = 0;  // 0: the text's height and 10 above and below
  };
  TextPill(Look look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
    // Clicks and hovers reach whatever lies beneath the pill.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setText(const QString& text) {
    // refresh() sets the text at every change, so an unchanged one must not cost a new measurement
    // and repaint.
    if (text_ == text) return;
    text_ = text;
    updateGeometry();
    update();
  }
  const QString& text() const { return text_; }
  QSize sizeHint() const override {
    const QSizeF size = measureText(text_, look_.style());
    return QSize(int(std::ceil(size.width())) + 2 * kInset,
                 look_.height > 0 ? look_.height : int(std::ceil(size.height())) + 20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBoxDecoration(p, QRectF(rect()), look_.box());
    const TextStyle style = look_.style();
    const QString line = elidedLine(text_, style, width() - 2 * kInset);
    // Measured again after the cut, because centring has to use the width of the line actually
    // drawn, not that of the full text.
    const QSizeF size = measureText(line, style);
    const double x = look_.centred ? (width() - size.width()) / 2 : kInset;
    drawText(p, QPointF(x, (height() - size.height()) / 2), line, style);
  }

 private:
  static constexpr int kInset = 16;
  Look look_;
  QString text_;
};

// The document's title in the top row, on a panel like the home button's.
TextPill* newTitleView(QWidget* parent) {
  // Left-aligned, and 44 high like the home panel; refresh() sets the same height again when it
  // narrows the title.
  auto* title = new TextPill({[] { return panelFace(13); }, [] { return kitTextStyle(14, 500, AppPalette::current().ink); },
                              false, 44},
                             parent);
  castPanelShadow(title, 13);
  return title;
}

// The status message: light text on a dark pill.
TextPill* newStatusPill(QWidget* parent) {
  // The ink colour fills the pill and the surface colour writes on it, the reverse of the other
  // panels, so the contrast holds in any theme whose ink and surface contrast. Height 0 makes the
  // pill follow its text.
  return new TextPill({[] {
                         BoxDecoration d;
                         d.fill = withAlpha(AppPalette::current().ink, 0.88);
                         d.radius = CornerRadii::all(12);
                         return d;
                       },
                       [] { return kitTextStyle(13, 400, AppPalette::current().surface); }, true, 0},
                      parent);
}

// Tells handleKey() whether the focused widget takes typed characters. Spin boxes are listed by
// themselves because they hold the focus in place of their inner line edit.
bool isTextInput(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// The editor's places, with the boxes the shell gave its floating windows.
class ShellWindowPlaces final : public FloatingWindowPlaces {
 public:
  ShellWindowPlaces(WorkspaceShell& shell, WorkspaceEditor& editor) : shell_(shell), editor_(editor) {}
  std::optional<QPointF> position(const QString& id) const override {
    const NamedPlaces<QPointF>& places = editor_.windowLayout().floatingPlaces;
    // The contains() test keeps a window that was never placed, which gives nullopt, apart from
    // one placed at (0, 0).
    return places.contains(id) ? std::optional<QPointF>(places.value(id)) : std::nullopt;
  }
  QSizeF size(const QString& id) const override {
    // An empty size stands for a window whose size has not been recorded.
    return editor_.windowLayout().floatingSizes.value(id, QSizeF(0, 0));
  }
  void setPlace(const QString& id, QPointF at, std::optional<QSizeF> measured) override {
    editor_.placeWindow(id, at, measured);
  }
  void resetPlace(const QString& id) override { editor_.resetWindowPlace(id); }
  std::optional<QRectF> layoutBox(const QString& id) const override { return shell_.floatingWindowBox(id); }
  void saveWindowLayout() override { editor_.saveWindowLayout(); }

 private:
  WorkspaceShell& shell_;
  WorkspaceEditor& editor_;
};

// A plain widget without a layout hints (-1, -1), which is invalid; the fallback, mostly the
// layout's default size, is then kept.
QSizeF hintOf(const QWidget* w, QSizeF fallback) {
  if (!w) return fallback;
  const QSize s = w->sizeHint();
  return s.isValid() ? QSizeF(s) : fallback;
}

}  // namespace

// The editor must not be null: it is dereferenced here and used unchecked throughout. It has to
// outlive the shell's use of it, since the shell and its button actions keep only a plain pointer.
WorkspaceShell::WorkspaceShell(WorkspaceEditor* editor, QWidget* canvas, AppPreferences* preferences, QWidget* parent)
    : QWidget(parent),
      editor_(editor),
      preferences_(preferences ? preferences : &AppPreferences::instance()),
      windowPlaces_(std::make_unique<ShellWindowPlaces>(*this, *editor)) {
  // Needed for keyPressEvent to receive keys at all; a click on the shell also gives it the focus.
  setFocusPolicy(Qt::StrongFocus);
  blankCanvas_ = new BlankCanvas(this);
  WorkspaceEditor* e = editor_;

  showUi_ = new ShowInterfaceButton(this);
  showUi_->setAction([e] { e->toggleInterface(); });

  // The home and the round save buttons stand on small panels of their own.
  const auto panelButton = [](QWidget* panel, const QString& icon, double size, double iconSize,
                              std::function<void()> action) {
    IconButton::Options o;
    o.icon = icon;
    o.width = size;
    o.iconSize = iconSize;
    o.radius = 10;
    o.tipSide = TooltipSide::below;
    o.action = std::move(action);
    return new IconButton(o, panel);
  };
  homePanel_ = new SmallPanel(this);
  homePanel_->setFixedSize(44, 44);
  home_ = panelButton(homePanel_, QStringLiteral("retour"), 38, 20, [e] { e->goHome(); });
  // Centres the button of 38 in the panel of 44: (44 - 38) / 2 = 3.
  home_->move(3, 3);
  title_ = newTitleView(this);
  rail_ = new MainRailWidget(this);
  // Starts without text or shortcut; refresh() fills them in.
  save_ = new SavePillButton({}, [e] { e->savePanel(); }, {}, this);
  saveRoundPanel_ = new SmallPanel(this);
  saveRoundPanel_->setFixedSize(42, 42);
  saveRound_ = panelButton(saveRoundPanel_, QStringLiteral("disquette"), 42, 18, [e] { e->savePanel(); });
  // 600 is only a starting limit; refresh() replaces it with the strip height from the layout.
  toolRail_ = new ToolRail(editor_, 600, this);
  status_ = newStatusPill(this);

  editor_->onChanged(this, [this] { refresh(); });
  editor_->onViewChanged(this, [this] { refresh(); });
  if (preferences_) connect(preferences_, &AppPreferences::revisionChanged, this, [this] { refresh(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    refresh();
    update();
  });
  // Comes last because it ends in refresh(), which uses every widget created above.
  setCanvas(canvas);
}

WorkspaceShell::~WorkspaceShell() = default;

void WorkspaceShell::setCanvas(QWidget* canvas) {
  // The replaced canvas is only hidden and stays a child of the shell unless its owner moves it or
  // deletes it.
  if (canvas_ && canvas_ != canvas) canvas_->hide();
  canvas_ = canvas;
  if (canvas_) {
    canvas_->setParent(this);
    canvas_->show();
  }
  blankCanvas_->setVisible(!canvas_);
  refresh();
}

// Replaces the part and lays everything out again. The previous widget is hidden, not deleted, and
// null empties the place. Giving the same widget again is harmless, as it is not hidden first.
void WorkspaceShell::setPart(WorkspacePart part, QWidget* widget) {
  if (QWidget* old = parts_.value(part); old && old != widget) old->hide();
  parts_.insert(part, widget);
  if (widget) widget->setParent(this);
  refresh();
}

void WorkspaceShell::setSidePanel(Panel panel, QWidget* widget) {
  if (QWidget* old = sidePanels_.value(panel); old && old != widget) old->hide();
  sidePanels_.insert(panel, widget);
  if (widget) {
    widget->setParent(this);
    // Starts hidden; the refresh below shows it only if its panel is the one the layout has open.
    widget->hide();
  }
  refresh();
}

std::optional<QRectF> WorkspaceShell::floatingWindowBox(const QString& name) const {
  const WorkspacePart part = name == kPuckWindow    ? WorkspacePart::puck
                             : name == kZoomWindow  ? WorkspacePart::zoom
                             : name == kMapWindow   ? WorkspacePart::minimap
                                                    : WorkspacePart::letteringBar;
  // The chain above falls through to the lettering bar for any unknown name, so such names must be
  // turned away here before its box is returned for them.
  if (name != kPuckWindow && name != kZoomWindow && name != kMapWindow && name != kLetteringWindow)
    return std::nullopt;
  const QWidget* w = parts_.value(part);
  // isVisible() also depends on the ancestors, so there is no box while the shell itself is not on
  // screen.
  if (!w || !w->isVisible()) return std::nullopt;
  return QRectF(w->geometry());
}

// Gathers everything the layout depends on without changing any widget. The rail's items and
// button indexes, and the texts behind the hints, are those last set, so refresh() updates them
// first.
WorkspaceLayoutInput WorkspaceShell::layoutInput() const {
  WorkspaceLayoutInput in;
  in.area = QSizeF(size());
  in.rail = rail_->items();
  in.railButtonIndex = railButtonIndex_;
  in.openPanel = editor_->openPanel();
  in.interfaceVisible = editor_->interfaceVisible();
  if (preferences_) {
    in.leftHanded = preferences_->values().leftHanded;
    in.hidden = preferences_->values().hidden;
  }
  in.hasHomeAction = editor_->hasHomeAction();
  in.statusShown = editor_->status().has_value();
  in.currentTool = editor_->currentTool();
  in.bubbleOnly = editor_->bubbleOnly();
  in.selectedBubble = editor_->selectedBubble();
  in.viewMatrix = editor_->viewMatrix();
  in.hasSelection = editor_->hasSelection();
  in.referenceShown = editor_->referenceShown();
  in.boardPreviewShown = editor_->boardPreviewShown();
  in.boardPlace = editor_->boardPlace();
  in.pagesPanelOpen = editor_->pagesPanelOpen();
  in.pageCount = editor_->pageCount();
  in.guideKind = editor_->guideWindowKind();
  in.guidePosition = editor_->guideWindowOffset();
  in.handShown = editor_->handWindowShown();
  in.windowPositions = editor_->windowLayout().floatingPlaces;
  in.windowSizes = editor_->windowLayout().floatingSizes;

  WorkspacePartSizes& s = in.sizes;
  // The actual size, not a hint: setText() has already fixed it.
  s.showInterfaceButton = QSizeF(showUi_->size());
  s.saveButton = QSizeF(save_->sizeHint());
  s.brushStrip = hintOf(toolRail_, s.brushStrip);
  s.colourStrip = hintOf(parts_.value(WorkspacePart::colourStrip), s.colourStrip);
  s.puck = hintOf(parts_.value(WorkspacePart::puck), s.puck);
  s.zoom = hintOf(parts_.value(WorkspacePart::zoom), s.zoom);
  s.minimap = hintOf(parts_.value(WorkspacePart::minimap), s.minimap);
  // The selection bar wraps its buttons to stay within the workspace, 12 from each side.
  if (const QWidget* bar = parts_.value(WorkspacePart::selectionBar)) {
    const QSizeF hint = hintOf(bar, s.selectionBar);
    // An area 300 wide limits a bar that hints 400 to 276, and its height is then asked for at
    // 276. Below an area width of 24 the outer max keeps the width at 0 instead of negative.
    const double width = std::max(0.0, std::min(hint.width(), in.area.width() - 24));
    const int height = bar->hasHeightForWidth() ? bar->heightForWidth(int(width)) : int(hint.height());
    s.selectionBar = QSizeF(width, std::max(height, 0));
  }
  // Only the height is used, so the fallback's width of 0 has no effect.
  s.letteringBarHeight = hintOf(parts_.value(WorkspacePart::letteringBar), {0, s.letteringBarHeight}).height();
  s.contextualLetteringBar = hintOf(parts_.value(WorkspacePart::contextualLetteringBar), s.contextualLetteringBar);
  s.status = QSizeF(status_->sizeHint());
  s.handWindow = hintOf(parts_.value(WorkspacePart::handWindow), s.handWindow);
  s.guideWindow = hintOf(parts_.value(WorkspacePart::guideWindow), s.guideWindow);
  for (auto it = sidePanels_.constBegin(); it != sidePanels_.constEnd(); ++it) {
    // The entry outlives its widget: the guarded pointer turns null when the widget is destroyed,
    // and the panel then keeps the layout's default size.
    if (!it.value()) continue;
    const QSize hint = it.value()->sizeHint();
    if (hint.isValid()) s.panelHeights.insert(it.key(), hint.height());
    if (it.key() == Panel::layers && hint.isValid()) s.layersPanelWidth = hint.width();
    if (it.key() == Panel::settings && hint.isValid()) s.settingsPanelWidth = hint.width();
    if (it.key() == Panel::bubble && hint.isValid()) s.bubblePanelWidth = hint.width();
  }
  return in;
}

// Applies one computed box to a widget. The size always changes at once; only the position can
// slide, and only for a visible widget at its default place while animations are not reduced. A
// widget that was hidden therefore appears directly at its target.
void WorkspaceShell::place(QWidget* widget, const PlacedPart& placed, bool animate) {
  if (!widget) return;
  // Null when the widget has never slid, and also when an earlier widget at the same address was
  // destroyed along with its animation, so a stale entry is never used.
  QPropertyAnimation* running = moves_.value(widget);
  if (!placed.shown) {
    // Without this, a slide would go on moving the hidden widget.
    if (running) running->stop();
    widget->hide();
    return;
  }
  const QRect target = snapped(placed.box);
  widget->resize(target.size());
  const bool moving = widget->isVisible() && widget->pos() != target.topLeft();
  if (animate && placed.atDefault && moving && !animationsReduced()) {
    if (!running) {
      // Owned by the widget, so that it goes with it.
      running = new QPropertyAnimation(widget, "pos", widget);
      running->setDuration(kMoveMs);
      running->setEasingCurve(easeOutCubic());
      moves_.insert(widget, running);
    }
    // refresh() can run many times during one slide. A slide already heading for the same point is
    // left alone, as restarting it would stretch it out; a new target starts a fresh slide from
    // wherever the widget is now.
    if (running->state() != QAbstractAnimation::Running || running->endValue().toPoint() != target.topLeft()) {
      running->stop();
      running->setStartValue(widget->pos());
      running->setEndValue(target.topLeft());
      running->start();
    }
  } else {
    // A slide still running would overwrite the position set below at its next step.
    if (running) running->stop();
    widget->move(target.topLeft());
  }
  widget->show();
}

// Safe to repeat with nothing changed. The order matters: rail and texts first, then measuring and
// layout, then placing, and last the stacking.
void WorkspaceShell::refresh() {
  const UiText& texts = editor_->texts();
  const MainRailItems rail = buildMainMenu(*editor_);
  railButtonIndex_ = rail.buttonIndex;
  rail_->setItems(rail.items, QColor::fromRgba(QRgb(editor_->colour())));

  static_cast<ShowInterfaceButton*>(showUi_)->setText(
      texts.textOr(QStringLiteral("show_ui"), QStringLiteral("Afficher l’interface")));
  // Takes the label that setText() has just stored.
  showUi_->setTip(showUi_->label(), shortcutLabel(QStringLiteral("Tab"), texts));

  // Starting from the present options keeps the icon, size and action and changes the label alone.
  IconButton::Options homeOptions = home_->options();
  homeOptions.label = editor_->homeLabel().value_or(texts.text(QStringLiteral("home_back")));
  home_->setOptions(homeOptions);
  static_cast<TextPill*>(title_)->setText(editor_->documentTitle().value_or(texts.text(QStringLiteral("untitled"))));

  const QString saveText = texts.textOr(QStringLiteral("save"), QStringLiteral("Enregistrer"));
  const QString saveShortcut = shortcutLabel(QStringLiteral("Ctrl+S"), texts);
  WorkspaceEditor* e = editor_;
  save_->setContent(saveText, [e] { e->savePanel(); }, saveShortcut);
  IconButton::Options round = saveRound_->options();
  round.label = saveText;
  round.tipShortcut = saveShortcut;
  saveRound_->setOptions(round);
  static_cast<TextPill*>(status_)->setText(editor_->status().value_or(QString()));

  const WorkspaceLayoutInput in = layoutInput();
  // This first layout serves only to learn the strip height; its other results are dropped. The
  // limit can change the tool rail's hint, hence the second measurement.
  toolRail_->setMaxHeight(computeWorkspaceLayout(in).stripHeight);
  toolRail_->setLeftHanded(in.leftHanded);
  // The strips get the height the layout gives them, so measure again with the limit.
  WorkspaceLayoutInput measured = in;
  measured.sizes.brushStrip = QSizeF(toolRail_->sizeHint());
  layout_ = computeWorkspaceLayout(measured);
  // The compact lettering bar wraps its row at the width it was given: lay out again with the
  // height that width needs.
  if (QWidget* bar = parts_.value(WorkspacePart::letteringBar); bar && layout_.letteringBar.shown && bar->hasHeightForWidth()) {
    const int height = bar->heightForWidth(int(layout_.letteringBar.box.width()));
    // Skips the third layout when the height already agrees. A result of 0 or less gives no usable
    // height and is ignored.
    if (height > 0 && height != int(measured.sizes.letteringBarHeight)) {
      measured.sizes.letteringBarHeight = height;
      layout_ = computeWorkspaceLayout(measured);
    }
  }
  // Given only once the layout is final, so the editor fits its page to the area the widgets
  // really leave free.
  editor_->setFitArea(workspaceFreeArea(layout_, measured.area));

  // A change of hand puts the strips on their new side at once instead of sliding them across.
  const bool handChanged = laidOutLeftHanded_ && *laidOutLeftHanded_ != in.leftHanded;
  laidOutLeftHanded_ = in.leftHanded;
  const bool slide = !handChanged;

  const QRect area = rect();
  blankCanvas_->setGeometry(area);
  if (canvas_) canvas_->setGeometry(area);
  place(showUi_, layout_.showInterfaceButton, false);
  place(homePanel_, layout_.homeButton, false);
  place(title_, layout_.title, false);
  // The layout gives the most the title may take, and the panel shrinks to its text: in a box 300
  // wide, a hint of 133 gives 133, while a hint of 500 gives 300 and an ellipsis.
  if (layout_.title.shown) title_->resize(std::min(title_->sizeHint().width(), int(layout_.title.box.width())), 44);
  // The pill's insets take 32, so a box under 40 would leave less than 8 for text. This has to
  // follow place(), which shows the widget.
  if (layout_.title.shown && layout_.title.box.width() < 40) title_->hide();
  place(rail_, layout_.rail, false);
  // Both forms of the save button share one box, and the layout's flag picks which is shown; when
  // the box itself is not shown, neither is.
  PlacedPart wide = layout_.saveButton, narrow = layout_.saveButton;
  wide.shown = wide.shown && !layout_.roundSaveButton;
  narrow.shown = narrow.shown && layout_.roundSaveButton;
  place(save_, wide, false);
  place(saveRoundPanel_, narrow, false);
  place(toolRail_, layout_.brushStrip, slide);
  place(parts_.value(WorkspacePart::puck), layout_.puck, slide);
  place(parts_.value(WorkspacePart::colourStrip), layout_.colourStrip, slide);
  place(parts_.value(WorkspacePart::zoom), layout_.zoom, false);
  place(parts_.value(WorkspacePart::minimap), layout_.minimap, slide);
  place(parts_.value(WorkspacePart::letteringBar), layout_.letteringBar, false);
  place(parts_.value(WorkspacePart::contextualLetteringBar), layout_.contextualLetteringBar, false);
  place(parts_.value(WorkspacePart::selectionBar), layout_.selectionBar, false);
  place(parts_.value(WorkspacePart::guideWindow), layout_.guideWindow, false);
  place(parts_.value(WorkspacePart::handWindow), layout_.handWindow, false);
  // Changes visibility only, leaving position and size to the widget.
  const auto showOnly = [this](WorkspacePart part, bool shown) {
    if (QWidget* w = parts_.value(part)) w->setVisible(shown);
  };
  showOnly(WorkspacePart::referenceWindow, layout_.referenceWindow);
  showOnly(WorkspacePart::boardPreviewWindow, layout_.boardPreviewWindow);
  showOnly(WorkspacePart::pagesPanel, layout_.pagesPanel);
  for (auto it = sidePanels_.constBegin(); it != sidePanels_.constEnd(); ++it) {
    if (!it.value()) continue;
    // At most one side panel is shown; the others are hidden even if they were open a moment ago.
    if (it.key() == layout_.sidePanel)
      place(it.value(), layout_.sidePanelBox, false);
    else
      it.value()->hide();
  }
  place(status_, layout_.status, false);
  if (QWidget* w = parts_.value(WorkspacePart::bottomLeftLayer)) {
    // The size must be settled first, because the widget's top is worked out from its height.
    w->adjustSize();
    w->move(0, height() - w->height());
    w->show();
  }
  if (QWidget* w = parts_.value(WorkspacePart::quickRingLayer)) {
    w->setGeometry(area);
    w->show();
  }
  raiseInOrder();
}

// Each raise() puts its widget above all its siblings, so the calls run from the bottom layer to
// the top. It is repeated at every refresh because a newly parented widget lands on top of the
// others. A new layer needs its own call at the right point.
void WorkspaceShell::raiseInOrder() {
  const auto raise = [](QWidget* w) {
    if (w) w->raise();
  };
  raise(blankCanvas_);
  raise(canvas_);
  raise(showUi_);
  raise(homePanel_);
  raise(title_);
  raise(rail_);
  raise(save_);
  raise(saveRoundPanel_);
  raise(toolRail_);
  for (WorkspacePart p : {WorkspacePart::puck, WorkspacePart::colourStrip, WorkspacePart::zoom, WorkspacePart::minimap,
                          WorkspacePart::referenceWindow, WorkspacePart::boardPreviewWindow, WorkspacePart::letteringBar,
                          WorkspacePart::contextualLetteringBar, WorkspacePart::selectionBar, WorkspacePart::pagesPanel,
                          WorkspacePart::guideWindow, WorkspacePart::handWindow})
    raise(parts_.value(p));
  // The hash gives no fixed order, which does no harm since no two side panels are shown together.
  for (const QPointer<QWidget>& panel : sidePanels_) raise(panel);
  raise(status_);
  raise(parts_.value(WorkspacePart::bottomLeftLayer));
  raise(parts_.value(WorkspacePart::quickRingLayer));
}

void WorkspaceShell::resizeEvent(QResizeEvent*) { refresh(); }

void WorkspaceShell::showEvent(QShowEvent*) {
  // Takes the focus at the first showing only, so that later ones leave it where the user put it.
  if (focusedOnce_) return;
  focusedOnce_ = true;
  setFocus(Qt::OtherFocusReason);
}

// Returning false makes Qt hand Tab on to keyPressEvent instead of moving the focus. Child widgets
// that keep Qt's default pass the question up to here, so Tab does not move the focus from them
// either.
bool WorkspaceShell::focusNextPrevChild(bool) { return false; }  // Tab belongs to the interface toggle

void WorkspaceShell::keyPressEvent(QKeyEvent* event) { handleKey(event); }
void WorkspaceShell::keyReleaseEvent(QKeyEvent* event) { handleKey(event); }

// Serves both presses and releases, including those that a focused child ignored and Qt passed up
// to the shell.
void WorkspaceShell::handleKey(QKeyEvent* event) {
  QWidget* focus = QApplication::focusWidget();
  WorkspaceKeyContext context;
  // The shell itself is never a text input; the focus can be elsewhere because children pass up
  // the keys they do not use.
  context.focusInTextInput = focus && focus != this && isTextInput(focus);
  // Moves the focus back to the shell, so that the following keys act as commands again.
  context.leaveTextInput = [this, focus] {
    if (focus) focus->clearFocus();
    setFocus(Qt::OtherFocusReason);
  };
  QPointer<AppPreferences> prefs = preferences_;
  context.toggleMinimap = [prefs] {
    if (!prefs) return;
    // The present hidden flag is passed on as the new value, which makes this a toggle: true is
    // sent for a hidden map, false for a shown one.
    const bool hidden = prefs->values().hidden.contains(StudioWindow::map);
    prefs->update({.window = std::pair{StudioWindow::map, hidden}});
  };
  if (handleWorkspaceKey(*editor_, keyEventInfo(*event), context))
    event->accept();
  else
    event->ignore();
}

// Nothing to draw: the canvas or the blank one covers the whole area.
void WorkspaceShell::paintEvent(QPaintEvent*) {}

}  // namespace quvrel
