/*
 * Keeps the tool, selection, gesture and messages of the page editor and turns pointer, key and
 * button input into engine calls. The engine holds the page itself; info_ is a cached copy that
 * rebuild() fetches again after an edit, so page and panel pointers from currentPage() and
 * selectedPanel() must not be used past a rebuild(). A gesture runs through pointerDown(),
 * pointerMove() and pointerUp(). Draw and cut gestures call the engine once, at the release, while
 * corner and edge drags call it on each move, between engineBeginPanelEdit() and
 * engineEndPanelEdit(). Views learn of new state through changed().
 */
#include "pages/page_editor_state.h"

#include <QKeyEvent>
#include <QPointer>

#include <cmath>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "core/ui_image.h"
#include "core/journal.h"

namespace quvrel {

namespace {

const QString kDrawing = QStringLiteral("drawing");

// The page's panels by id and outline (the records' lists compare by identity).
std::vector<std::pair<quint64, QList<PagePoint>>> outlinesOf(const PageInfo* page) {
  std::vector<std::pair<quint64, QList<PagePoint>>> out;
  if (page)
    for (const PanelInfo& panel : page->panels) out.emplace_back(panel.id, panel.outline);
  return out;
}

QPolygonF polygonOf(const QList<PagePoint>& outline) {
  QPolygonF polygon;
  polygon.reserve(outline.size());
  for (const PagePoint& p : outline) polygon << QPointF(p.x, p.y);
  return polygon;
}

}  // namespace

PageEditorState::PageEditorState(ProjectHandle project, quint64 pageId, UiText texts, PageEditorActions actions,
                                 QObject* parent)
    : QObject(parent), project_(std::move(project)), pageId_(pageId), texts_(std::move(texts)),
      actions_(std::move(actions)) {}

// The decoded pictures go with the editor.
PageEditorState::~PageEditorState() = default;

const ProjectInfo& PageEditorState::info() {
  // Fetched at first use. If the engine throws, info_ stays empty and the next call tries again.
  if (!info_) info_ = engineProjectInfo(project_);
  return *info_;
}

const PageInfo* PageEditorState::currentPage() {
  const ProjectInfo& project = info();
  for (const PageInfo& page : project.pages)
    if (page.id == pageId_) return &page;
  // An id that is not in the project falls back to the first page; only a project without pages
  // gives null, which callers have to check.
  return project.pages.isEmpty() ? nullptr : &project.pages.first();
}

const PanelInfo* PageEditorState::selectedPanel() {
  const PageInfo* page = currentPage();
  // The selection is kept as an id, not an index, so it still names the same panel when a rebuild
  // changes the order.
  if (!page || !selected_) return nullptr;
  for (const PanelInfo& panel : page->panels)
    if (panel.id == *selected_) return &panel;
  return nullptr;
}

std::vector<QPolygonF> PageEditorState::outlines() {
  // The order is that of the page's panels, which lets an index found in these outlines be used
  // directly in page->panels.
  std::vector<QPolygonF> out;
  if (const PageInfo* page = currentPage())
    for (const PanelInfo& panel : page->panels) out.push_back(polygonOf(panel.outline));
  return out;
}

QString PageEditorState::pageLabel() {
  const PageInfo* page = currentPage();
  if (info().kind == kDrawing) {
    // The page pointer points into this same list, so the difference is its position: the third
    // sheet gives 2 and is shown as 3.
    const qsizetype position = page ? page - info().pages.constData() : 0;
    return text(QStringLiteral("sheet_n"), {{QStringLiteral("n"), position + 1}});
  }
  if (page && !page->cover)
    return text(QStringLiteral("album_page"), {{QStringLiteral("n"), page->number.value_or(0)}});
  return text(QStringLiteral("album_cover"));
}

QString PageEditorState::hintText() {
  // A status hides a notice, and a notice hides the hints of the tools.
  if (status_) return *status_;
  if (notice_) return *notice_;
  const PageInfo* page = currentPage();
  if (!page || page->panels.isEmpty()) return text(QStringLiteral("pe_empty"));
  switch (tool_) {
    case PageTool::select: return text(QStringLiteral("pe_hint_select"));
    case PageTool::cut: return text(QStringLiteral("pe_hint_cut"));
    case PageTool::draw: return text(QStringLiteral("pe_hint_draw"));
  }
  return {};
}

const QList<LayoutPreset>& PageEditorState::presets() {
  if (!presets_) presets_ = engineDefaultLayoutPresets();
  return *presets_;
}

QList<QList<PagePoint>> PageEditorState::presetOutlines(const LayoutPreset& preset) {
  // The outlines depend on the page's format alone, which the editor does not change.
  if (outlinesFormat_ != pageGeometry()) {
    presetOutlines_.clear();
    outlinesFormat_ = pageGeometry();
  }
  auto it = presetOutlines_.find(preset.id);
  // The engine computes the outlines before anything is inserted, so a call that throws leaves no
  // empty entry behind.
  if (it == presetOutlines_.end()) it = presetOutlines_.emplace(preset.id, engineLayoutPolygons(pageGeometry(), preset)).first;
  return it->second;
}

bool PageEditorState::canUndo() const { return enginePageCanUndo(project_); }
bool PageEditorState::canRedo() const { return enginePageCanRedo(project_); }

void PageEditorState::rebuild() {
  info_ = engineProjectInfo(project_);
  // Has to follow the fetch, since selectedPanel() looks in info_. If an undo takes away the
  // selected panel, for example, its id is no longer found and the selection is dropped.
  if (selected_ && !selectedPanel()) selected_.reset();
  Q_EMIT changed();
}

void PageEditorState::setStatus(std::optional<QString> text) {
  status_ = std::move(text);
  Q_EMIT changed();
}

void PageEditorState::setTool(PageTool tool) {
  tool_ = tool;
  status_.reset();
  // Only the select tool tracks a hovered panel, so the old one must not stay marked under another
  // tool.
  if (tool != PageTool::select) hovered_.reset();
  Q_EMIT changed();
}

void PageEditorState::clearSelection() {
  selected_.reset();
  Q_EMIT changed();
}

void PageEditorState::setGridColumns(double value) {
  gridColumns_ = value;
  Q_EMIT changed();
}

void PageEditorState::setGridRows(double value) {
  gridRows_ = value;
  Q_EMIT changed();
}

void PageEditorState::edited() {
  // Reached only after the engine has accepted a change, so a refused or empty command does not
  // count as an edit.
  if (actions_.edited) actions_.edited();
}

bool PageEditorState::attempt(const char* tag, const std::optional<QString>& message,
                              const std::function<void()>& command) {
  // On failure the message decides what the user sees: none leaves the status as it was, an empty
  // one shows the failure's own text, and another is shown as given. The false result makes
  // callers stop before they touch the selection or report an edit.
  try {
    command();
    return true;
  } catch (...) {
    const auto failure = std::current_exception();
    reportError(QString::fromLatin1(tag), failure);
    if (message) status_ = message->isEmpty() ? Journal::errorTextOf(failure) : *message;
    Q_EMIT changed();
    return false;
  }
}

void PageEditorState::setPageLayout(const LayoutPreset& preset) {
  const PageInfo* page = currentPage();
  if (!page) return;
  const quint64 id = page->id;
  if (!attempt("engine.setPageLayout", QString(), [&] { engineSetPageLayout(project_, id, preset); })) return;
  // A layout that succeeds also removes the message of an earlier failure.
  status_.reset();
  edited();
  rebuild();
}

void PageEditorState::applyGrid() {
  // The grid values are kept as doubles and rounded to the nearest whole number, halves away from
  // zero: 2.5 columns become 3.
  const int columns = int(std::round(gridColumns_));
  const int rows = int(std::round(gridRows_));
  LayoutPreset preset;
  try {
    preset = engineGridLayout(columns, rows);
  } catch (...) {
    // The steppers keep to the grids the engine makes; anything else changes nothing.
    reportError(QStringLiteral("engine.gridLayout"), std::current_exception());
    return;
  }
  setPageLayout(preset);
}

void PageEditorState::addPanel() {
  const PageInfo* page = currentPage();
  if (!page) return;
  const std::optional<QPolygonF> corners = drawnPanelCorners(dragStart_, dragPoint_, pageSize());
  // A drag that yields no corners ends quietly, without a status message.
  if (!corners) return;
  QList<PagePoint> points;
  for (const QPointF& c : *corners) points.append(PagePoint{c.x(), c.y()});
  const quint64 pageId = page->id;
  quint64 added = 0;
  if (!attempt("engine.addPanel", text(QStringLiteral("pe_draw_failed")),
               [&] { added = engineAddPanel(project_, pageId, points); }))
    return;
  // Selects the new panel by the id the engine returned. This comes before rebuild(), which keeps
  // the selection only if the fetched page lists that id.
  selected_ = added;
  edited();
  rebuild();
}

void PageEditorState::splitPanel() {
  // A click or a very short drag with the cut tool is not treated as a failed cut, so no message
  // appears.
  if (!cutLongEnough(dragStart_, dragPoint_)) return;
  const PageInfo* page = currentPage();
  const std::optional<int> index = page ? panelToCut(outlines(), dragStart_, dragPoint_) : std::nullopt;
  // An index exists only if there is a page, so this one test covers both before page->panels is
  // read.
  if (!index) {
    setStatus(text(QStringLiteral("pe_cut_failed")));
    return;
  }
  const quint64 panelId = page->panels[*index].id;
  if (!attempt("engine.splitPanel", text(QStringLiteral("pe_cut_failed")), [&] {
        engineSplitPanel(project_, panelId, dragStart_.x(), dragStart_.y(), dragPoint_.x(), dragPoint_.y());
      }))
    return;
  // The selection goes to the panel that was cut, under the id it had before; rebuild() drops it
  // if the engine no longer lists that id.
  selected_ = panelId;
  edited();
  rebuild();
}

void PageEditorState::removePanel() {
  if (!selected_) return;
  const quint64 panelId = *selected_;
  // With no message passed, a failure is reported but the hint line keeps its text, and the panel
  // stays selected.
  if (!attempt("engine.removePanel", std::nullopt, [&] { engineRemovePanel(project_, panelId); })) return;
  selected_.reset();
  edited();
  rebuild();
}

void PageEditorState::undo() {
  // False means that the engine changed nothing, so there is neither an edit to announce nor data
  // to fetch.
  if (!enginePageUndo(project_)) return;
  edited();
  rebuild();
}

void PageEditorState::redo() {
  if (!enginePageRedo(project_)) return;
  edited();
  rebuild();
}

void PageEditorState::openSelectedPanel() {
  const PageInfo* page = currentPage();
  const PanelInfo* panel = selectedPanel();
  if (page && panel && actions_.openPanel) actions_.openPanel(*page, *panel);
}

void PageEditorState::back() {
  if (actions_.back) actions_.back();
}

void PageEditorState::showSaved() {
  // The notice is kept apart from the status, so when the timer clears it, a failure message shown
  // meanwhile stays.
  notice_ = text(QStringLiteral("pe_saved"));
  noticeTimer_.start(kNoticeDuration, [this] {
    notice_.reset();
    Q_EMIT changed();
  });
  Q_EMIT changed();
}

std::optional<int> PageEditorState::panelAt(QPointF page) { return panelIndexAtPoint(outlines(), page); }

void PageEditorState::pointerDown(QPointF canvas, bool acts) {
  // Comes before the checks, so a press that does not act, such as one with the right button,
  // still asks for the keyboard focus.
  Q_EMIT focusWanted();
  if (!acts || !fit_.valid()) return;
  const QPointF p = fit_.toPage(canvas);
  // Both points start equal, so a release without a move gives a drag of zero length and not one
  // from an earlier gesture.
  dragStart_ = dragPoint_ = p;
  status_.reset();
  if (tool_ == PageTool::draw || tool_ == PageTool::cut) {
    gesture_ = tool_ == PageTool::draw ? PageDrag::draw : PageDrag::cut;
    Q_EMIT changed();
    return;
  }
  // Handles are tried before panels because they reach past the outline: a press on the outer half
  // of one would otherwise select the neighbour or clear the selection.
  if (const PanelInfo* panel = selectedPanel()) {
    const QPolygonF outline = polygonOf(panel->outline);
    // The hit test runs in canvas pixels, the units the handles are drawn in, and not in page
    // millimetres.
    if (const auto handle = panelHandleAt(fit_.toCanvas(outline), canvas)) {
      // Opens the edit that pointerUp() closes. The outlines stored next are what pointerUp()
      // compares with to tell whether the drag changed anything.
      engineBeginPanelEdit(project_);
      dragBase_ = outlinesOf(currentPage());
      handleIndex_ = handle->index;
      if (handle->kind == PanelHandle::Kind::corner) {
        gesture_ = PageDrag::corner;
        // The corner's present place is the first point to fall back on if the engine refuses the
        // very first move.
        lastCorner_ = outline[handle->index];
      } else {
        gesture_ = PageDrag::edge;
        // Edge offsets count from where the drag began, so 0 stands for the edge's starting place.
        lastEdgeOffset_ = 0;
      }
      Q_EMIT changed();
      return;
    }
  }
  const std::optional<int> index = panelAt(p);
  const PageInfo* page = currentPage();
  // A press outside all panels clears the selection.
  selected_ = index && page ? std::optional<quint64>(page->panels[*index].id) : std::nullopt;
  Q_EMIT changed();
}

void PageEditorState::pointerMove(QPointF canvas, bool shift) {
  if (gesture_ == PageDrag::none || !fit_.valid()) return;
  const QPointF p = fit_.toPage(canvas);
  switch (gesture_) {
    case PageDrag::draw:
      // The constrained point is what gets stored, so the panel added at the release matches the
      // rectangle shown during the drag.
      dragPoint_ = shift ? constrainToSquare(dragStart_, p) : p;
      Q_EMIT changed();
      return;
    case PageDrag::cut:
      dragPoint_ = shift ? snapAngle45(dragStart_, p) : p;
      Q_EMIT changed();
      return;
    case PageDrag::corner: {
      const PanelInfo* panel = selectedPanel();
      if (!panel) return;
      const quint64 id = panel->id;
      // A refused point puts the corner back where the engine last took it.
      if (engineMovePanelCorner(project_, id, handleIndex_, p.x(), p.y()))
        lastCorner_ = p;
      else if (lastCorner_)
        engineMovePanelCorner(project_, id, handleIndex_, lastCorner_->x(), lastCorner_->y());
      // Fetches the moved outline at once, so that the overlay and the next move work from the
      // panel as the engine now has it.
      rebuild();
      return;
    }
    case PageDrag::edge: {
      const PanelInfo* panel = selectedPanel();
      if (!panel) return;
      const quint64 id = panel->id;
      const QPointF normal = edgeOutwardNormal(polygonOf(panel->outline), handleIndex_);
      // Measures the whole way from the press along the edge's normal, not the step since the last
      // move. With a normal of (1, 0), going from (50, 20) to (53, 24) gives 3, and moving back to
      // x = 51 gives 1.
      const double offset = dotProduct(p - dragStart_, normal);
      if (engineMovePanelEdge(project_, id, handleIndex_, offset, shift))
        lastEdgeOffset_ = offset;
      else
        engineMovePanelEdge(project_, id, handleIndex_, lastEdgeOffset_, shift);
      rebuild();
      return;
    }
    case PageDrag::none: return;
  }
}

void PageEditorState::pointerUp() {
  const PageDrag ended = gesture_;
  // The gesture ends before the command runs, so the preview disappears and a command that throws
  // cannot leave the editor stuck in a drag.
  gesture_ = PageDrag::none;
  Q_EMIT changed();
  switch (ended) {
    case PageDrag::draw: addPanel(); return;
    case PageDrag::cut: splitPanel(); return;
    case PageDrag::corner:
    case PageDrag::edge: {
      // Closes the edit before the final fetch, so the comparison below sees the outlines the
      // engine settled on.
      engineEndPanelEdit(project_);
      rebuild();
      // A drag that ends where it began is no edit.
      if (outlinesOf(currentPage()) != dragBase_) edited();
      return;
    }
    case PageDrag::none: return;
  }
}

void PageEditorState::hover(std::optional<QPointF> canvas) {
  std::optional<int> index;
  // With another tool, without a position or without a valid fit the index stays empty, which
  // clears an earlier hover.
  if (canvas && tool_ == PageTool::select && fit_.valid()) index = panelAt(fit_.toPage(*canvas));
  // Moves inside one panel end here, so changed() is sent only when the pointer enters another
  // panel or leaves one.
  if (index == hovered_) return;
  hovered_ = index;
  Q_EMIT changed();
}

void PageEditorState::doubleClick(QPointF canvas) {
  if (tool_ != PageTool::select || !fit_.valid()) return;
  const std::optional<int> index = panelAt(fit_.toPage(canvas));
  const PageInfo* page = currentPage();
  if (!index || !page || !actions_.openPanel) return;
  actions_.openPanel(*page, page->panels[*index]);
}

bool PageEditorState::handleKey(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const Qt::KeyboardModifiers mods = event.modifiers();
  // Control and Meta count alike, so the shortcuts work with either key.
  const bool modifier = mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::MetaModifier);
  const bool shift = mods.testFlag(Qt::ShiftModifier);
  if (modifier) {
    if (event.key() == Qt::Key_Z) {
      shift ? redo() : undo();
      return true;
    }
    if (event.key() == Qt::Key_Y) {
      redo();
      return true;
    }
    // Other combinations are left to the caller. Without this return, Ctrl+C would reach the
    // switch below and pick the cut tool.
    return false;
  }
  switch (event.key()) {
    case Qt::Key_Delete:
    // The key counts as handled even when no panel is selected and nothing is removed.
    case Qt::Key_Backspace: removePanel(); return true;
    case Qt::Key_Escape: clearSelection(); return true;
    case Qt::Key_V: setTool(PageTool::select); return true;
    case Qt::Key_C: setTool(PageTool::cut); return true;
    case Qt::Key_R: setTool(PageTool::draw); return true;
    default: return false;
  }
}

