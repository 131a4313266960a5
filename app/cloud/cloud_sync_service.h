#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "cloud/cloud_backend.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_states.h"
#include "cloud/cloud_sync_state.h"
#include "cloud/sync_state_file.h"
#include "core/document_dialogs.h"

namespace quvrel {

// The upload under way: project id, bytes sent, bytes in total.
struct CloudTransfer {
  QString id;
  qint64 sent = 0;
  qint64 total = 0;
  bool operator==(const CloudTransfer&) const = default;
};

// Where the service writes its failures: at warning level when the flag is set, else as errors.
using CloudJournal = std::function<void(const QString& tag, const QString& failure, bool warning)>;
// The journal's own (Journal::instance()).
CloudJournal defaultCloudJournal();

// Names a conflict copy from the title, the other side's device and the date of its revision.
using ConflictNamer = std::function<QString(const QString& title, const QString& device, const QDateTime& local)>;
// "title (conflict, device, YYYY-MM-DD HH.MM)", before the file-name clean-up.
QString defaultConflictName(const QString& title, const QString& device, const QDateTime& local);

// The failures that journal at error level rather than as warnings.
bool isSeriousCloudFailure(CloudFailure kind);

// The wait after an upload failed for the n-th time in a row (n from 0): 10 s, 30 s, 60 s, 5 min,
// then 15 min for ever.
std::chrono::milliseconds uploadAttemptDelay(qint64 attemptsBefore);

// The first free name for a copy of the project at path: the name with ".qvx" beside it, then
// "name 2.qvx", "name 3.qvx", ... exists answers whether a file is at a candidate.
QString firstFreeCopyPath(const QString& path, const QString& name, const std::function<bool(const QString&)>& exists);

// The hidden sibling a download goes to before it is renamed onto path: ".<file name>.cloud".
QString hiddenDownloadPath(const QString& path);

// A staged copy of a project file that a save landing during the copy cannot tear: the file's
// status is read before and after the copy, and a copy whose source changed meanwhile is thrown
// away and made again (a few times, then FileSystemError). Blocks on the disk.
struct ProjectSnapshot {
  qint64 size = 0;
  qint64 mtime = 0;  // ms
  QString sha256;
};
using SnapshotCopy = std::function<void(const QString& source, const QString& target)>;
ProjectSnapshot snapshotProjectFile(const QString& source, const QString& target, const SnapshotCopy& copy = {});

// Moves projects between this computer and the cloud places: the upload queue and its passes,
// the pull that brings the places' changes back, conflicts, and the local files of cloud
// projects. One exists for the run (cloudSyncService()); everything runs on the event loop and
// the disk work on the worker pool.
class CloudSyncService : public QObject, public DocumentCloud {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kSaveDelay{20000};
  static constexpr std::chrono::milliseconds kRetrySlack{50};
  static constexpr std::chrono::milliseconds kRefreshInterval{300000};
  static constexpr std::chrono::milliseconds kLongWait{3600000};
  static constexpr std::chrono::milliseconds kConflictRetry{10000};

  using Backends = std::vector<std::pair<CloudPlace, std::shared_ptr<CloudBackend>>>;

  CloudSyncService(Backends backends, QString deviceName, CloudJournal journal,
                   std::shared_ptr<SyncStateFile> file = nullptr, QObject* parent = nullptr);
  ~CloudSyncService() override;

  // --- what the screens read and listen to
  int changes() const { return changes_; }
  const std::optional<CloudTransfer>& transfer() const { return transfer_; }
  const QMap<CloudPlace, CloudAccountStatus>& accounts() const { return accounts_; }
  const QMap<CloudPlace, QList<CloudRemoteProject>>& remoteProjects() const { return remoteProjects_; }
  CloudSyncState& state() { return state_; }
  const CloudSyncState& state() const { return state_; }
  bool isLoaded() const { return loaded_; }
  const QString& deviceName() const { return device_; }
  SyncStateFile& stateFile() { return *file_; }
  CloudBackend* backend(CloudPlace place) const;

  // The paths of the projects open in the editor.
  QStringList openPaths;
  // Told of a newer revision of an open project, and of a new conflict.
  std::function<void(const CloudProjectEntry&)> onNewer;
  std::function<void(const CloudProjectEntry&)> onConflict;
  ConflictNamer conflictName = defaultConflictName;

  // --- life
  void start();
  void stop();
  // Reads the state file once; a failure is journalled under "cloud.load" and never passed on.
  QCoro::Task<> load();
  // Writes the state behind the earlier writes; never throws.
  QCoro::Task<> save();
  void nextTick();

  CloudProjectEntry* findProject(const QString& path);
  // The status shown for the project at path: syncing while its transfer runs; none unlinked.
  std::optional<SyncStatus> statusOf(const QString& path);
  // Links the project at path to a cloud place, moves it to another, or (local) unlinks it; the
  // remote copy of an unlinked project stays. onNewId writes a fresh id into the project when its
  // own is empty, malformed or used by another linked file that still exists.
  QCoro::Task<> setProjectPlace(QString kind, QString path, CloudPlace place, QString title,
                                std::function<QCoro::Task<>(QString id)> onNewId);
  // Reads the cloud id stored in a project file ("" when none); replaceable so that the logic
  // runs without the engine. Unset, every file reads as having none.
  std::function<QCoro::Task<QString>(QString path)> projectCloudId;
  QCoro::Task<> setAutomatic(bool on);

