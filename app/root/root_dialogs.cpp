/*
 * Answers the document controller's questions with dialogs over the root's window. Each method
 * fetches the context anew, starts the matching dialog and suspends until it is finished, then
 * passes its result on. The two creation dialogs also get this object, so that they can use the
 * same messages and questions.
 */
#include "root/root_dialogs.h"

#include <QFileInfo>
#include <QPointer>

#include "base/errors.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "core/project_creation.h"
#include "core/project_files.h"
#include "home/new_drawing_dialog.h"
#include "home/new_project_dialog.h"
#include "bridge/engine_calls.h"
#include "kit/dialog_frame.h"

namespace quvrel {

// The root is kept as a plain pointer and must outlive this object.
RootDialogs::RootDialogs(AppRoot& root) : root_(&root) {}

QWidget* RootDialogs::context() const { return root_->dialogContext(); }

QCoro::Task<> RootDialogs::showMessage(QString title, QString message, QString closeLabel) {
  auto showing = showMessageDialog(context(), closeLabel, message, title);
  co_await std::move(showing);
}

QCoro::Task<bool> RootDialogs::confirm(QString title, QString message, QString confirmLabel, QString cancelLabel) {
  // The labels come before the title here, unlike in this method's parameters. All four are
  // QString, so a swap would compile unnoticed.
  auto asking = showConfirmDialog(context(), cancelLabel, confirmLabel, title, message);
  co_return co_await std::move(asking);
}

QCoro::Task<bool> RootDialogs::confirmDestructive(QString title, QString message, QString confirmLabel, QString cancelLabel) {
  // The trailing true is the one difference from confirm.
  auto asking = showConfirmDialog(context(), cancelLabel, confirmLabel, title, message, true);
  co_return co_await std::move(asking);
}

QCoro::Task<std::optional<ProjectHandle>> RootDialogs::newDrawing(std::optional<DrawingSession> sheet) {
  NewDrawingDialog::Options options;
  options.texts = root_->document().texts().value_or(UiText());
  options.folder = projectsFolder();
  options.dialogs = this;
  // Given a free sheet, the dialog receives both the session and its canvas size; otherwise both
  // options keep their defaults.
  if (sheet) {
    options.sheetSize = QSize(int(engineCanvasWidth(*sheet)), int(engineCanvasHeight(*sheet)));
    options.sheet = sheet;
  }
  auto showing = showNewDrawingDialog(context(), std::move(options));
  co_return co_await std::move(showing);
}

QCoro::Task<std::optional<ProjectHandle>> RootDialogs::newProject() {
  NewProjectDialog::Options options;
  options.texts = root_->document().texts().value_or(UiText());
  options.folder = projectsFolder();
  options.dialogs = this;
  auto showing = showNewProjectDialog(context(), std::move(options));
  co_return co_await std::move(showing);
}

}  // namespace quvrel
