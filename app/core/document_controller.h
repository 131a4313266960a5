#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "core/document_dialogs.h"
#include "core/document_editor.h"
#include "core/file_selector.h"
#include "core/recent_projects.h"
#include "core/screens.h"
#include "core/ui_text.h"

namespace quvrel {

// One line of the quit question: the work that would be lost.
struct UnsavedItem {
  QString icon;
  QString label;
  bool operator==(const UnsavedItem&) const = default;
};

// The open document of the window: the open project and its handle, the screen shown, the panel
// (or the free sheet) the editor works on, and every operation that reads or writes the project
// file. It owns the project handle and the parked free sheet.
class DocumentController : public QObject {
  Q_OBJECT
 public:
  explicit DocumentController(QObject* parent = nullptr);
  ~DocumentController() override;

  // The editor is not owned; it must outlive the controller or be unset first.
  void setEditor(DocumentEditor* editor) { editor_ = editor; }
  DocumentEditor* editor() const { return editor_; }
  void setTexts(UiText texts);
  const std::optional<UiText>& texts() const { return texts_; }
  // The window's dialogs; none while the overlay is not built.
  void setDialogs(DocumentDialogs* dialogs) { dialogs_ = dialogs; }
  DocumentDialogs* dialogs() const { return dialogs_; }
  void setCloud(DocumentCloud* cloud) { cloud_ = cloud; }
  // The recent list's file; the user's one unless set.
  void setRecentFile(QString file) { recentFile_ = std::move(file); }
  QString recentFile() const;

  Screen screen() const { return screen_; }
  const std::optional<ProjectHandle>& project() const { return project_; }
  std::optional<quint64> currentPanel() const { return currentPanel_; }
  std::optional<quint64> currentPage() const { return currentPage_; }
  std::optional<quint64> pageInEditor() const { return pageInEditor_; }
  // Raised by every opening of the page editor: a new editor is built for it.
  int pageEditorKey() const { return pageEditorKey_; }
  // Whether the pages were edited since the project was last written: each page edit that
  // succeeded (undo and redo too) raises it, a successful save clears it.
  bool pageEdited() const { return pageEdited_; }
  void notePageEdited();
  const std::optional<DrawingSession>& parkedSheet() const { return parkedSheet_; }
  bool parkedSheetUnsaved() const { return parkedSheet_ && parkedSheetUnsaved_; }
  // Before quitting with the free sheet parked behind a panel: saves the panel (and the project's
  // page edits), brings the free sheet back and keeps it as a drawing. False when any step fails
  // or the user gives up; nothing is closed unsaved.
  QCoro::Task<bool> keepParkedSheet();
  int generation() const { return generation_; }
  bool busy() const { return busy_; }
  const QList<RecentProject>& recentProjects() const { return recent_; }

  bool isDrawing() const;
  // Makes a newly opened or created project current. Saves the open panel first when the project
  // changes; false (the new handle disposed, the former project kept) when that save fails.
  QCoro::Task<bool> setProject(ProjectHandle project);
  // Gives the editor back the free sheet.
  void closePanel();
  QCoro::Task<> notifyProjectSaved();
  // The kept lettering styles of a project: keeping one stores it and saves the project, then says
  // so ("styles_kept"); its failure is reported under "project.addStyle" and shown as the status.
  // Forgetting one removes it and saves; its failure reaches the caller.
  QCoro::Task<> keepStyle(ProjectHandle project, TextStyleEntry style);
  QCoro::Task<> forgetStyle(ProjectHandle project, quint64 styleId);
  QString placeLabel(const PageInfo& page) const;
  std::optional<PageInfo> pageById(std::optional<quint64> id) const;
  QList<UnsavedItem> unsavedItems() const;

  // Screen switches.
  void showStudio();
  QCoro::Task<> backToAlbum();
  void openStory() { enterSideScreen(Screen::story); }
  void openCast() { enterSideScreen(Screen::cast); }
  void openNotes() { enterSideScreen(Screen::notes); }
  void leaveSideScreen();
  void openPageEditor(const PageInfo& page);
  // Saves, journals "closed", gives the editor the free sheet back, releases the project.
  QCoro::Task<> closeProject();

  static void defaultLayerNames(const DrawingSession& sheet, const UiText& texts);
  static DrawingSession newFreeSheet(const QString& coloursLayerName);

