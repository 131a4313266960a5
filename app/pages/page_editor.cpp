/*
 * Lays out the page editor: a top bar, a column of tools, the canvas and a scrolling panel of
 * layouts, all working on one PageEditorState that PageEditor owns. Clicks and key presses are
 * passed to that state, and its changed signal leads to PageEditor::refresh(), which sets the
 * title and buttons from the state and then refreshes the canvas and the layouts panel. Tool and
 * undo buttons are created bare and get their icon, text and action in refresh(), so the
 * constructor calls it once every widget exists.
 */
#include "pages/page_editor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "base/async.h"
#include "core/shortcut_labels.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/choice_tiles.h"
#include "kit/clamped_text.h"
#include "kit/flow_layout.h"
#include "kit/icon_button.h"
#include "kit/icon_label_button.h"
#include "kit/number_stepper.h"
#include "kit/panel_face.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"
#include "pages/page_editor_canvas.h"

namespace quvrel {

namespace {

// One tool button and the column's margins: 38 + 10 + 10 = 58. A change of kToolButton or of those
// margins has to be matched here.
constexpr int kToolColumn = 58;
constexpr int kToolButton = 38;
constexpr double kPanelRadius = 16;

QString displayFamily() { return isBoard(currentWindowStyle()) ? QStringLiteral("Geist") : QStringLiteral("Newsreader"); }

TextStyle styleOf(double size, int weight, const QColor& colour, const QString& family = QStringLiteral("Geist"),
                  std::optional<double> lineHeight = std::nullopt) {
  return kitTextStyle(size, weight, colour, family, lineHeight);
}

// A thin line between groups of controls.
class Separator : public QWidget {
 public:
  Separator(Qt::Orientation orientation, int length, QWidget* parent = nullptr) : QWidget(parent), orientation_(orientation) {
    if (orientation == Qt::Vertical)
      setFixedSize(1, length);
    else
      setFixedSize(length, 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AppPalette::current().line); }

