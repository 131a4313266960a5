// The document controller's changes of the page list: each saves what is open, runs the engine's
// change and refreshes what shows the pages, whether the change worked or not.
#include "core/page_list.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

#include "bridge/engine_calls.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "core/journal.h"

namespace quvrel {

namespace {

const QString kSplash = QStringLiteral("splash");
const QString kGrid6 = QStringLiteral("grid6");

// "splash" counts as unusable so that a page added after a full-page sheet doesn't inherit its
// layout.
bool usable(const std::optional<QString>& name) { return name && !name->isEmpty() && *name != kSplash; }

}  // namespace

int pageIndexOf(const QList<PageInfo>& pages, std::optional<quint64> id) {
  if (!id) return -1;
  for (qsizetype i = 0; i < pages.size(); ++i)
    if (pages[i].id == *id) return int(i);
  return -1;
}

int pageInsertionIndex(const QList<PageInfo>& pages, std::optional<quint64> after) {
  const int index = pageIndexOf(pages, after);
  // With three pages, the id of the second gives 2, while no id or an unknown one gives 3.
  return index < 0 ? int(pages.size()) : index + 1;
}

QString newPageLayoutName(const ProjectInfo& project, std::optional<quint64> after, bool splash) {
  if (splash) return kSplash;
  const int index = pageIndexOf(project.pages, after);
  const PageInfo* templatePage = index >= 0 ? &project.pages[index] : project.pages.isEmpty() ? nullptr : &project.pages.last();
  // The template's own layout hides the project's here, even when it is "splash"; the last line
  // then turns back to the project's. A "splash" template in a project set to "grid4" gives
  // "grid4", and "grid6" if the project has none.
  std::optional<QString> name = templatePage && templatePage->layout ? templatePage->layout : project.layout;
  if (usable(name)) return *name;
  return usable(project.layout) ? *project.layout : kGrid6;
}

std::optional<LayoutPreset> pickLayoutPreset(const QList<LayoutPreset>& presets, const QString& name) {
  // The names form the outer loop, so the wanted preset wins even when "grid6" stands earlier in
  // the list.
  for (const QString& wanted : {name, kGrid6})
    for (const LayoutPreset& preset : presets)
      if (preset.id == wanted) return preset;
  if (presets.isEmpty()) return std::nullopt;
  return presets.first();
}

QList<PageInfo> DocumentController::pages() const {
  if (!project_) return {};
  return engineProjectInfo(*project_).pages;
}

// Runs one change between a save and a refresh; false means that it did not run, failed, or that
// the controller went away meanwhile. The change is taken by value on purpose: its captures then
// live in this coroutine's frame while the task it returned is suspended.
QCoro::Task<bool> DocumentController::applyPageChange(std::function<QCoro::Task<>(ProjectHandle)> change) {
  if (!project_) co_return false;
  QPointer<DocumentController> self(this);
  auto saving = saveAll();
  // Each co_await may let the controller be destroyed or the project be closed, so both are
  // checked again before members are used.
  if (!co_await std::move(saving) || !self || !project_) co_return false;
  const ProjectHandle project = *project_;
  // C++ forbids co_await inside a catch block, so the error is kept and its message shown after
  // the block.
  std::exception_ptr failure;
  try {
    auto changing = change(project);
    co_await std::move(changing);
  } catch (...) {
    failure = std::current_exception();
  }
  const bool changed = !failure;
  if (failure) {
    reportError(QStringLiteral("project.pages"), failure);
    // What was saved before the change stays saved; the user reads the engine's own words.
    if (self) {
      auto showing = showMessage(text(QStringLiteral("page_change_failed")), Journal::errorTextOf(failure));
      co_await std::move(showing);
    }
  }
  if (!self) co_return false;
  // Another project may have been opened during the change; only the one that was changed is
  // marked as edited.
  if (changed && project_ == project) pageEdited_ = true;
  // The page editor shows one page: after a change of the list the album shows them all.
  if (screen_ == Screen::page) screen_ = Screen::album;
  afterPageListChange();
  co_return changed;
}

void DocumentController::afterPageListChange() {
  ++albumRevision_;
  if (project_ && editor_) {
    // The list is read afresh from the engine, so after a failed change the editor still gets the
    // pages as they really are.
    const ProjectInfo info = engineProjectInfo(*project_);
    editor_->setPages(info.pages);
    // The open panel's place label follows its page's new position.
    if (EditPlace* place = editor_->place())
      for (const PageInfo& page : info.pages)
        if (page.id == place->page.id)
          for (const PanelInfo& panel : page.panels)
            if (currentPanel_ == panel.id) title(*project_, page, panel);
  }
  Q_EMIT changed();
}

// Gives the new page's id, or none when the save or the insertion failed. Position and layout name
// are worked out before the save; the preset is looked up inside the change, so that a missing one
// is reported like any engine failure.
QCoro::Task<std::optional<quint64>> DocumentController::addPage(std::optional<PageInfo> after, std::optional<bool> splash) {
  if (!project_) co_return std::nullopt;
  const ProjectInfo info = engineProjectInfo(*project_);
  const std::optional<quint64> afterId = after ? std::optional<quint64>(after->id) : std::nullopt;
  const bool full = splash.value_or(info.kind == QLatin1String("drawing"));
  const int index = pageInsertionIndex(info.pages, afterId);
  const QString name = newPageLayoutName(info, afterId, full);
  QPointer<DocumentController> self(this);
  // Shared because the lambda is copied into a std::function: whichever copy runs, its id reaches
  // this frame.
  auto added = std::make_shared<std::optional<quint64>>();
  auto applying = applyPageChange([self, index, name, added](ProjectHandle project) -> QCoro::Task<> {
    const std::optional<LayoutPreset> preset = pickLayoutPreset(engineDefaultLayoutPresets(), name);
    if (!preset) throw std::runtime_error("no page layout");
    auto inserting = engineInsertPage(project, index, *preset);
    const quint64 id = co_await std::move(inserting);
    *added = id;
    // Set before applyPageChange refreshes, so listeners to changed() already find the new page
    // current.
    if (self) self->currentPage_ = id;
  });
  co_await std::move(applying);
  co_return *added;
}

QCoro::Task<> DocumentController::duplicatePage(PageInfo page) {
  QPointer<DocumentController> self(this);
  auto applying = applyPageChange([self, id = page.id](ProjectHandle project) -> QCoro::Task<> {
    auto copying = engineDuplicatePage(project, id);
    const quint64 copy = co_await std::move(copying);
    if (self) self->currentPage_ = copy;
  });
  co_await std::move(applying);
}

QCoro::Task<> DocumentController::movePageTo(PageInfo page, int newIndex) {
  QPointer<DocumentController> self(this);
  auto applying = applyPageChange([self, id = page.id, newIndex](ProjectHandle project) -> QCoro::Task<> {
    auto moving = engineMovePage(project, id, newIndex);
    co_await std::move(moving);
    if (self) self->currentPage_ = id;
  });
  co_await std::move(applying);
}

// Asks first, then saves, closes the page's panel if it is open, and deletes. A refusal or a
// failed save leaves the panel and the page as they were.
QCoro::Task<> DocumentController::deletePage(PageInfo page) {
  if (!dialogs_ || !project_) co_return;
  QPointer<DocumentController> self(this);
  const bool drawing = isDrawing();
  auto asking = dialogs_->confirmDestructive(
      text(QStringLiteral("page_delete_title"), {{QStringLiteral("planche"), placeLabel(page)}}),
      text(drawing ? QStringLiteral("sheet_delete_message") : QStringLiteral("page_delete_message")),
      text(QStringLiteral("page_delete_confirm")), texts_ ? texts_->textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")) : QStringLiteral("Annuler"));
  if (!co_await std::move(asking) || !self || !project_) co_return;
  // applyPageChange saves too, but only after the panel has been closed; saving here first means a
  // failed save stops everything while the panel is still open.
  auto saving = saveAll();
  if (!co_await std::move(saving) || !self || !project_) co_return;
  bool open = false;
  // The panels come from the page as the caller passed it, not from a new reading of the project.
  for (const PanelInfo& panel : page.panels) open = open || currentPanel_ == panel.id;
  if (open) {
    closePanel();
    if (screen_ == Screen::studio) setScreen(Screen::album);
  }
  auto applying = applyPageChange([self, id = page.id](ProjectHandle project) -> QCoro::Task<> {
    auto deleting = engineDeletePage(project, id);
    co_await std::move(deleting);
    // Reached only when the engine has deleted the page, so a failed deletion keeps the current
    // page.
    if (self) self->currentPage_.reset();
  });
  co_await std::move(applying);
}

}  // namespace quvrel
