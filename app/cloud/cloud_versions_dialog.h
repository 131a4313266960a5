#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

#include "bridge/opaque_handle.h"
#include "cloud/cloud_backend.h"
#include "cloud/cloud_place.h"
#include "cloud/cloud_sync_state.h"
#include "core/ui_text.h"

class QVBoxLayout;

namespace quvrel {

class CloudPlacePicker;
class CloudSyncService;
class DocumentController;
class ProgressBar;
class SecondaryButton;

// The project's cloud dialog body: where the project is kept (with the place picker), how its
// sync stands, and its stored versions, any of which can be restored.
class CloudVersionsPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kWidth = 600;
  static constexpr int kShownVersions = 12;

  struct Project {
    QString path;
    // Moves the project to a place (linkProjectToCloud for the open project).
    std::function<QCoro::Task<>(CloudPlace)> setPlace;
  };
  using Restore = std::function<QCoro::Task<>(QString id, QString revision)>;
  using Confirm = std::function<QCoro::Task<bool>(QString title, QString message, QString confirm)>;

  CloudVersionsPanel(UiText texts, Project project, Restore onRestore, CloudSyncService* service,
                     Confirm confirm = {}, QWidget* parent = nullptr);

  QCoro::Task<> loadVersions();
  // The picker's choice: asks before leaving the cloud, then moves the project.
  void choosePlace(CloudPlace place);
  void syncNow();
  void restore(const CloudRevision& version);

  bool isBusy() const { return busy_; }
  const std::optional<QString>& error() const { return error_; }
  const std::optional<QList<CloudRevision>>& versions() const { return versions_; }
  CloudPlacePicker* picker() const { return picker_; }
  SecondaryButton* syncNowButton() const { return syncNow_; }
  QWidget* statusCard() const { return card_; }
  const QString& statusText() const { return statusText_; }
  ProgressBar* transferBar() const { return transferBar_; }
  SecondaryButton* conflictButton() const { return conflictButton_; }
  // The shown version rows: the restore button of each, or none for the current one.
  const std::vector<std::pair<CloudRevision, SecondaryButton*>>& versionRows() const { return rows_; }

 private:
  void refresh();
  void rebuild(const CloudProjectEntry* entry);
  void setBusy(bool busy);
  QCoro::Task<> changePlace(CloudPlace place);
  QCoro::Task<> restoreVersion(CloudRevision version);

  UiText texts_;
  Project project_;
  Restore onRestore_;
  QPointer<CloudSyncService> service_;
  Confirm confirm_;
  CloudPlacePicker* picker_ = nullptr;
  SecondaryButton* syncNow_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* card_ = nullptr;
  ProgressBar* transferBar_ = nullptr;
  SecondaryButton* conflictButton_ = nullptr;
  QString statusText_;
  std::vector<std::pair<CloudRevision, SecondaryButton*>> rows_;
  bool busy_ = false;
  std::optional<QString> error_;
  std::optional<QList<CloudRevision>> versions_;
  struct Shown {
    std::optional<CloudProjectEntry> entry;
    std::optional<SyncStatus> status;
    std::optional<double> transfer;
    bool busy = false;
    std::optional<QString> error;
    std::optional<QList<CloudRevision>> versions;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> shown_;
};

// Saves what is open, then shows the cloud dialog for the open project over the context; it
// completes when the dialog closes. Nothing without a project or a service.
QCoro::Task<> showCloudDialog(QWidget* context, DocumentController& document);

}  // namespace quvrel
