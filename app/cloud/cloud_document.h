#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/ui_text.h"

namespace quvrel {

class CloudSyncService;
class DocumentController;

// What the cloud needs of the open document when it must replace the project's file: letting the
// project go and opening it again.
class CloudDocument {
 public:
  virtual ~CloudDocument() = default;
  // The path of the project open in the editor; none without one.
  virtual std::optional<QString> openProjectPath() const = 0;
  // Saves the open work and lets the project go; false when saving failed (nothing let go).
  virtual QCoro::Task<bool> saveAndClose() = 0;
  virtual QCoro::Task<> reopen(QString path) = 0;
  virtual QCoro::Task<> refreshRecent() = 0;
  virtual QWidget* dialogContext() const = 0;
  virtual std::optional<UiText> texts() const = 0;
};

// The document controller as a CloudDocument.
class DocumentCloudSide final : public CloudDocument {
 public:
  DocumentCloudSide(DocumentController& document, std::function<QWidget*()> context);
  std::optional<QString> openProjectPath() const override;
  QCoro::Task<bool> saveAndClose() override;
  QCoro::Task<> reopen(QString path) override;
  QCoro::Task<> refreshRecent() override;
  QWidget* dialogContext() const override { return context_ ? context_() : nullptr; }
  std::optional<UiText> texts() const override;

 private:
  QPointer<DocumentController> document_;
  std::function<QWidget*()> context_;
};

// Runs what replaces the project file at path. When that project is open in the editor it is
// saved and let go first and opened again afterwards, also when the replacement failed (the
// failure is then passed on); nothing runs when saving fails.
QCoro::Task<> replaceWhileClosed(CloudDocument& document, QString path, std::function<QCoro::Task<>()> replace);

// Makes the revision the project's newest. The project open in the editor is saved and let go
// first, so that the pull may replace its file, and opened again afterwards, also when the restore
// failed (the failure is then passed on). Nothing is let go when saving fails.
QCoro::Task<> restoreCloudRevision(CloudSyncService& service, CloudDocument& document, QString id, QString revision);

}  // namespace quvrel
