#pragma once

#include <QCoroTask>

#include <optional>

#include "bridge/opaque_handle.h"
#include "core/document_dialogs.h"

class QWidget;

namespace quvrel {

class AppRoot;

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

}  // namespace quvrel
