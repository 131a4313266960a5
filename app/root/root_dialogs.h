#pragma once

#include <QCoroTask>

#include <optional>

#include "bridge/opaque_handle.h"
#include "core/document_dialogs.h"

class QWidget;

namespace quvrel {

class AppRoot;

// The window's dialogs for the document controller, shown over the root's overlay: messages,
// questions, the new-drawing dialog (also for a free sheet kept as a project) and the new-project
// wizard.
class RootDialogs : public DocumentDialogs {
 public:
  explicit RootDialogs(AppRoot& root);
  QCoro::Task<> showMessage(QString title, QString message, QString closeLabel) override;
  QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel, QString cancelLabel) override;
  QCoro::Task<bool> confirmDestructive(QString title, QString message, QString confirmLabel, QString cancelLabel) override;
  QCoro::Task<std::optional<ProjectHandle>> newDrawing(std::optional<DrawingSession> sheet) override;
  QCoro::Task<std::optional<ProjectHandle>> newProject() override;

 private:
  QWidget* context() const;
  AppRoot* root_;
};

}  // namespace quvrel
