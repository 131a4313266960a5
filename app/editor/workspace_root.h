#pragma once

#include <QCoroTask>

#include <optional>

#include "bridge/opaque_handle.h"
#include "core/document_dialogs.h"

class QWidget;

namespace quvrel {

class AppRoot;
class DocumentController;
class EditorController;
class UiText;

// The window's dialogs for the document controller, shown over the root's overlay. Until the
// new-drawing dialog exists, a new drawing (and a free sheet kept as one) is made on the sheet
// size of the start-up under the name and place the system's save dialog gives; albums need the
// new-project dialog and are not offered.
class RootDialogs : public DocumentDialogs {
 public:
  explicit RootDialogs(AppRoot& root);
  QCoro::Task<> showMessage(QString title, QString message, QString closeLabel) override;
  QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel, QString cancelLabel) override;
  QCoro::Task<std::optional<ProjectHandle>> newDrawing(std::optional<DrawingSession> sheet) override;
  QCoro::Task<std::optional<ProjectHandle>> newProject() override;

 private:
  QWidget* context() const;
  AppRoot* root_;
};

// The canvas the workspace draws on, for the editor.
QWidget* makeWorkspaceCanvas(EditorController& editor);

// Builds the application's screens after the start-up: the document frame with its title bar and
// file menu over the drawing workspace of the start-up editor, on the first drawing.
QWidget* buildWorkspaceRoot(AppRoot& root);

// Installs into the start-up what the editor side gives it: the editor controller over the first
// sheet, its autosave, the new-drawing command and the screens built by buildWorkspaceRoot.
void installWorkspaceRoot();

}  // namespace quvrel