  // --- the document side
  QCoro::Task<> projectSaved(QString identifier, QString kind, QString path, QString title) override;
  void projectFileClosed(const QString& path) override;
  void projectFileOpened(const QString& path) override;
  void replaceWatchedPath(const QString& former, const QString& now) override;

  // --- queue and passes
  void enqueueUpload(CloudProjectEntry& entry);
  void requestSync();
  // One pass over the queue, or the pass already under way.
  QCoro::Task<> syncOnce();
  QCoro::Task<> refresh(bool resetRetries = true);
  bool passRunning() const { return pass_ != nullptr; }
  void recordUploadFailure(const QString& id, bool withItem, const CloudException& failure,
                           std::optional<std::chrono::milliseconds> delay);
  void noteAccountFailure(CloudPlace place, const CloudException& failure);

  // --- pull and restore
  QCoro::Task<> pull();
  QCoro::Task<> reconcile(QString id, std::optional<CloudRemoteProject> record, CloudBackend& backend);
  QCoro::Task<bool> localChanged(QString id);
  QCoro::Task<> downloadRemote(QString id, CloudRemoteProject record, CloudBackend& backend);
  QCoro::Task<> refreshEntry(QString id);
  QCoro::Task<> restoreRevision(QString id, QString revision);
  QCoro::Task<QList<CloudRevision>> listVersions(QString id);
  // A new local copy of a remote project in the folder; the new file's path.
  QCoro::Task<QString> downloadCloudProject(CloudPlace place, CloudRemoteProject item, QString folder);
  // Takes a project out of the place's bin, then pulls.
  QCoro::Task<> restoreCloudProject(CloudPlace place, QString id);

  // --- conflicts
  QCoro::Task<> handleConflict(QString id, CloudBackend& backend, std::optional<CloudRemoteProject> record);
  // Failures are passed on (the caller journals them under "cloud.conflict").
  QCoro::Task<> applyConflictChoice(QString id, ConflictChoice choice);
  // Detaches a conflict copy from the cloud (the engine writes the empty cloud id into it);
  // replaceable so that the logic runs without the engine.
  std::function<QCoro::Task<>(QString path)> detachCopy;

 Q_SIGNALS:
  void changesChanged(int changes);
  void transferChanged();
  void accountsChanged();
  void remoteProjectsChanged();

 private:
  struct Pass;
  QCoro::Task<> runPass();
  QCoro::Task<> uploadItem(QString id);
  QCoro::Task<> uploadSteps(QString id, CloudBackend& backend, QString path);
  void markUploaded(const QString& id, const ProjectSnapshot& before, const QString& revision);
  QCoro::Task<> recheckAfterUpload(QString id);
  QCoro::Task<> storeResume(QString id, OrderedJson target);
  QCoro::Task<> runPassInto(std::shared_ptr<Pass> pass);
  QCoro::Task<> runDetached(QString tag, std::function<QCoro::Task<>()> make);
  void startRefresh();
  // What an upload failure leaves to do once the table has been applied.
  enum class AfterFailure { done, conflict, passOn };
  AfterFailure applyUploadFailure(const QString& id, const std::exception_ptr& failure);
  void scheduleRetry();
  void journal(const QString& tag, const QString& failure, bool warning) const;
  void journalCloud(const QString& tag, const CloudException& failure) const;
  void setTransfer(std::optional<CloudTransfer> transfer);
  void clearTransferOf(const QString& id);
  CloudQueueItem* queueItem(const QString& id);
  void removeQueueItems(const QString& id);
  bool isOpen(const QString& path) const;

  std::shared_ptr<SyncStateFile> file_;
  Backends backends_;
  QString device_;
  CloudJournal journal_;
  CloudSyncState state_;
  bool loaded_ = false;
  std::shared_ptr<Pass> loading_;
  int changes_ = 0;
  std::optional<CloudTransfer> transfer_;
  QMap<CloudPlace, CloudAccountStatus> accounts_;
  QMap<CloudPlace, QList<CloudRemoteProject>> remoteProjects_;
  std::shared_ptr<Pass> pass_;
  SingleShotTimer saveTimer_;
  SingleShotTimer retryTimer_;
  std::unique_ptr<Timer> refreshTimer_;
};

// "Sync now" of the cloud screens: a refresh of the service, its failure reported under
// "cloud.refresh" rather than thrown; nothing when the service has gone.
QCoro::Task<> refreshReportingFailure(QPointer<CloudSyncService> service);

// The service of the run, or none (no cloud).
CloudSyncService* cloudSyncService();
void setCloudSyncService(CloudSyncService* service);

}  // namespace quvrel