 private:
  Qt::Orientation orientation_;
};

// The floating-panel box around the layouts panel.
class PanelBox : public QWidget {
 public:
  // The shadow and the painted face take the same radius, so that their corners agree.
  explicit PanelBox(QWidget* parent = nullptr) : QWidget(parent) { castPanelShadow(this, kPanelRadius); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBoxDecoration(p, QRectF(rect()), panelFace(kPanelRadius));
  }
};

// Sets just the size and shape; refresh() copies these options and fills in the rest, which keeps
// the sizes.
IconButton* newToolButton(QWidget* parent) {
  IconButton::Options o;
  o.width = kToolButton;
  o.iconSize = 20;
  o.radius = 10;
  return new IconButton(o, parent);
}

// label and hint are text keys looked up in refresh(), while shortcut is shown as it stands. The
// shortcut only feeds the tooltip: the key press itself goes to PageEditorState::handleKey().
struct ToolRow {
  PageTool tool;
  const char* label;
  const char* icon;
  const char* shortcut;
  const char* hint;
};
// The constructor makes the buttons from top to bottom in this order, but stores them in tools_ by
// the value of PageTool. A new tool needs a row here and a slot in tools_ for its value.
constexpr ToolRow kTools[] = {
    {PageTool::select, "pe_select", "fleche", "V", "pe_hint_select"},
    {PageTool::cut, "pe_cut", "ciseaux", "C", "pe_hint_cut"},
    {PageTool::draw, "pe_draw", "carre", "R", "pe_hint_draw"},
};

}  // namespace

// Builds one tile for each preset, then the grid steppers and their button. The selected tile, the
// drawn outlines, the stepper values and the panel count come from the refresh() at the end, so
// that call must stay after all the widgets are made.
PageLayoutsPanel::PageLayoutsPanel(PageEditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
  const AppPalette& pal = AppPalette::current();
  auto* column = new QVBoxLayout(this);
  // Two tiles a row, with room for the scroll bar on the right.
  column->setContentsMargins(14, 16, 14 + ThemedScrollBar::kThickness - 8, 16);
  column->setSpacing(0);
  title_ = new TextView(state.text(QStringLiteral("pe_layouts")), styleOf(17, 500, pal.ink, displayFamily()), this);
  note_ = new TextView(state.text(QStringLiteral("pe_layouts_note")), styleOf(11.5, 400, pal.muted, QStringLiteral("Geist"), 1.4), this);
  column->addWidget(title_);
  column->addSpacing(4);
  column->addWidget(note_);
  column->addSpacing(14);

  auto* tiles = new QWidget(this);
  auto* flow = new FlowLayout(tiles, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  PageEditorState* editor = &state;
  for (const LayoutPreset& preset : state.presets()) {
    LayoutPresetTileFace face;
    face.label = state.text(QStringLiteral("layout_") + preset.id);
    // The lambda keeps its own copy of the preset and a plain pointer to the state, so the state
    // has to outlive any click on the tile.
    auto* tile = new LayoutPresetTile(face, [editor, preset] { editor->setPageLayout(preset); }, tiles);
    tile->setFixedWidth(kTileWidth);
    flow->addWidget(tile);
    // Kept in the order of presets(), as refresh() pairs tile and preset by index.
    tiles_.push_back(tile);
  }
  column->addWidget(tiles);
  column->addSpacing(18);

  gridCaption_ = new TextView(state.text(QStringLiteral("np_grid")), styleOf(12.5, 500, pal.ink), this);
  column->addWidget(gridCaption_);
  column->addSpacing(8);
  // Adds a caption and a stepper to the column and stores the caption through the reference. set
  // is a setter of PageEditorState: choosing 4 columns calls setGridColumns(4) at once, while
  // applyGrid() waits for the button below.
  const auto stepper = [&](const char* key, double maximum, auto set, TextView*& caption) {
    caption = new TextView(state.text(QString::fromLatin1(key)), styleOf(11.5, 400, pal.muted), this);
    column->addWidget(caption);
    column->addSpacing(4);
    NumberStepper::Options o;
    // A placeholder within the range, replaced by the state's own number in refresh().
    o.value = 3;
    o.minimum = 1;
    o.maximum = maximum;
    o.onChange = [editor, set](double value) { (editor->*set)(value); };
    auto* s = new NumberStepper(o, this);
    column->addWidget(s, 0, Qt::AlignLeft);
    column->addSpacing(10);
    return s;
  };
  columns_ = stepper("np_cols", 8, &PageEditorState::setGridColumns, columnsCaption_);
  rows_ = stepper("np_rows", 10, &PageEditorState::setGridRows, rowsCaption_);
  IconLabelButtonFace apply;
  apply.label = state.text(QStringLiteral("pe_grid_apply"));
  apply.icon = QStringLiteral("planche");
  applyGrid_ = new IconLabelButton(apply, [editor] { editor->applyGrid(); }, this);
  column->addWidget(applyGrid_, 0, Qt::AlignLeft);
  column->addSpacing(12);
  count_ = new TextView(QString(), styleOf(11.5, 400, pal.muted), this);
  column->addWidget(count_);
  column->addStretch(1);
  refresh();
}

// Brings tiles, steppers and count in line with the state. It copes with there being no current
// page: no tile is selected then and the count is 0.
void PageLayoutsPanel::refresh() {
  const PageInfo* page = state_.currentPage();
  const QList<LayoutPreset>& presets = state_.presets();
  // Bounded by both lists, so a differing number of presets cannot run past either end.
  for (std::size_t i = 0; i < tiles_.size() && i < std::size_t(presets.size()); ++i) {
    const LayoutPreset& preset = presets[qsizetype(i)];
    LayoutPresetTileFace face = tiles_[i]->face();
    face.pageMm = state_.pageSize();
    // Frameless pages (a drawing's sheets) still show where their panels would be.
    face.frameWidth = std::max(double(state_.pageGeometry().frame), 0.4);
    // The face is a copy of the tile's present one, so its old outlines must go before the new
    // ones are added.
    face.panels.clear();
    for (const QList<PagePoint>& outline : state_.presetOutlines(preset)) {
      QPolygonF polygon;
      for (const PagePoint& p : outline) polygon << QPointF(p.x, p.y);
      face.panels.push_back(polygon);
    }
    face.selected = page && page->layout == preset.id;
    // Tiles whose face came out the same are left alone, since this runs on each change of the
    // state.
    if (!(face == tiles_[i]->face())) tiles_[i]->setFace(face);
  }
  columns_->setValue(state_.gridColumns());
  rows_->setValue(state_.gridRows());
  const int panels = page ? int(page->panels.size()) : 0;
  // Only exactly 1 takes the singular text; 0 and 2 both use "panels_other".
  count_->setText(state_.text(panels == 1 ? QStringLiteral("panels_one") : QStringLiteral("panels_other"),
                              {{QStringLiteral("n"), panels}}));
}

// Draws nothing, so the face painted by PanelBox shows behind the tiles.
void PageLayoutsPanel::paintEvent(QPaintEvent*) {}

// The state is made first because the canvas and the layouts panel take a reference to it while
// they are built.
PageEditor::PageEditor(ProjectHandle project, quint64 pageId, UiText texts, PageEditorActions actions, QWidget* parent)
    : QWidget(parent),
      state_(std::make_unique<PageEditorState>(std::move(project), pageId, texts, std::move(actions))) {
  setFocusPolicy(Qt::StrongFocus);
  // The buttons' lambdas hold this plain pointer. state_ is a member, so it is destroyed before
  // QWidget deletes the children: no child may use the state in its destructor.
  PageEditorState* state = state_.get();
  const AppPalette& pal = AppPalette::current();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(14, 10, 14, 10);
  bar->setSpacing(8);
  IconLabelButtonFace back;
  back.label = state->text(QStringLiteral("back_to_album_short"));
  back.icon = QStringLiteral("retour");
  back_ = new IconLabelButton(back, [state] { state->back(); }, this);
  bar->addWidget(back_);
  bar->addWidget(new Separator(Qt::Vertical, 22, this));
  title_ = new ClampedTextView(QString(), styleOf(19, 500, pal.ink, displayFamily()), 1, this);
  // The title's own width is ignored and it takes what the buttons leave, so a long title cannot
  // widen the window or push the buttons out.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(title_, 1);
  undo_ = newToolButton(this);
  redo_ = newToolButton(this);
  bar->addWidget(undo_);
  bar->addWidget(redo_);
  drawPanel_ = new PrimaryButton({state->text(QStringLiteral("pe_draw_panel")), QStringLiteral("pinceau"), {}, false, false}, this);
  bar->addWidget(drawPanel_);
  column->addLayout(bar);

  auto* body = new QHBoxLayout;
  // No left margin, as the tools column brings its own 10 px.
  body->setContentsMargins(0, 0, 14, 14);
  body->setSpacing(0);
  auto* toolsColumn = new QVBoxLayout;
  toolsColumn->setContentsMargins(10, 6, 10, 0);
  toolsColumn->setSpacing(6);
  for (const ToolRow& row : kTools) {
    tools_[int(row.tool)] = newToolButton(this);
    toolsColumn->addWidget(tools_[int(row.tool)], 0, Qt::AlignHCenter);
  }
  toolsColumn->addSpacing(4);
  toolsColumn->addWidget(new Separator(Qt::Horizontal, 22, this), 0, Qt::AlignHCenter);
  toolsColumn->addSpacing(4);
  delete_ = newToolButton(this);
  toolsColumn->addWidget(delete_, 0, Qt::AlignHCenter);
  toolsColumn->addStretch(1);
  auto* tools = new QWidget(this);
  tools->setFixedWidth(kToolColumn);
  tools->setLayout(toolsColumn);
  body->addWidget(tools);

  canvas_ = new PageEditorCanvas(*state, this);
  body->addWidget(canvas_, 1);

  auto* box = new PanelBox(this);
  box->setFixedWidth(PageLayoutsPanel::kWidth);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(box);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  // The style sheet also reaches the widgets inside the scroll area, so the box's face is not
  // covered by a filled background.
  scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  useThemedScrollBars(scroll);
  layouts_ = new PageLayoutsPanel(*state, scroll);
  scroll->setWidget(layouts_);
  boxLayout->addWidget(scroll);
  body->addWidget(box);
  column->addLayout(body, 1);

  // Connected after the widgets exist, because refresh() uses them all without checking for null.
  connect(state, &PageEditorState::changed, this, &PageEditor::refresh);
  connect(state, &PageEditorState::focusWanted, this, [this] { setFocus(Qt::OtherFocusReason); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
  refresh();
  // A constructor cannot await, so the loading runs detached and the editor is usable before the
  // thumbnails are in.
  startDetached(state->loadThumbnails());
  // The focus comes once the screen is shown.
  QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

PageEditor::~PageEditor() = default;

QString PageEditor::title() const { return title_->text(); }

// Sets everything that depends on the state. Each button's current options are copied, changed and
// set back, so whatever is not named here, such as its size, stays as it was built.
void PageEditor::refresh() {
  PageEditorState* state = state_.get();
  const UiText& texts = state->texts();
  const QString label = state->pageLabel();
  title_->setText(state->text(QStringLiteral("pe_title"), {{QStringLiteral("planche"), label}}));
  const bool selected = state->selectedPanel() != nullptr;

  IconButton::Options u = undo_->options();
  u.label = u.tipText = state->text(QStringLiteral("pe_undo"));
  u.tipShortcut = shortcutLabel(QStringLiteral("Ctrl+Z"), texts);
  u.icon = QStringLiteral("annuler");
  // An empty action when there is nothing to undo; redo, delete and the draw button follow the
  // same pattern with their own condition.
  u.action = state->canUndo() ? PressableArea::Action([state] { state->undo(); }) : PressableArea::Action();
  undo_->setOptions(u);
  IconButton::Options r = redo_->options();
  r.label = r.tipText = state->text(QStringLiteral("pe_redo"));
  r.tipShortcut = shortcutLabel(QStringLiteral("Ctrl+Shift+Z"), texts);
  r.icon = QStringLiteral("refaire");
  r.action = state->canRedo() ? PressableArea::Action([state] { state->redo(); }) : PressableArea::Action();
  redo_->setOptions(r);
  PrimaryButton::Options d = drawPanel_->options();
  d.action = selected ? PressableArea::Action([state] { state->openSelectedPanel(); }) : PressableArea::Action();
  drawPanel_->setOptions(d);

  for (const ToolRow& row : kTools) {
    IconButton::Options o = tools_[int(row.tool)]->options();
    o.label = o.tipText = state->text(QString::fromLatin1(row.label));
    o.tipShortcut = QString::fromLatin1(row.shortcut);
    o.tipDetail = state->text(QString::fromLatin1(row.hint));
    o.tipSide = TooltipSide::right;
    o.icon = QString::fromLatin1(row.icon);
    o.selected = state->tool() == row.tool;
    const PageTool tool = row.tool;
    // The click only tells the state; the selected look is read back from state->tool() at the
    // next refresh.
    o.action = [state, tool] { state->setTool(tool); };
    tools_[int(row.tool)]->setOptions(o);
  }
  IconButton::Options del = delete_->options();
  del.label = del.tipText = state->text(QStringLiteral("pe_delete"));
  del.tipShortcut = shortcutLabel(QStringLiteral("Del"), texts);
  del.tipSide = TooltipSide::right;
  del.icon = QStringLiteral("vider");
  del.action = selected ? PressableArea::Action([state] { state->removePanel(); }) : PressableArea::Action();
  delete_->setOptions(del);

  canvas_->refresh();
  layouts_->refresh();
}

// Keys arrive here only while the editor has the focus, hence the setFocus() calls in the
// constructor. A key the state does not take goes to QWidget, which ignores it so that the parent
// can have it.
void PageEditor::keyPressEvent(QKeyEvent* event) {
  if (state_->handleKey(*event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PageEditor::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::current().sunken); }

}  // namespace quvrel
