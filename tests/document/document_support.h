#pragma once

#include <QString>

#include <optional>

#include "core/document_dialogs.h"
#include "core/document_editor.h"
#include "core/file_selector.h"

namespace quvrel::test {

// An editor that keeps what the document controller sets and counts the history by hand.
class FakeEditor final : public DocumentEditor {
 public:
  DrawingSession current;
  // Nothing here advances the position; a test moves it by hand. With position 3 and savedPosition
  // 2 the editor reports unsaved changes, and so it does after going back to 1.
  std::int64_t position = 0;
  std::int64_t savedPosition = 0;
  std::optional<QString> shownTitle;
  QString backLabel;
  QList<PageInfo> pages;
  EditorHooks installed;
  std::optional<EditPlace> shownPlace;
  QStringList statuses;
  int repaints = 0;

  DrawingSession session() const override { return current; }
  DrawingSession attachSession(DrawingSession session) override {
    DrawingSession previous = current;
    current = std::move(session);
    // A newly attached session counts as saved, whatever the position is. The session it replaces
    // goes back to the caller.
    savedPosition = position;
    return previous;
  }
  std::int64_t historyPosition() const override { return position; }
  void setSavedPosition(std::int64_t value) override { savedPosition = value; }
  bool hasUnsavedChanges() const override { return position != savedPosition; }
  std::optional<QString> title() const override { return shownTitle; }
  void setTitle(std::optional<QString> value) override { shownTitle = std::move(value); }
  void setBackLabel(QString label) override { backLabel = std::move(label); }
  void setPages(QList<PageInfo> value) override { pages = std::move(value); }
  void setHooks(EditorHooks hooks) override { installed = std::move(hooks); }
  const EditorHooks& hooks() const override { return installed; }
  void setPlace(std::optional<EditPlace> place) override { shownPlace = std::move(place); }
  // The pointer leads into shownPlace itself, so edits through it are kept, and it must not be
  // used after the place has been cleared.
  EditPlace* place() override { return shownPlace ? &*shownPlace : nullptr; }
  void dropPanelImage(quint64 panelId) override {
    if (shownPlace) shownPlace->imageCache.remove(panelId);
  }
  void raiseRepaint() override { ++repaints; }
  void showStatus(const QString& text) override { statuses << text; }
};

// A save dialog that answers from a script and remembers what it was asked.
class ScriptedFileSelector final : public FileSelector {
 public:
  ScriptedFileSelector();
  ~ScriptedFileSelector() override;
  // Left empty, it plays a user who cancels the dialog.
  std::optional<QString> answer;
  // Set by saveFile alone; openFile leaves the earlier name in place.
  QString askedName;
  QList<FileTypeGroup> askedGroups;
  int asked = 0;
  QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup> groups) override;
  QCoro::Task<std::optional<QString>> saveFile(QList<FileTypeGroup> groups, QString suggestedName,
                                               std::optional<QString> initialFolder) override;
};

// Dialogs that answer the question as told and record what was shown.
class ScriptedDialogs final : public DocumentDialogs {
 public:
  // The default refuses, so a test that expects a confirmed action must set it to true first.
  bool confirmAnswer = false;
  QStringList messages;   // "title|message"
  QStringList questions;  // "title|message"
  QCoro::Task<> showMessage(QString title, QString message, QString closeLabel) override;
  QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel, QString cancelLabel) override;
  QCoro::Task<std::optional<ProjectHandle>> newDrawing(std::optional<DrawingSession> sheet) override;
  QCoro::Task<std::optional<ProjectHandle>> newProject() override;
};

// Writes a file with the given bytes, creating its folder.
void writeFile(const QString& path, const QByteArray& bytes = "x");

}  // namespace quvrel::test