  QCoro::Task<> open(std::optional<QString> path = std::nullopt);
  // The home screen's way of opening a file (a recent card, the open card, the demo): nothing
  // while another such opening runs; else opens the project, puts it first in the recent list and
  // makes it current. `prepare` runs first inside the same guard (the demo's installation; a
  // failure there is journalled under "demo.open"). Answers the text to show under the cards when
  // it failed (journalled under "project.open"), none when it opened or did nothing.
  QCoro::Task<std::optional<QString>> openProjectFile(QString path, std::function<QCoro::Task<>()> prepare = {});
  // While openProjectFile runs; the home screen's cards wait meanwhile.
  bool opening() const { return opening_; }
  // Saves what is open, then shows the home screen (the project stays open behind it).
  QCoro::Task<> goHome();
  void showHome() { setScreen(Screen::home); }
  // Saves and closes the open panel, then shows the free sheet in the studio, whose way back
  // leads home.
  QCoro::Task<> openFreeSheet();
  QCoro::Task<> openPanel(PageInfo page, PanelInfo panel);
  QCoro::Task<bool> savePanel(QString tag = QStringLiteral("project.savePanel"));
  // The save the user asks for in the workspace (its button, Ctrl+S): the open panel, clean or not,
  // or for the free sheet the new-drawing road that keeps it as a drawing. Shows its own outcome.
  QCoro::Task<bool> savePanelNow(QString tag = QStringLiteral("project.savePanel"));
  QCoro::Task<bool> saveAll();
  QCoro::Task<bool> savePage(QString tag = QStringLiteral("project.savePage"));
  QCoro::Task<> save();
  QCoro::Task<> saveAs();
  QCoro::Task<bool> keepSheetAsDrawing();
  // The page list's changes (page_list.cpp). Each saves what is open first and skips the change
  // when that fails; a failed change is journalled under "project.pages" and said; what shows the
  // pages is refreshed either way. The new, copied or moved page becomes the selected one.
  QList<PageInfo> pages() const;
  QCoro::Task<bool> applyPageChange(std::function<QCoro::Task<>(ProjectHandle)> change);
  void afterPageListChange();
  // After the page (at the end without one); splash unset gives a full-page sheet to a drawing.
  // Answers the new page's id, none when nothing was added.
  QCoro::Task<std::optional<quint64>> addPage(std::optional<PageInfo> after, std::optional<bool> splash);
  QCoro::Task<> duplicatePage(PageInfo page);
  QCoro::Task<> movePageTo(PageInfo page, int newIndex);
  // Asks first; closes the page's panel when it is open (the studio then shows the album).
  QCoro::Task<> deletePage(PageInfo page);
  // The sheet the album shows selected (the last moved, added or copied page); none after a
  // deletion.
  void selectPage(std::optional<quint64> id);
  // Raised by every change of the page list, failed or not.
  int albumRevision() const { return albumRevision_; }
  QCoro::Task<> newProjectAction();
  // Saves what is open, asks for a new drawing and makes it current.
  QCoro::Task<> newDrawingAction();
  QCoro::Task<> refreshRecent();

  // Binds the editor to a panel: title, back label, pages, hooks and place; loads thumbnails.
  void title(const ProjectHandle& project, const PageInfo& page, const PanelInfo& panel);
  QCoro::Task<> loadThumbnails(ProjectHandle project, quint64 placeSerial);
  QCoro::Task<> showMessage(QString title, QString message);
  QCoro::Task<> showSaveFailure(std::exception_ptr failure);
  void logProject(const QString& event, const ProjectHandle& project);

  FileTypeGroup projectFileGroup() const;
  QString text(const QString& key, const Placeholders& values = {}) const;

 Q_SIGNALS:
  void changed();
  // The save the user asked for (save()) wrote the project.
  void projectSaved();

 private:
  // Saves the project after a change of its kept styles; false when the controller went meanwhile.
  QCoro::Task<bool> writeStyleChange(ProjectHandle project);
  void enterSideScreen(Screen target);
  QCoro::Task<> createAndOpen(bool drawing);
  void setScreen(Screen screen);
  // Writes the editor's drawing into the project as the current panel.
  QCoro::Task<> commitPanel(ProjectHandle project, quint64 panelId);

  DocumentEditor* editor_ = nullptr;
  DocumentDialogs* dialogs_ = nullptr;
  DocumentCloud* cloud_ = nullptr;
  std::optional<UiText> texts_;
  QString recentFile_;
  Screen screen_ = Screen::home;
  std::optional<ProjectHandle> project_;
  Screen storyReturn_ = Screen::album;
  Screen castReturn_ = Screen::album;
  Screen notesReturn_ = Screen::album;
  int generation_ = 0;
  std::optional<quint64> pageInEditor_;
  int pageEditorKey_ = 0;
  std::optional<quint64> currentPanel_;
  std::optional<DrawingSession> parkedSheet_;
  // Whether the free sheet held unsaved work when it was parked (it cannot change while parked).
  bool parkedSheetUnsaved_ = false;
  bool pageEdited_ = false;
  int albumRevision_ = 0;
  bool busy_ = false;
  bool opening_ = false;
  std::optional<quint64> currentPage_;
  QList<RecentProject> recent_;
  quint64 placeSerial_ = 0;
};

// Renders the sheet as PNG into the Documents folder's "Quvrel" folder under a dated name.
QCoro::Task<bool> exportSheetPng(DocumentEditor& editor, const UiText& texts);

// The system save dialog for a project: the chosen path with the extension appended when it
// lacked it. When that changes the path to one that exists, the user is asked first; none when
// cancelled or not confirmed.
QCoro::Task<std::optional<QString>> pickProjectSavePath(FileTypeGroup group, QString suggestedName,
                                                        std::optional<QString> initialFolder, const UiText& texts,
                                                        DocumentDialogs* dialogs);

}  // namespace quvrel
