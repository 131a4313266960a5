#include "root/root_dialogs.h"

#include <QFileInfo>
#include <QPointer>

#include "base/errors.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "core/project_creation.h"
#include "core/project_files.h"
#include "kit/dialog_frame.h"

namespace quvrel {

RootDialogs::RootDialogs(AppRoot& root) : root_(&root) {}

QWidget* RootDialogs::context() const { return root_->dialogContext(); }

QCoro::Task<> RootDialogs::showMessage(QString title, QString message, QString closeLabel) {
  auto showing = showMessageDialog(context(), closeLabel, message, title);
  co_await std::move(showing);
}

QCoro::Task<bool> RootDialogs::confirm(QString title, QString message, QString confirmLabel, QString cancelLabel) {
  auto asking = showConfirmDialog(context(), cancelLabel, confirmLabel, title, message);
  co_return co_await std::move(asking);
}

QCoro::Task<std::optional<ProjectHandle>> RootDialogs::newDrawing(std::optional<DrawingSession> sheet) {
  QPointer<AppRoot> root(root_);
  const UiText texts = root_->document().texts().value_or(UiText());
  auto browsing = browseProjectLocation(texts.text(QStringLiteral("untitled")), projectsFolder(), texts, this);
  const std::optional<QString> path = co_await std::move(browsing);
  if (!path || !root) co_return std::nullopt;
  NewDrawingRequest request;
  request.title = QFileInfo(*path).completeBaseName();
  request.chosenPath = *path;
  request.keepSheet = sheet;
  std::exception_ptr failure;
  try {
    auto creating = createNewDrawing(request);
    ProjectHandle created = co_await std::move(creating);
    co_return created;
  } catch (...) {
    failure = std::current_exception();
  }
  reportError(creationTag(request), failure);
  if (!root) co_return std::nullopt;
  auto showing = showMessage(texts.text(QStringLiteral("save_failed_title")), mapOpenError(texts, errorText(failure), true),
                             texts.text(QStringLiteral("close")));
  co_await std::move(showing);
  co_return std::nullopt;
}

QCoro::Task<std::optional<ProjectHandle>> RootDialogs::newProject() { co_return std::nullopt; }

}  // namespace quvrel