QCoro::Task<> PageEditorState::loadThumbnails() {
  // The editor can be closed while a picture loads. This pointer then becomes null, and it is
  // checked after each co_await before a member is used.
  QPointer<PageEditorState> self(this);
  const PageInfo* page = currentPage();
  if (!page) co_return;
  // A copy, because a rebuild() during a co_await replaces info_ and would leave the page pointer
  // dangling.
  const QList<PanelInfo> panels = page->panels;
  const ProjectHandle project = project_;
  for (const PanelInfo& panel : panels) {
    std::optional<QByteArray> bytes;
    try {
      auto loading = enginePanelPicture(project, panel.id);
      bytes = co_await std::move(loading);
    } catch (...) {
      reportError(QStringLiteral("project.thumbnail"), std::current_exception());
      if (!self) co_return;
      // One picture that fails to load does not hold back those of the remaining panels.
      continue;
    }
    if (!self) co_return;
    // A panel without picture data is skipped and gets no entry in pictures_.
    if (!bytes || bytes->isEmpty()) continue;
    QImage picture;
    try {
      auto decoding = decodeUiImage(std::move(*bytes));
      picture = co_await std::move(decoding);
    } catch (...) {
      if (self) reportError(QStringLiteral("project.thumbnail"), std::current_exception());
    }
    if (!self) co_return;
    // A decode that threw leaves the image null, so it is skipped here too.
    if (picture.isNull()) continue;
    // Stored by panel id, so a picture stays with its panel when others are added or removed. The
    // signal after it lets each picture appear as soon as it is decoded.
    pictures_[panel.id] = std::move(picture);
    Q_EMIT changed();
  }
}

}  // namespace quvrel
