/*
 * Holds the open project, the screen shown and the drawing on the editor's canvas, and steers
 * opening, saving and switching between them. The editor has one session at a time: opening a
 * panel parks the free sheet, and closing the panel brings that sheet back. Opening another panel
 * or project first saves the open panel, and stops if that fails. Coroutines may outlive the
 * controller, so many hold a QPointer to it and check it after a suspension before touching
 * members. Saving goes through hooks that are given to the editor for one panel and cleared when
 * it closes.
 */
#include "core/document_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <limits>

#include "bridge/engine_calls.h"
#include "base/async.h"
#include "base/clock.h"
#include "core/error_report.h"
#include "base/errors.h"
#include "core/journal.h"
#include "core/ui_image.h"
#include "core/paths.h"
#include "core/project_files.h"

namespace quvrel {

namespace {

const QString kDrawing = QStringLiteral("drawing");

QString errorTextOf(const std::exception_ptr& error) { return Journal::errorTextOf(error); }

// What a hook answers once its controller is gone.
QCoro::Task<> doneTask() { co_return; }

// The project's file, as the user is told where a save went; "" when the engine cannot say.
QString projectPath(const ProjectHandle& project) {
  try {
    return engineProjectInfo(project).path;
  } catch (...) {
    return QString();
  }
}

}  // namespace

DocumentController::DocumentController(QObject* parent) : QObject(parent) {}

DocumentController::~DocumentController() {
  // The project handle is left to its own release; the parked free sheet is ours.
  if (parkedSheet_) parkedSheet_->dispose();
}

void DocumentController::setTexts(UiText texts) {
  texts_ = std::move(texts);
  Q_EMIT changed();
}

QString DocumentController::recentFile() const { return recentFile_.isEmpty() ? recentProjectsFile() : recentFile_; }

// Until setTexts is called a default UiText answers the key, so callers need not check for missing
// texts.
QString DocumentController::text(const QString& key, const Placeholders& values) const {
  return texts_ ? texts_->text(key, values) : UiText().text(key, values);
}

FileTypeGroup DocumentController::projectFileGroup() const {
  return {text(QStringLiteral("project_file")), {projectExtension()}, QStringLiteral("public.data")};
}

bool DocumentController::isDrawing() const {
  return project_ && engineProjectInfo(*project_).kind == kDrawing;
}

void DocumentController::setScreen(Screen screen) {
  screen_ = screen;
  Q_EMIT changed();
}

void DocumentController::logProject(const QString& event, const ProjectHandle& project) {
  try {
    Journal::instance().info(QStringLiteral("project"), projectLogLine(event, engineProjectInfo(project)));
  } catch (...) {
    // Best effort: a line that cannot be built is left out.
  }
}

// Takes over the handle and makes it the current project. When the open panel cannot be saved, the
// new handle is disposed of, the former project stays and the answer is false. Passing the project
// that is already current neither disposes of it nor announces it to the cloud again, though the
// page state and the screen are still reset.
QCoro::Task<bool> DocumentController::setProject(ProjectHandle project) {
  QPointer<DocumentController> self(this);
  const bool replacing = project_ && !(*project_ == project);
  if (replacing && currentPanel_) {
    // The open panel belongs to the project being closed: save it before it goes.
    auto saving = savePanel();
    const bool saved = co_await std::move(saving);
    if (!self) co_return false;
    if (!saved) {
      project.dispose();
      co_return false;
    }
  }
  logProject(QStringLiteral("opened"), project);
  // The former path is read from the engine, so this must run before that project is disposed of.
  // A cloud failure is reported and does not keep the project from opening.
  if (cloud_ && (!project_ || replacing)) {
    try {
      if (project_) cloud_->projectFileClosed(engineProjectInfo(*project_).path);
      cloud_->projectFileOpened(engineProjectInfo(project).path);
    } catch (...) {
      reportError(QStringLiteral("cloud.open"), std::current_exception());
    }
  }
  // The panel's session was opened from the former project, so it leaves the canvas before that
  // project is disposed of.
  if (replacing) {
    closePanel();
    project_->dispose();
  }
  project_ = project;
  pageEdited_ = false;
  currentPage_.reset();
  ++generation_;
  setScreen(Screen::album);
  auto refreshing = refreshRecent();
  co_await std::move(refreshing);
  if (!self) co_return true;
  const ProjectInfo info = engineProjectInfo(project);
  // A drawing of one sheet goes straight to its sheet. So does every project while the window has
  // no album screen to show its pages: its first panel rather than a screen that is not there.
  const bool toFirstPanel = (info.kind == kDrawing && info.pages.size() == 1) || !screenBuilder(Screen::album);
  if (toFirstPanel) {
    // Pages without panels are skipped: with an empty cover followed by a page of two panels, the
    // first of those two opens.
    for (const PageInfo& page : info.pages) {
      if (page.panels.isEmpty()) continue;
      auto opening = openPanel(page, page.panels.first());
      co_await std::move(opening);
      break;
    }
  }
  co_return true;
}

// Rescues an unsaved free sheet hidden behind a panel. The order matters: the panel and then the
// edited pages are saved, closePanel puts the sheet back on the canvas, and only then can
// keepSheetAsDrawing take it, since that method refuses to run while a panel is open and disposes
// of the current project. True also when there was nothing to rescue.
QCoro::Task<bool> DocumentController::keepParkedSheet() {
  if (!parkedSheetUnsaved() || !currentPanel_) co_return true;
  QPointer<DocumentController> self(this);
  auto savingPanel = savePanel(QStringLiteral("farewell.savePanel"));
  if (!co_await std::move(savingPanel) || !self) co_return false;
  if (project_ && pageEdited_) {
    auto savingPage = savePage(QStringLiteral("farewell.savePage"));
    if (!co_await std::move(savingPage) || !self) co_return false;
  }
  closePanel();
  auto keeping = keepSheetAsDrawing();
  co_return co_await std::move(keeping);
}

// Puts the parked free sheet back on the canvas and disposes of the panel's session. Nothing is
// saved here, so callers save first. It does nothing when no sheet is parked, so it may be called
// without an open panel.
void DocumentController::closePanel() {
  if (!editor_ || !parkedSheet_) return;
  // attachSession hands back the session it replaces, here the panel's. If the sheet was unsaved
  // when parked, its saved position is then set to the lowest 64-bit value, so that its history
  // does not match it and the sheet still counts as changed.
  DrawingSession panelSession = editor_->attachSession(*parkedSheet_);
  panelSession.dispose();
  // The free sheet comes back as unsaved as it went.
  if (parkedSheetUnsaved_) editor_->setSavedPosition(std::numeric_limits<std::int64_t>::min());
  parkedSheet_.reset();
  parkedSheetUnsaved_ = false;
  currentPanel_.reset();
  editor_->setTitle(std::nullopt);
  // The old hooks hold the closed panel's id and project. Without a commitPanel hook, savePanelNow
  // treats the canvas as a free sheet again.
  editor_->setHooks({});
  editor_->setPages({});
  editor_->setPlace(std::nullopt);
  Q_EMIT changed();
}

// Called after the change has been stored, so a cloud failure is only journalled and the save
// still counts as done.
QCoro::Task<> DocumentController::notifyProjectSaved() {
  if (!project_ || !cloud_) co_return;
  try {
    const ProjectInfo info = engineProjectInfo(*project_);
    auto telling = cloud_->projectSaved(info.uid, info.kind, info.path, info.title);
    co_await std::move(telling);
  } catch (...) {
    Journal::instance().log(std::current_exception(), QStringLiteral("cloud.saved"));
  }
}

// Writes the whole project after a style was added or removed. The answer tells whether the
// controller still exists, not whether the write worked: a failed write leaves as an exception.
QCoro::Task<bool> DocumentController::writeStyleChange(ProjectHandle project) {
  QPointer<DocumentController> self(this);
  auto saving = engineSaveProject(project);
  co_await std::move(saving);
  engineMarkSaved(project);
  if (!self) co_return false;
  auto telling = notifyProjectSaved();
  co_await std::move(telling);
  co_return bool(self);
}

QCoro::Task<> DocumentController::keepStyle(ProjectHandle project, TextStyleEntry style) {
  QPointer<DocumentController> self(this);
  const QString name = style.name;
  try {
    engineAddStyle(project, style);
    auto writing = writeStyleChange(project);
    // writeStyleChange answers false once the controller is gone, so the order of this test keeps
    // editor_ from being read then.
    if (co_await std::move(writing) && editor_)
      editor_->showStatus(text(QStringLiteral("styles_kept"), {{QStringLiteral("name"), name}}));
  } catch (...) {
    const auto failure = std::current_exception();
    reportError(QStringLiteral("project.addStyle"), failure);
    if (self && editor_) editor_->showStatus(texts_ ? shownErrorText(*texts_, errorTextOf(failure)) : errorTextOf(failure));
  }
}

// Exceptions pass on to whoever awaits the task, unlike in keepStyle, which turns them into a
// status line.
QCoro::Task<> DocumentController::forgetStyle(ProjectHandle project, quint64 styleId) {
  engineRemoveTextStyle(project, styleId);
  auto writing = writeStyleChange(project);
  co_await std::move(writing);
}

// In a drawing the number is the page's index plus one, so the third page is sheet 3, and a page
// not found in the list counts as the first. In an album the page's own number is used, or 0 when
// it has none.
QString DocumentController::placeLabel(const PageInfo& page) const {
  if (!project_) return text(QStringLiteral("sheet_n"), {{QStringLiteral("n"), 1}});
  const ProjectInfo info = engineProjectInfo(*project_);
  if (info.kind == kDrawing) {
    qsizetype position = 0;
    for (qsizetype i = 0; i < info.pages.size(); ++i)
      if (info.pages[i].id == page.id) position = i;
    return text(QStringLiteral("sheet_n"), {{QStringLiteral("n"), position + 1}});
  }
  if (page.cover) return text(QStringLiteral("album_cover"));
  return text(QStringLiteral("album_page"), {{QStringLiteral("n"), page.number.value_or(0)}});
}

// Searches fresh project info, so the answer reflects the present pages, and an id that no longer
// exists gives nothing.
std::optional<PageInfo> DocumentController::pageById(std::optional<quint64> id) const {
  if (!id || !project_) return std::nullopt;
  for (const PageInfo& page : engineProjectInfo(*project_).pages)
    if (page.id == *id) return page;
  return std::nullopt;
}

// An edited panel opened over an unsaved free sheet, with edited pages besides, gives three items
// in the order "planche", "feuille", "ciseaux". The two "feuille" branches exclude each other: one
// needs no panel open, the other needs one.
QList<UnsavedItem> DocumentController::unsavedItems() const {
  QList<UnsavedItem> items;
  if (!editor_ || !texts_) return items;
  if (editor_->hasUnsavedChanges()) {
    if (currentPanel_) {
      items.append({QStringLiteral("planche"), editor_->title().value_or(text(QStringLiteral("untitled")))});
    } else {
      // The free sheet is lost on quitting whatever screen is shown.
      items.append({QStringLiteral("feuille"), text(QStringLiteral("quit_unsaved_sheet"))});
    }
  }
  // A free sheet parked behind a panel is lost on quitting too.
  if (currentPanel_ && parkedSheetUnsaved())
    items.append({QStringLiteral("feuille"), text(QStringLiteral("quit_unsaved_sheet"))});
  if (project_ && pageEdited_) {
    const auto page = pageById(pageInEditor_);
    items.append({QStringLiteral("ciseaux"),
                  text(QStringLiteral("quit_unsaved_page"), {{QStringLiteral("planche"), page ? placeLabel(*page) : QString()}})});
  }
  return items;
}

void DocumentController::showStudio() { setScreen(Screen::studio); }

// The flag is lowered when savePage, save or saveAs writes the project, and when setProject or
// closeProject resets it. Storing a panel through commitPanel leaves it up.
void DocumentController::notePageEdited() {
  if (!project_) return;
  pageEdited_ = true;
  Q_EMIT changed();
}

// Only the screen changes: the panel's session stays on the canvas, so openPanel can return to the
// same panel without loading it.
QCoro::Task<> DocumentController::backToAlbum() {
  QPointer<DocumentController> self(this);
  auto saving = savePanel();
  const bool saved = co_await std::move(saving);
  if (!saved || !self) co_return;
  ++generation_;
  setScreen(Screen::album);
}

// Each side screen remembers in its own variable where it was entered from. Going from studio to
// story to cast, leaving cast gives story and leaving story gives studio. Entering the screen
// already shown keeps the remembered one, or leaving it would lead back to itself.
void DocumentController::enterSideScreen(Screen target) {
  if (!project_) return;
  Screen& back = target == Screen::story ? storyReturn_ : target == Screen::cast ? castReturn_ : notesReturn_;
  if (screen_ != target) back = screen_;
  setScreen(target);
}

void DocumentController::leaveSideScreen() {
  if (screen_ == Screen::story) setScreen(storyReturn_);
  else if (screen_ == Screen::cast) setScreen(castReturn_);
  else if (screen_ == Screen::notes) setScreen(notesReturn_);
}

// pageInEditor_ is kept apart from currentPage_ because selectPage moves only the latter, while
// unsavedItems must still name the page that was edited. The key grows at each opening, even of
// the same page.
void DocumentController::openPageEditor(const PageInfo& page) {
  pageInEditor_ = page.id;
  currentPage_ = page.id;
  ++pageEditorKey_;
  setScreen(Screen::page);
}

QCoro::Task<> DocumentController::closeProject() {
  if (!project_) co_return;
  QPointer<DocumentController> self(this);
  auto saving = saveAll();
  const bool saved = co_await std::move(saving);
  // project_ is tested again because another action may have closed it while the save was
  // suspended.
  if (!saved || !self || !project_) co_return;
  // The log line and the cloud both read the project's info through the handle, and closePanel
  // releases a session opened from it, so the dispose has to come last.
  logProject(QStringLiteral("closed"), *project_);
  try {
    if (cloud_) cloud_->projectFileClosed(engineProjectInfo(*project_).path);
  } catch (...) {
    reportError(QStringLiteral("cloud.open"), std::current_exception());
  }
  closePanel();
  project_->dispose();
  project_.reset();
  pageEdited_ = false;
  currentPage_.reset();
  setScreen(Screen::home);
}

// Gives a sheet its tone, pencil and ink layers, added in that order, then makes the pencil layer
// a sketch layer at 70% opacity and the current one. The French names serve when the texts lack a
// key.
void DocumentController::defaultLayerNames(const DrawingSession& sheet, const UiText& texts) {
  engineAddLayer(sheet, texts.textOr(QStringLiteral("layer_tones"), QStringLiteral("Trames")));
  const quint32 pencils = engineAddLayer(sheet, texts.textOr(QStringLiteral("layer_pencils"), QStringLiteral("Crayonné")));
  engineAddLayer(sheet, texts.textOr(QStringLiteral("layer_inks"), QStringLiteral("Encrage")));
  // engineSelectLayer takes a whole LayerInfo, so the name is read back from the engine's list by
  // id and the other properties are filled in here.
  LayerInfo layer;
  layer.id = pencils;
  for (const LayerInfo& listed : engineLayerList(sheet))
    if (listed.id == pencils) layer.name = listed.name;
  layer.visible = true;
  layer.opacity = 0.7;
  layer.blend = QStringLiteral("normal");
  layer.sketch = true;
  layer.lineColour = 0xFF000000u;
  layer.lineWidth = 6;
  engineSelectLayer(sheet, layer);
  engineSetCurrentLayer(sheet, qint32(pencils));
  engineFinishDefaultLayers(sheet);
}

DrawingSession DocumentController::newFreeSheet(const QString& coloursLayerName) {
  return engineNewSheet(2480, 3508, coloursLayerName);
}

QCoro::Task<> DocumentController::showMessage(QString title, QString message) {
  if (!dialogs_) co_return;
  auto showing = dialogs_->showMessage(title, message, text(QStringLiteral("close")));
  co_await std::move(showing);
}

QCoro::Task<> DocumentController::refreshRecent() {
  QPointer<DocumentController> self(this);
  auto loading = loadRecentProjects(recentFile());
  QList<RecentProject> list = co_await std::move(loading);
  if (!self) co_return;
  recent_ = std::move(list);
  Q_EMIT changed();
}

// Without a path the user picks a file first. The current work is saved only once a file is
// chosen, so cancelling the dialog changes nothing.
QCoro::Task<> DocumentController::open(std::optional<QString> path) {
  QPointer<DocumentController> self(this);
  if (!path) {
    auto picking = fileSelector().openFile({projectFileGroup()});
    path = co_await std::move(picking);
    if (!path || !self) co_return;
  }
  auto saving = saveAll();
  const bool saved = co_await std::move(saving);
  if (!saved || !self) co_return;
  // The exception is carried out of the handler because C++ does not allow co_await inside a catch
  // block, and showing the message needs one.
  std::exception_ptr failure;
  try {
    auto opening = engineOpenProject(*path);
    ProjectHandle project = co_await std::move(opening);
    // The recent list is updated before setProject, which reloads that list for display.
    auto listing = updateRecentProjects(recentFile(), recentEntryFor(engineProjectInfo(project)));
    co_await std::move(listing);
    // Until setProject takes the handle over, this coroutine has to release it.
    if (!self) {
      project.dispose();
      co_return;
    }
    auto making = setProject(project);
    co_await std::move(making);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  reportError(QStringLiteral("project.open"), failure);
  if (!self) co_return;
  const QString message = texts_ ? mapOpenError(*texts_, errorTextOf(failure)) : errorTextOf(failure);
  auto showing = showMessage(text(QStringLiteral("open_failed_title")), message);
  co_await std::move(showing);
}

// Answers the message to show, or nothing when the project opened, when another opening is running
// or when the controller is gone. The caller shows the message; no dialog is raised here. An
// optional prepare step runs first, and its failure ends the opening before the project file is
// opened.
QCoro::Task<std::optional<QString>> DocumentController::openProjectFile(QString path,
                                                                     std::function<QCoro::Task<>()> prepare) {
  // The one guard of the home screen's openings: a second tap while one runs does nothing.
  if (opening_) co_return std::nullopt;
  QPointer<DocumentController> self(this);
  // Must be lowered on each path that leaves the controller alive, or later calls would all be
  // turned away.
  opening_ = true;
  Q_EMIT changed();
  // Reads members through this, so it is called only after self has been checked.
  const auto mapped = [this](const std::exception_ptr& failure) {
    return texts_ ? mapOpenError(*texts_, errorTextOf(failure)) : errorTextOf(failure);
  };
  std::optional<QString> shown;
  std::exception_ptr failure;
  if (prepare) {
    try {
      auto preparing = prepare();
      co_await std::move(preparing);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      reportError(QStringLiteral("demo.open"), failure);
      if (self) {
        opening_ = false;
        Q_EMIT changed();
      }
      co_return self ? std::optional<QString>(mapped(failure)) : std::nullopt;
    }
  }
  try {
    auto opening = engineOpenProject(path);
    ProjectHandle project = co_await std::move(opening);
    auto listing = updateRecentProjects(recentFile(), recentEntryFor(engineProjectInfo(project)));
    co_await std::move(listing);
    if (!self) {
      project.dispose();
      co_return std::nullopt;
    }
    auto making = setProject(project);
    co_await std::move(making);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) reportError(QStringLiteral("project.open"), failure);
  if (!self) co_return std::nullopt;
  if (failure) shown = mapped(failure);
  opening_ = false;
  Q_EMIT changed();
  co_return shown;
}

// Unlike closeProject, this keeps the project and its panel session open behind the home screen.
QCoro::Task<> DocumentController::goHome() {
  QPointer<DocumentController> self(this);
  auto saving = saveAll();
  if (!co_await std::move(saving) || !self) co_return;
  setScreen(Screen::home);
  auto refreshing = refreshRecent();
  co_await std::move(refreshing);
}

QCoro::Task<> DocumentController::openFreeSheet() {
  QPointer<DocumentController> self(this);
  auto saving = savePanel();
  if (!co_await std::move(saving) || !self) co_return;
  closePanel();
  // closePanel leaves the back label as title() set it for the panel, so it is changed here.
  if (editor_) editor_->setBackLabel(text(QStringLiteral("home_back")));
  setScreen(Screen::studio);
}

void DocumentController::selectPage(std::optional<quint64> id) {
  if (currentPage_ == id) return;
  currentPage_ = id;
  Q_EMIT changed();
}

// Saves the open panel, loads the wanted one and puts its session on the canvas. busy_ turns away
// a second call while the first is suspended. Page and panel are taken by value, since a reference
// could dangle once the coroutine suspends. A failure before the sessions are swapped leaves the
// former drawing in place.
QCoro::Task<> DocumentController::openPanel(PageInfo page, PanelInfo panel) {
  if (!project_ || !editor_ || busy_) co_return;
  QPointer<DocumentController> self(this);
  busy_ = true;
  // The panel is already on the canvas, so showing the studio is enough and its unsaved work stays
  // untouched.
  if (currentPanel_ == panel.id) {
    busy_ = false;
    setScreen(Screen::studio);
    co_return;
  }
  auto saving = savePanel();
  const bool saved = co_await std::move(saving);
  if (!self) co_return;
  if (!saved) {
    busy_ = false;
    co_return;
  }
  std::exception_ptr failure;
  try {
    const ProjectHandle project = *project_;
    // Asked before the session is opened, because the answer decides whether the default layers
    // are added to it.
    auto asking = enginePanelHasLayers(project, panel.id);
    const bool hasLayers = co_await std::move(asking);
    const QString colours = texts_ ? texts_->textOr(QStringLiteral("layer_colors"), QStringLiteral("Couleurs"))
                                   : QStringLiteral("Couleurs");
    auto opening = engineOpenPanelSession(project, panel.id, colours);
    DrawingSession session = co_await std::move(opening);
    if (!self) {
      session.dispose();
      co_return;
    }
    if (!hasLayers) defaultLayerNames(session, texts_.value_or(UiText()));
    // Must be read before attachSession, after which the editor answers for the new session.
    const bool freeSheetUnsaved = !currentPanel_ && editor_->hasUnsavedChanges();
    DrawingSession former = editor_->attachSession(session);
    // The free sheet is kept for closePanel to bring back. The session of a former panel was saved
    // above, so it can be disposed of.
    if (!currentPanel_) {
      parkedSheet_ = former;
      parkedSheetUnsaved_ = freeSheetUnsaved;
    } else {
      former.dispose();
    }
    currentPanel_ = panel.id;
    currentPage_ = page.id;
    title(project, page, panel);
    setScreen(Screen::studio);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  busy_ = false;
  if (failure) {
    reportError(QStringLiteral("project.openPanel"), failure);
    editor_->showStatus(text(QStringLiteral("open_failed"), {{QStringLiteral("erreur"), errorTextOf(failure)}}));
  }
}

// The editor's picture of this panel predates the save, so it is dropped once storing has
// succeeded. The cloud is told last, when there is something new to send.
QCoro::Task<> DocumentController::commitPanel(ProjectHandle project, quint64 panelId) {
  auto storing = engineStorePanelSession(project, panelId, editor_->session());
  co_await std::move(storing);
  editor_->dropPanelImage(panelId);
  auto telling = notifyProjectSaved();
  co_await std::move(telling);
}

// True also when there is nothing to save. An unsaved free sheet falls under that case, because no
// panel is open, so it does not hold up the callers.
QCoro::Task<bool> DocumentController::savePanel(QString tag) {
  if (!editor_ || !currentPanel_ || !editor_->hasUnsavedChanges()) co_return true;
  auto saving = savePanelNow(tag);
  co_return co_await std::move(saving);
}

// Saves the canvas without asking whether it changed. With no commitPanel hook the canvas holds a
// free sheet, which goes through the new drawing dialog instead. Failures are reported and shown
// here, so callers need only look at the answer.
QCoro::Task<bool> DocumentController::savePanelNow(QString tag) {
  DocumentEditor* editor = editor_;
  if (!editor) co_return false;
  if (!editor->hooks().commitPanel) {
    auto keeping = keepSheetAsDrawing();
    co_return co_await std::move(keeping);
  }
  try {
    // Taken before the suspension, so that work done while the panel is being stored stays
    // unsaved: if storing starts at position 12 and ends with the history at 15, 12 is the
    // position marked as saved.
    const std::int64_t position = editor->historyPosition();
    auto committing = editor->hooks().commitPanel();
    co_await std::move(committing);
    editor->setSavedPosition(position);
    const bool drawing = editor->place() && editor->place()->drawing;
    editor->showStatus(text(drawing ? QStringLiteral("sheet_saved") : QStringLiteral("panel_saved")));
    co_return true;
  } catch (...) {
    const auto failure = std::current_exception();
    reportError(tag, failure);
    editor->showStatus(text(QStringLiteral("save_failed"), {{QStringLiteral("erreur"), errorTextOf(failure)}}));
    co_return false;
  }
}

// Callers go on only when the answer is true. The project itself is written only while the page
// editor is shown; on other screens the panel's result is the whole answer.
QCoro::Task<bool> DocumentController::saveAll() {
  auto saving = savePanel();
  if (!co_await std::move(saving)) co_return false;
  if (screen_ != Screen::page) co_return true;
  auto savingPage = savePage();
  co_return co_await std::move(savingPage);
}

QCoro::Task<bool> DocumentController::savePage(QString tag) {
  if (!project_) co_return true;
  QPointer<DocumentController> self(this);
  const ProjectHandle project = *project_;
  try {
    auto saving = engineSaveProject(project);
    co_await std::move(saving);
    engineMarkSaved(project);
    // Another project may have become current during the save, and its flag must not be lowered by
    // this one.
    if (self && project_ == project) pageEdited_ = false;
    auto telling = notifyProjectSaved();
    co_await std::move(telling);
    co_return true;
  } catch (...) {
    const auto failure = std::current_exception();
    reportError(tag, failure);
    if (editor_) editor_->showStatus(text(QStringLiteral("save_failed"), {{QStringLiteral("erreur"), errorTextOf(failure)}}));
    co_return false;
  }
}

QCoro::Task<> DocumentController::showSaveFailure(std::exception_ptr failure) {
  auto showing = showMessage(text(QStringLiteral("save_failed_title")), errorTextOf(failure));
  co_await std::move(showing);
}

// Writes the open panel, then the whole project. A panel failure ends the method at once, as
// savePanelNow has already shown it. A failure of the project write is shown as a status line and
// then in a dialog, outside the handler because it has to be awaited.
QCoro::Task<> DocumentController::save() {
  if (!project_) co_return;
  QPointer<DocumentController> self(this);
  // A save the user asked for takes the open panel along, so nothing is left to ask about.
  auto savingPanel = savePanel(QStringLiteral("project.save"));
  if (!co_await std::move(savingPanel) || !self || !project_) co_return;
  const ProjectHandle project = *project_;
  std::exception_ptr failure;
  try {
    auto saving = engineSaveProject(project);
    co_await std::move(saving);
    engineMarkSaved(project);
    if (self && project_ == project) pageEdited_ = false;
    auto telling = notifyProjectSaved();
    co_await std::move(telling);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // A save the user asked for says that it happened, on whatever screen it was asked.
    if (self && editor_) editor_->showStatus(text(QStringLiteral("saved"), {{QStringLiteral("chemin"), projectPath(project)}}));
    if (self) Q_EMIT projectSaved();
    co_return;
  }
  reportError(QStringLiteral("project.save"), failure);
  if (!self) co_return;
  if (editor_) editor_->showStatus(text(QStringLiteral("save_failed"), {{QStringLiteral("erreur"), errorTextOf(failure)}}));
  auto showing = showSaveFailure(failure);
  co_await std::move(showing);
}

QCoro::Task<> DocumentController::saveAs() {
  if (!project_ || !texts_) co_return;
  QPointer<DocumentController> self(this);
  const ProjectHandle project = *project_;
  // Read before the save, because the cloud is later told to watch the new path in place of the
  // former one.
  const ProjectInfo before = engineProjectInfo(project);
  auto picking = pickProjectSavePath(projectFileGroup(), sanitiseFileName(before.title), std::nullopt, *texts_, dialogs_);
  const std::optional<QString> path = co_await std::move(picking);
  if (!path || !self) co_return;
  // The panel is saved only after a path was chosen, so cancelling the dialog writes nothing. It
  // goes into the project first, so the file written under the new path contains it.
  auto savingPanel = savePanel();
  if (!co_await std::move(savingPanel) || !self) co_return;
  std::exception_ptr failure;
  try {
    auto saving = engineSaveProjectAs(project, *path);
    co_await std::move(saving);
    if (self && project_ == project) pageEdited_ = false;
    // The uid is what notifyProjectSaved gives the cloud to identify a project. It is cleared so
    // that the file under the new path does not pass for the original.
    if (!engineProjectInfo(project).uid.isEmpty()) {
      auto clearing = engineSetProjectUid(project, QString());
      co_await std::move(clearing);
    }
    if (cloud_) cloud_->replaceWatchedPath(before.path, *path);
    auto listing = updateRecentProjects(recentFile(), recentEntryFor(engineProjectInfo(project)));
    co_await std::move(listing);
    if (self) {
      auto refreshing = refreshRecent();
      co_await std::move(refreshing);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  reportError(QStringLiteral("project.saveAs"), failure);
  if (!self) co_return;
  auto showing = showSaveFailure(failure);
  co_await std::move(showing);
}

// Turns the free sheet on the canvas into a new drawing project and makes that project current,
// without reloading the drawing. False when a panel is open, when the user cancels the dialog or
// when a step fails.
QCoro::Task<bool> DocumentController::keepSheetAsDrawing() {
  if (!dialogs_ || !editor_ || currentPanel_) co_return false;
  QPointer<DocumentController> self(this);
  auto asking = dialogs_->newDrawing(editor_->session());
  std::optional<ProjectHandle> created = co_await std::move(asking);
  if (!created) co_return false;
  if (!self) {
    created->dispose();
    co_return false;
  }
  try {
    const ProjectHandle project = *created;
    const ProjectInfo info = engineProjectInfo(project);
    auto listing = updateRecentProjects(recentFile(), recentEntryFor(info));
    co_await std::move(listing);
    if (!self) co_return false;
    logProject(QStringLiteral("sheet kept as"), project);
    if (cloud_) {
      if (project_) cloud_->projectFileClosed(engineProjectInfo(*project_).path);
      cloud_->projectFileOpened(info.path);
    }
    if (project_ && !(*project_ == project)) project_->dispose();
    // The sheet on the canvas becomes the new project's panel, so a fresh sheet with default
    // layers is parked in its place for closePanel to bring back.
    const DrawingSession fresh =
        newFreeSheet(texts_ ? texts_->textOr(QStringLiteral("layer_colors"), QStringLiteral("Couleurs")) : QStringLiteral("Couleurs"));
    defaultLayerNames(fresh, texts_.value_or(UiText()));
    parkedSheet_ = fresh;
    parkedSheetUnsaved_ = false;
    project_ = project;
    // No session is swapped: setting the two ids is what makes the canvas count as the first panel
    // of the first page.
    if (!info.pages.isEmpty() && !info.pages.first().panels.isEmpty()) {
      currentPage_ = info.pages.first().id;
      currentPanel_ = info.pages.first().panels.first().id;
    }
    ++generation_;
    // The drawing on the canvas now belongs to the new project.
    editor_->setSavedPosition(editor_->historyPosition());
    // This also installs the commitPanel hook, so the next save goes into the project instead of
    // asking for a new drawing again.
    if (currentPanel_) title(project, info.pages.first(), info.pages.first().panels.first());
    editor_->showStatus(text(QStringLiteral("nd_saved"), {{QStringLiteral("chemin"), info.path}}));
  } catch (...) {
    const auto failure = std::current_exception();
    reportError(QStringLiteral("project.keepSheet"), failure);
    if (self && editor_)
      editor_->showStatus(text(QStringLiteral("save_failed"), {{QStringLiteral("erreur"), errorTextOf(failure)}}));
    co_return false;
  }
  auto refreshing = refreshRecent();
  co_await std::move(refreshing);
  if (self) Q_EMIT changed();
  co_return true;
}

QCoro::Task<> DocumentController::newProjectAction() {
  auto creating = createAndOpen(false);
  co_await std::move(creating);
}

QCoro::Task<> DocumentController::newDrawingAction() {
  auto creating = createAndOpen(true);
  co_await std::move(creating);
}

QCoro::Task<> DocumentController::createAndOpen(bool drawing) {
  if (!dialogs_) co_return;
  QPointer<DocumentController> self(this);
  auto saving = saveAll();
  if (!co_await std::move(saving) || !self || !dialogs_) co_return;
  // With nullopt no existing sheet is handed to the dialog, whereas keepSheetAsDrawing passes the
  // session on the canvas.
  auto asking = drawing ? dialogs_->newDrawing(std::nullopt) : dialogs_->newProject();
  std::optional<ProjectHandle> created = co_await std::move(asking);
  if (!created) co_return;
  // The dialog has already made the project and no one else holds it yet, so it is released here.
  if (!self) {
    created->dispose();
    co_return;
  }
  try {
    auto listing = updateRecentProjects(recentFile(), recentEntryFor(engineProjectInfo(*created)));
    co_await std::move(listing);
    if (!self) co_return;
    auto making = setProject(*created);
    co_await std::move(making);
  } catch (...) {
    reportError(QStringLiteral("project.create"), std::current_exception());
  }
}

// Ties the editor to one panel: besides the caption it sets the back label, the page list, the
// hooks and the place, then starts loading pictures. For the second panel of album page 3 the
// caption is the project's title followed by the text for page 3, panel 2.
void DocumentController::title(const ProjectHandle& project, const PageInfo& page, const PanelInfo& panel) {
  if (!editor_) return;
  const ProjectInfo info = engineProjectInfo(project);
  const QString base = info.title.isEmpty() ? text(QStringLiteral("untitled")) : info.title;
  const bool drawing = info.kind == kDrawing;
  QString label;
  QString caption = base;
  if (drawing) {
    qsizetype position = 0;
    for (qsizetype i = 0; i < info.pages.size(); ++i)
      if (info.pages[i].id == page.id) position = i;
    label = text(QStringLiteral("sheet_n"), {{QStringLiteral("n"), position + 1}});
    // A drawing of one sheet shows its title alone; the second sheet of four adds the text for
    // sheet 2.
    if (info.pages.size() > 1) caption += QStringLiteral(" · ") + label;
    editor_->setBackLabel(text(QStringLiteral("back_to_sheets")));
  } else {
    label = page.cover ? text(QStringLiteral("album_cover"))
                       : text(QStringLiteral("album_page"), {{QStringLiteral("n"), page.number.value_or(0)}});
    qsizetype position = 0;
    for (qsizetype i = 0; i < page.panels.size(); ++i)
      if (page.panels[i].id == panel.id) position = i;
    caption += QStringLiteral(" · ") +
               text(QStringLiteral("panel_title"), {{QStringLiteral("planche"), label}, {QStringLiteral("n"), position + 1}});
    editor_->setBackLabel(text(QStringLiteral("back_to_album")));
  }
  editor_->setTitle(caption);
  editor_->setPages(info.pages);

  // The editor may call a navigation hook after the controller is gone, so those hooks go through
  // the QPointer. The project and the ids are captured by value, so a hook keeps naming the panel
  // it was made for.
  QPointer<DocumentController> self(this);
  EditorHooks hooks;
  const quint64 panelId = panel.id;
  hooks.commitPanel = [this, project, panelId]() { return commitPanel(project, panelId); };
  hooks.openPage = [self](const PageInfo& target) {
    if (self && !target.panels.isEmpty()) startDetached(self->openPanel(target, target.panels.first()));
  };
  hooks.movePage = [self](const PageInfo& target, int newIndex) {
    if (self) startDetached(self->movePageTo(target, newIndex));
  };
  hooks.panelPicture = [project](quint64 id) { return engineProjectThumbnail(project, id); };
  hooks.project = project;
  hooks.backToAlbum = [self]() {
    if (self) startDetached(self->backToAlbum());
  };
  hooks.openNotes = [self]() { if (self) self->openNotes(); };
  hooks.openCast = [self]() { if (self) self->openCast(); };
  hooks.openStory = [self]() { if (self) self->openStory(); };
  if (!drawing) {
    // The page's lines in script order, stage directions aside, for the whole page or this panel.
    const quint64 pageId = page.id;
    // The script is read at each call, so later edits to it show. For panel 7, a line of this page
    // with panel 0 or 7 is kept and one with panel 8 is not.
    hooks.storyLines = [project, pageId, panelId]() {
      QList<StoryLine> lines;
      for (const StoryLine& l : engineStoryLineList(project))
        if (l.page == pageId && l.kind != QLatin1String("direction") && (l.panel == 0 || l.panel == panelId))
          lines << l;
      return lines;
    };
  }
  // Styles live in the project while one of its panels is open; the hooks go with the panel.
  hooks.keptStylesProvider = [project]() { return engineStyleList(project); };
  // This lambda is not a coroutine itself: it returns the task of a member function, whose
  // arguments are copied into that coroutine's frame. The running task therefore does not depend
  // on the lambda's captures, which go when the hooks are replaced.
  hooks.onKeepStyle = [self, project](TextStyleEntry style) -> QCoro::Task<> {
    if (!self) return doneTask();
    return self->keepStyle(project, std::move(style));
  };
  hooks.onForgetStyle = [self, project](quint64 id) -> QCoro::Task<> {
    if (!self) return doneTask();
    return self->forgetStyle(project, id);
  };
  editor_->setHooks(std::move(hooks));

  EditPlace place;
  // A new serial for each placing lets loadThumbnails notice that another panel has taken over,
  // even when the same panel was opened again.
  place.serial = ++placeSerial_;
  place.drawing = drawing;
  place.format = info.format;
  place.page = page;
  place.panelId = panel.id;
  place.label = label;
  editor_->setPlace(std::move(place));
  // Must follow setPlace, since loadThumbnails starts by checking that the editor's place carries
  // this serial.
  startDetached(loadThumbnails(project, placeSerial_));
}

// Loads one picture at a time: first that of the panel before this one, as backdrop, then those of
// the panels on the same page. After each wait the place's serial is compared again, and a picture
// that arrives too late is dropped.
QCoro::Task<> DocumentController::loadThumbnails(ProjectHandle project, quint64 placeSerial) {
  QPointer<DocumentController> self(this);
  auto stillShown = [&]() { return self && editor_ && editor_->place() && editor_->place()->serial == placeSerial; };
  // Answers nothing instead of throwing, so one picture that fails does not stop the others. This
  // lambda is a coroutine, and its captured project stays valid because the lambda is a local of
  // the enclosing coroutine and each task is awaited there.
  auto load = [project](quint64 panelId) -> QCoro::Task<std::optional<QImage>> {
    try {
      auto rendering = engineProjectThumbnail(project, panelId);
      const std::optional<QByteArray> bytes = co_await std::move(rendering);
      if (!bytes) co_return std::nullopt;
      auto decoding = decodeUiImage(std::move(*bytes));
      QImage image = co_await std::move(decoding);
      co_return image;
    } catch (...) {
      reportError(QStringLiteral("project.thumbnail"), std::current_exception());
      co_return std::nullopt;
    }
  };
  if (!stillShown()) co_return;
  const EditPlace& place = *editor_->place();
  // Copied out now, because the editor's place may be replaced during the waits below and the
  // reference would no longer hold.
  const bool drawing = place.drawing;
  const quint64 panelId = place.panelId;
  const QList<PanelInfo> pagePanels = place.page.panels;
  // Panel ids of the whole project in page order, so the first panel of a page gets the last panel
  // of the page before as its backdrop.
  QList<quint64> order;
  try {
    for (const PageInfo& page : engineProjectInfo(project).pages)
      for (const PanelInfo& panel : page.panels) order.append(panel.id);
  } catch (...) {
    reportError(QStringLiteral("project.thumbnail"), std::current_exception());
    co_return;
  }
  const qsizetype position = order.indexOf(panelId);
  // Position 0 has no panel before it and an id not found gives -1; both go without a backdrop.
  if (position > 0) {
    auto loading = load(order[position - 1]);
    std::optional<QImage> image = co_await std::move(loading);
    if (!stillShown()) co_return;
    if (image) {
      editor_->place()->backdrop = std::move(*image);
      editor_->raiseRepaint();
    }
  }
  if (drawing) co_return;
  for (const PanelInfo& panel : pagePanels) {
    auto loading = load(panel.id);
    std::optional<QImage> image = co_await std::move(loading);
    if (!stillShown()) co_return;
    if (image) {
      editor_->place()->imageCache.insert(panel.id, std::move(*image));
      editor_->raiseRepaint();
    }
  }
}

// Writes the sheet into the "Quvrel" folder under the documents folder without asking for a name.
// The editor and the texts are held by reference, so the caller must keep both alive until the
// task ends.
QCoro::Task<bool> exportSheetPng(DocumentEditor& editor, const UiText& texts) {
  try {
    auto rendering = engineExportSheetPng(editor.session());
    const QByteArray bytes = co_await std::move(rendering);
    const QString folder = joinPath(documentsDir(), QStringLiteral("Quvrel"));
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create the folder ") + folder);
    const auto now = appClock().now();
    // The last six digits of the clock's count join the local time in making the name: a count of
    // 1234567890 passes 567890. This helps exports made close together get different names.
    const QString path = joinPath(folder, sheetPngFileName(appClock().nowLocal(), int(now.count() % 1000000)));
    QFile file(path);
    // A short write counts as a failure, and flush is checked too, because buffered bytes may fail
    // only when they are handed to the system.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
      throw FileSystemError(QStringLiteral("cannot write ") + path);
    file.close();
    editor.showStatus(texts.text(QStringLiteral("saved"), {{QStringLiteral("chemin"), path}}));
    co_return true;
  } catch (...) {
    const auto failure = std::current_exception();
    reportError(QStringLiteral("export.sheetPng"), failure);
    editor.showStatus(texts.text(QStringLiteral("save_failed"), {{QStringLiteral("erreur"), errorTextOf(failure)}}));
    co_return false;
  }
}

// Answers the path to write, or nothing when the user cancels, declines to overwrite, or cannot be
// asked because there are no dialogs. The texts are held by reference and must stay alive until
// the answer comes.
QCoro::Task<std::optional<QString>> pickProjectSavePath(FileTypeGroup group, QString suggestedName,
                                                        std::optional<QString> initialFolder, const UiText& texts,
                                                        DocumentDialogs* dialogs) {
  const QString extension = group.extensions.isEmpty() ? projectExtension() : group.extensions.first();
  auto picking = fileSelector().saveFile({group}, suggestedName, initialFolder);
  const std::optional<QString> chosen = co_await std::move(picking);
  if (!chosen) co_return std::nullopt;
  const QString path = withProjectExtension(*chosen, extension);
  // If "fox" became "fox.qvx" and that file exists, the user has not yet agreed to replace it. A
  // name the extension step left unchanged needs no second question.
  if (path != *chosen && QFileInfo::exists(path)) {
    // The dialog asked about the name it was given, not about this one.
    if (!dialogs) co_return std::nullopt;
    auto asking = dialogs->confirm(texts.text(QStringLiteral("overwrite_title")),
                                   texts.text(QStringLiteral("overwrite_message"), {{QStringLiteral("nom"), fileNameOfPath(path)}}),
                                   texts.text(QStringLiteral("overwrite_confirm")),
                                   texts.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")));
    if (!co_await std::move(asking)) co_return std::nullopt;
  }
  co_return path;
}

}  // namespace quvrel
