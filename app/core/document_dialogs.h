#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "bridge/opaque_handle.h"

namespace quvrel {

// The dialogs the document controller shows in the window's overlay; the screens that own them
// (message and question dialogs, the new-drawing and new-project dialogs) implement this.
class DocumentDialogs {
 public:
  virtual ~DocumentDialogs() = default;
  virtual QCoro::Task<> showMessage(QString title, QString message, QString closeLabel) = 0;
  // True when the user confirms.
  virtual QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel, QString cancelLabel) = 0;
  // The same question about something that cannot be undone (its confirm button warns).
  virtual QCoro::Task<bool> confirmDestructive(QString title, QString message, QString confirmLabel, QString cancelLabel) {
    return confirm(std::move(title), std::move(message), std::move(confirmLabel), std::move(cancelLabel));
  }
  // The created project, or none when cancelled; given a sheet, the project is made from it.
  virtual QCoro::Task<std::optional<ProjectHandle>> newDrawing(std::optional<DrawingSession> sheet) = 0;
  virtual QCoro::Task<std::optional<ProjectHandle>> newProject() = 0;
};

// What the document side tells the cloud sync service; absent until the cloud is set up.
class DocumentCloud {
 public:
  virtual ~DocumentCloud() = default;
  virtual QCoro::Task<> projectSaved(QString identifier, QString kind, QString path, QString title) = 0;
  virtual void projectFileClosed(const QString& path) = 0;  // fetches a newer copy that waited
  virtual void projectFileOpened(const QString& path) = 0;
  virtual void replaceWatchedPath(const QString& former, const QString& now) = 0;
};

}  // namespace quvrel
