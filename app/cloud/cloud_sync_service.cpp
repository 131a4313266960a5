/*
 * Keeps project files on disk in step with the copies in their cloud places. Saves and place
 * changes put entries in an upload queue, and a single shared pass sends them one at a time from
 * staged copies. A pull lists each signed-in place and, per project, downloads, queues an upload
 * or raises a conflict. A conflict puts the other version beside the project and holds that
 * project back until applyConflictChoice settles it. The coroutines share state_, which can change
 * at any co_await, so entries are looked up again by id afterwards; load() has to run before
 * state_ is used or saved.
 */
#include "cloud/cloud_sync_service.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QSet>
#include <QUuid>

#include <algorithm>

#include "base/async.h"
#include "base/errors.h"
#include "cloud/cloud_files.h"
#include "cloud/cloud_paths.h"
#include "cloud/notes_store.h"
#include "core/error_report.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/sha256_stream.h"

namespace quvrel {

namespace {

// Not owned here. The destructor of the registered service sets it back to null.
CloudSyncService* gService = nullptr;

bool fileExists(const QString& path) { return fileStat(path).kind == FileKind::file; }

// The path is taken by value, here and in the helpers below, because a coroutine keeps its
// parameters in its frame. A reference could dangle once the caller moves on while the work is
// still running.
QCoro::Task<FileStat> statOnWorker(QString path) {
  QCoro::Task<FileStat> reading = onWorker([path] { return fileStat(path); });
  co_return co_await std::move(reading);
}

QCoro::Task<bool> existsOnWorker(QString path) {
  QCoro::Task<bool> reading = onWorker([path] { return fileExists(path); });
  co_return co_await std::move(reading);
}

QCoro::Task<QString> digestOnWorker(QString path) {
  QCoro::Task<QString> hashing = onWorker([path] { return fileSha256(path); });
  co_return co_await std::move(hashing);
}

QCoro::Task<> deleteOnWorker(QString path) {
  QCoro::Task<> deleting = onWorker([path] { deleteFileQuietly(path); });
  co_await std::move(deleting);
}

QCoro::Task<> renameOnWorker(QString from, QString to) {
  QCoro::Task<> moving = onWorker([from, to] { renameReplacing(from, to); });
  co_await std::move(moving);
}

// Lets an empty digest reach the backend as no digest at all, rather than as a value that a
// download would be compared with.
std::optional<QString> nonEmpty(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Downloads a revision to the hidden sibling, then renames it onto the target; a failure leaves
// neither the hidden file nor a new target behind and is passed on.
QCoro::Task<> downloadThrough(CloudBackend& backend, QString id, QString revision, QString sha, QString hidden,
                              QString target) {
  // C++ does not allow co_await inside a catch handler, so the failure is held here and the hidden
  // file is deleted after the try block.
  std::exception_ptr failure;
  try {
    auto downloading = backend.download(id, revision, hidden, nonEmpty(sha));
    co_await std::move(downloading);
    auto placing = renameOnWorker(hidden, target);
    co_await std::move(placing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    auto deleting = deleteOnWorker(hidden);
    co_await std::move(deleting);
    std::rethrow_exception(failure);
  }
}

// The digest the place gave, or the file's own when it gave none.
QCoro::Task<QString> knownOrFileDigest(QString known, QString path) {
  // A digest from the place is taken as it is, without reading the file. Hashing happens for
  // places that give none.
  if (!known.isEmpty()) co_return known;
  auto hashing = digestOnWorker(path);
  co_return co_await std::move(hashing);
}

// The conflict copy the state file names is touched only where it belongs: beside the project.
bool isSiblingOf(const QString& project, const QString& copy) {
  // Rebuilds the path from the project's folder and the copy's base name, then compares. For
  // /a/P.qvx, a copy /a/C.qvx passes, while /b/C.qvx and the project itself do not, so a state
  // file entry cannot lead to another folder's file being renamed or deleted.
  const QString name = pathBaseName(copy);
  return !name.isEmpty() && samePath(replaceFileName(project, name), copy) && !samePath(project, copy);
}

// Gives null for a missing key or when the value is no object. The pointer refers into the given
// object and lasts only while that object is unchanged.
const OrderedJson* member(const OrderedJson& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// After these failures applyUploadFailure forgets the backend's resume data, so the next attempt
// starts its transfer from the beginning.
bool failsWithUndoneUpload(CloudFailure kind) {
  return kind == CloudFailure::checksum || kind == CloudFailure::notFound || kind == CloudFailure::invalid;
}

}  // namespace

// One run that several callers can wait for: the first does the work, the others await copies of
// its future. Both load() and syncOnce() use it. The promise is started in the constructor, so the
// future is pending from the outset.
struct CloudSyncService::Pass {
  QPromise<void> promise;
  QFuture<void> future;
  Pass() {
    future = promise.future();
    promise.start();
  }
};

CloudJournal defaultCloudJournal() {
  // The two Journal calls take their arguments in opposite order: warn wants the tag first, log
  // the text first.
  return [](const QString& tag, const QString& failure, bool warning) {
    if (warning)
      Journal::instance().warn(tag, failure);
    else
      Journal::instance().log(failure, tag);
  };
}

// With title "Plan" and device "Laptop" the name starts "Plan (conflict, Laptop, " and ends with
// the local date and time. The time uses a dot because a colon is not allowed in Windows file
// names.
QString defaultConflictName(const QString& title, const QString& device, const QDateTime& local) {
  return title + QStringLiteral(" (conflict, ") + device + QStringLiteral(", ") +
         local.toString(QStringLiteral("yyyy-MM-dd HH.mm")) + QStringLiteral(")");
}

// journalCloud turns this round: serious kinds go to the journal as errors, the rest as warnings.
bool isSeriousCloudFailure(CloudFailure kind) { return kind == CloudFailure::server || kind == CloudFailure::invalid; }

// Takes the number of failures before the present one. The first failure waits 10 seconds, the
// second 30, the third 60, the fourth 5 minutes, and the fifth and later ones 15 minutes. A
// negative count is treated as 0.
std::chrono::milliseconds uploadAttemptDelay(qint64 attemptsBefore) {
  using namespace std::chrono_literals;
  switch (std::max<qint64>(attemptsBefore, 0)) {
    case 0: return 10s;
    case 1: return 30s;
    case 2: return 60s;
    case 3: return 5min;
    default: return 15min;
  }
}

// Tries "name.qvx", then "name 2.qvx", "name 3.qvx" and so on in the folder of path, until exists
// says no.
QString firstFreeCopyPath(const QString& path, const QString& name, const std::function<bool(const QString&)>& exists) {
  QString candidate = replaceFileName(path, name + QStringLiteral(".qvx"));
  for (int n = 2; exists(candidate); ++n)
    candidate = replaceFileName(path, name + QStringLiteral(" ") + QString::number(n) + QStringLiteral(".qvx"));
  return candidate;
}

// /p/Plan.qvx gives /p/.Plan.qvx.cloud. Staying in the same folder keeps the final rename within
// one file system, so no data has to be copied.
QString hiddenDownloadPath(const QString& path) {
  return replaceFileName(path, QStringLiteral(".") + pathBaseName(path) + QStringLiteral(".cloud"));
}

// Copies a file that may be saved at any moment. The copy counts only if size and modification
// time are the same before and after; otherwise it is deleted and made again, up to four times,
// and then the method throws.
ProjectSnapshot snapshotProjectFile(const QString& source, const QString& target, const SnapshotCopy& copy) {
  constexpr int kAttempts = 4;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const FileStat before = fileStat(source);
    if (before.kind != FileKind::file) throw FileSystemError(QStringLiteral("cannot read %1: no such file").arg(source));
    if (copy)
      copy(source, target);
    else
      copyFileThrough(source, target, QStringLiteral(".copying"));
    const FileStat after = fileStat(source);
    if (after.kind == FileKind::file && after.size == before.size && after.modifiedMs() == before.modifiedMs()) {
      const FileStat staged = fileStat(target);
      // The size check catches a copy that came out short. The digest is taken from the copy, not
      // the source, so it describes exactly the bytes that will be uploaded, while size and time
      // are those of the source.
      if (staged.size == before.size) return {before.size, before.modifiedMs(), fileSha256(target)};
    }
    // Saved again while it was copied: the copy may mix two versions.
    deleteFileQuietly(target);
  }
  throw FileSystemError(QStringLiteral("%1 kept changing while it was copied").arg(source));
}

// Does nothing when the service is null or already destroyed. Failures end in reportError and do
// not reach whoever started the task.
QCoro::Task<> refreshReportingFailure(QPointer<CloudSyncService> service) {
  try {
    if (service) {
      auto refreshing = service->refresh();
      co_await std::move(refreshing);
    }
  } catch (...) {
    reportError(QStringLiteral("cloud.refresh"), std::current_exception());
  }
}

CloudSyncService* cloudSyncService() { return gService; }
void setCloudSyncService(CloudSyncService* service) { gService = service; }

CloudSyncService::CloudSyncService(Backends backends, QString deviceName, CloudJournal journal,
                                   std::shared_ptr<SyncStateFile> file, QObject* parent)
    : QObject(parent),
      file_(file ? std::move(file) : std::make_shared<SyncStateFile>()),
      backends_(std::move(backends)),
      device_(std::move(deviceName)),
      journal_(journal ? std::move(journal) : defaultCloudJournal()) {}

// The timers hold callbacks that capture this, so they are stopped first. The global pointer is
// cleared only if it still names this service, so a successor already registered stays in place.
CloudSyncService::~CloudSyncService() {
  stop();
  if (gService == this) gService = nullptr;
}

// Null when no backend is registered for the place, so callers have to check before use.
CloudBackend* CloudSyncService::backend(CloudPlace place) const {
  for (const auto& [p, b] : backends_)
    if (p == place) return b.get();
  return nullptr;
}

void CloudSyncService::journal(const QString& tag, const QString& failure, bool warning) const {
  journal_(tag, failure, warning);
}

void CloudSyncService::journalCloud(const QString& tag, const CloudException& failure) const {
  journal(tag, failure.textForm(), !isSeriousCloudFailure(failure.kind()));
}

// Called after a change to the entries, so that listeners read them again; the number itself just
// grows.
void CloudSyncService::nextTick() {
  ++changes_;
  Q_EMIT changesChanged(changes_);
}

// Skips equal values, so repeated progress reports with the same numbers cause no signal.
void CloudSyncService::setTransfer(std::optional<CloudTransfer> transfer) {
  if (transfer_ == transfer) return;
  transfer_ = std::move(transfer);
  Q_EMIT transferChanged();
}

// Leaves the transfer alone when it belongs to another project.
void CloudSyncService::clearTransferOf(const QString& id) {
  if (transfer_ && transfer_->id == id) setTransfer(std::nullopt);
}

// The pointer is good only until the queue changes. After a co_await, or after adding or removing
// items, it has to be fetched again.
CloudQueueItem* CloudSyncService::queueItem(const QString& id) {
  for (CloudQueueItem& item : state_.queue)
    if (item.id == id) return &item;
  return nullptr;
}

void CloudSyncService::removeQueueItems(const QString& id) {
  std::erase_if(state_.queue, [&](const CloudQueueItem& item) { return item.id == id; });
}

bool CloudSyncService::isOpen(const QString& path) const {
  return std::any_of(openPaths.begin(), openPaths.end(), [&](const QString& open) { return samePath(open, path); });
}

// --- life

void CloudSyncService::start() {
  // The automatic flag is read at each firing, so switching it needs no restart of the timer.
  refreshTimer_ = appTimers().start(kRefreshInterval, true, [this] {
    if (state_.automatic) startRefresh();
  });
  if (state_.automatic) startRefresh();
}

void CloudSyncService::stop() {
  saveTimer_.stop();
  retryTimer_.stop();
  refreshTimer_.reset();
}

// Passes false, so queued uploads that wait after a failure keep their waiting time.
void CloudSyncService::startRefresh() {
  startDetached(runDetached(QStringLiteral("cloud.pull"), [this] { return refresh(false); }));
}

// Runs work that nobody awaits, so a failure is written to the journal under the tag instead of
// being lost. The function is taken by value and thus lives in this coroutine's frame for as long
// as the work runs.
QCoro::Task<> CloudSyncService::runDetached(QString tag, std::function<QCoro::Task<>()> make) {
  try {
    auto running = make();
    co_await std::move(running);
  } catch (...) {
    journal(tag, Journal::errorTextOf(std::current_exception()), false);
  }
}

QCoro::Task<> CloudSyncService::load() {
  // Reads the state file once. Callers that arrive during the read wait for the same Pass, and
  // later ones return at once.
  if (loaded_) co_return;
  if (loading_) {
    // Copied out, because loading_ is reset by the first caller while others still wait.
    QFuture<void> waiting = loading_->future;
    co_await waiting;
    co_return;
  }
  auto pass = std::make_shared<Pass>();
  loading_ = pass;
  try {
    auto reading = file_->load();
    SyncStateLoad result = co_await std::move(reading);
    state_ = std::move(result.state);
  } catch (...) {
    journal(QStringLiteral("cloud.load"), Journal::errorTextOf(std::current_exception()), false);
  }
  // Set before the promise finishes, so a waiter that resumes finds the state ready.
  loaded_ = true;
  loading_.reset();
  pass->promise.finish();
}

QCoro::Task<> CloudSyncService::save() {
  if (!loaded_) co_return;  // never write an empty state over a file not read yet
  QFuture<void> writing = file_->save(state_);
  co_await writing;
}

CloudProjectEntry* CloudSyncService::findProject(const QString& path) {
  // The loop sees const entries, so a match is looked up again by id to get a pointer through
  // which it can be changed.
  for (const CloudProjectEntry& entry : state_.projects())
    if (samePath(entry.path, path)) return state_.find(entry.id);
  return nullptr;
}

std::optional<SyncStatus> CloudSyncService::statusOf(const QString& path) {
  const CloudProjectEntry* entry = findProject(path);
  if (!entry) return std::nullopt;
  // A running transfer outranks the stored status. That is why transfer_ must be cleared when an
  // upload ends, or the project would go on showing as syncing.
  if (transfer_ && transfer_->id == entry->id) return SyncStatus::syncing;
  return entry->status;
}

// Links a project to a place, moves its link, or with local removes it. The id read from the
// project is reused where possible, and onNewId is called when a new one had to be made, so that
// the caller can store it in the project.
QCoro::Task<> CloudSyncService::setProjectPlace(QString kind, QString path, CloudPlace place, QString title,
                                                std::function<QCoro::Task<>(QString id)> onNewId) {
  auto loading = load();
  co_await std::move(loading);
  // Going local drops the entry and touches neither the file nor the remote copy. If an upload
  // were still queued, uploadItem would drop it on finding no entry.
  if (place == CloudPlace::local) {
    if (const CloudProjectEntry* entry = findProject(path)) {
      state_.remove(entry->id);
      auto saving = save();
      co_await std::move(saving);
      nextTick();
    }
    co_return;
  }
  const QString placeName = cloudPlaceName(place);
  QString id;
  if (CloudProjectEntry* entry = findProject(path)) {
    // Revision and digest belong to the former place. If they were kept, uploadSteps would find
    // the digest unchanged and mark the project as uploaded without sending anything to the new
    // place.
    if (entry->place != placeName) {
      entry->place = placeName;
      entry->revision.reset();
      entry->sha256.reset();
      entry->size.reset();
      entry->mtime.reset();
      entry->syncedAt.reset();
      entry->newerRevision.reset();
      entry->newerDevice.reset();
      // A conflict with the former place means nothing at the new one: its choice could never be
      // applied there, so the entry starts afresh rather than stay "conflict" for ever.
      entry->resetToPending();
    }
    entry->title = title;
    entry->kind = kind;
    id = entry->id;
  } else {
    // Without this hook the id stays empty, and a new one is made below.
    if (projectCloudId) {
      auto reading = projectCloudId(path);
      id = co_await std::move(reading);
    }
    bool fresh = !isCloudProjectId(id);
    if (!fresh) {
      // The id is already linked to another path. If that file still exists, this project is a
      // copy and needs its own id, or the two would overwrite each other in the cloud. If it is
      // gone, the project was moved and keeps the id.
      if (const CloudProjectEntry* other = state_.find(id); other && !samePath(other->path, path)) {
        auto checking = existsOnWorker(other->path);
        fresh = co_await std::move(checking);
      }
    }
    if (fresh) {
      id = newUuidV4();
      // Runs before the entry is created, so if storing the id throws, no entry is left behind.
      if (onNewId) {
        auto storing = onNewId(id);
        co_await std::move(storing);
      }
    }
    CloudProjectEntry created;
    created.id = id;
    created.path = path;
    created.place = placeName;
    created.title = title;
    created.kind = kind;
    created.status = SyncStatus::pending;
    state_.put(std::move(created));
  }
  // Queued even if the project was already linked to this place, and sent at once below whether or
  // not automatic sync is on.
  if (CloudProjectEntry* entry = state_.find(id)) enqueueUpload(*entry);
  auto saving = save();
  co_await std::move(saving);
  nextTick();
  requestSync();
}

QCoro::Task<> CloudSyncService::setAutomatic(bool on) {
  auto loading = load();
  co_await std::move(loading);
  // Switching off stops no upload that is already running. It keeps later saves, timer ticks and
  // retries from starting one.
  state_.automatic = on;
  auto saving = save();
  co_await std::move(saving);
  nextTick();
  if (on) requestSync();
}

// --- the document side

QCoro::Task<> CloudSyncService::projectSaved(QString identifier, QString kind, QString path, QString title) {
  auto loading = load();
  co_await std::move(loading);
  QString id;
  // The path decides first; the identifier inside the project is tried only when no entry has this
  // path.
  if (CloudProjectEntry* entry = findProject(path)) id = entry->id;
  if (id.isEmpty() && !identifier.isEmpty()) {
    if (const CloudProjectEntry* linked = state_.find(identifier)) {
      // A project moved or renamed on disk keeps its link; a copy saved elsewhere does not.
      auto checking = existsOnWorker(linked->path);
      const bool stillThere = co_await std::move(checking);
      // The existence check suspended this coroutine, so the entry is fetched anew before it is
      // changed.
      CloudProjectEntry* entry = state_.find(identifier);
      if (entry && !stillThere) {
        entry->path = path;
        id = entry->id;
      }
    }
  }
  CloudProjectEntry* entry = id.isEmpty() ? nullptr : state_.find(id);
  // The project is linked to no place, so a save has nothing to do.
  if (!entry) co_return;
  entry->title = title;
  entry->kind = kind;
  enqueueUpload(*entry);
  auto saving = save();
  co_await std::move(saving);
  nextTick();
  // The upload starts kSaveDelay after the save. With automatic sync off it stays queued until
  // something else asks for a sync.
  if (state_.automatic) saveTimer_.start(kSaveDelay, [this] { requestSync(); });
}

// reconcile reads openPaths to avoid replacing a file while it is in use, so each opening and
// closing has to be reported.
void CloudSyncService::projectFileOpened(const QString& path) {
  if (!isOpen(path)) openPaths.append(path);
}

void CloudSyncService::projectFileClosed(const QString& path) {
  openPaths.removeIf([&](const QString& open) { return samePath(open, path); });
  const CloudProjectEntry* entry = findProject(path);
  // Only a project for which a newer remote revision was noted while it was open needs a fetch
  // now.
  if (!entry || !entry->newerRevision) return;
  const QString id = entry->id;
  startDetached(runDetached(QStringLiteral("cloud.pull"), [this, id] { return refreshEntry(id); }));
}

// For a project that goes on under another path. Unlike projectFileClosed, it does not fetch a
// revision noted for the former path.
void CloudSyncService::replaceWatchedPath(const QString& former, const QString& now) {
  openPaths.removeIf([&](const QString& open) { return samePath(open, former); });
  projectFileOpened(now);
}

// --- queue and passes

void CloudSyncService::enqueueUpload(CloudProjectEntry& entry) {
  // A conflict stays marked until the choice is made. An item already queued is reused with its
  // attempts and wait cleared, so a new save is not held up by older failures; its resume data
  // stays, and uploadSteps checks whether it still fits.
  if (entry.status != SyncStatus::conflict) entry.status = SyncStatus::pending;
  if (CloudQueueItem* item = queueItem(entry.id)) {
    item->attempts = 0;
    item->notBefore.reset();
  } else {
    state_.queue.push_back(CloudQueueItem{.id = entry.id});
  }
}

void CloudSyncService::requestSync() {
  startDetached(runDetached(QStringLiteral("cloud.upload"), [this] { return syncOnce(); }));
}

// Joins the pass that is running, or starts one, so two passes never work on the queue at the same
// time. The local shared pointer keeps the Pass alive after pass_ has been reset.
QCoro::Task<> CloudSyncService::syncOnce() {
  std::shared_ptr<Pass> pass = pass_;
  if (!pass) {
    pass = std::make_shared<Pass>();
    // Set before the start, since the pass may run at once and clears pass_ when it ends.
    pass_ = pass;
    startDetached(runPassInto(pass));
  }
  QFuture<void> waiting = pass->future;
  try {
    co_await waiting;
  } catch (...) {
    rethrowUnwrapped(std::current_exception());
  }
}

QCoro::Task<> CloudSyncService::runPassInto(std::shared_ptr<Pass> pass) {
  try {
    auto running = runPass();
    co_await std::move(running);
  } catch (...) {
    pass->promise.setException(std::current_exception());
  }
  // Cleared before the promise finishes. A waiter that resumes and asks for another sync then
  // starts a new pass instead of joining one that is over.
  if (pass_ == pass) pass_.reset();
  pass->promise.finish();
}

QCoro::Task<> CloudSyncService::runPass() {
  auto loading = load();
  co_await std::move(loading);
  // This pass looks at all due items itself; scheduleRetry sets the timer again at the end.
  retryTimer_.stop();
  // Each id is tried once per pass. The queue is searched from the front after every upload
  // because uploads add and remove items, and without this set a failing item without a wait could
  // be picked for ever.
  QSet<QString> tried;
  std::exception_ptr failure;
  for (;;) {
    const QDateTime now = appClock().nowUtc();
    std::optional<QString> next;
    for (const CloudQueueItem& item : state_.queue) {
      if (tried.contains(item.id) || (item.notBefore && *item.notBefore > now)) continue;
      const CloudProjectEntry* entry = state_.find(item.id);
      // A project with an open conflict waits for its choice. An item without an entry goes on to
      // uploadItem, which removes it.
      if (entry && entry->conflictPath) continue;
      next = item.id;
      break;
    }
    if (!next) break;
    tried.insert(*next);
    try {
      auto uploading = uploadItem(*next);
      co_await std::move(uploading);
    } catch (...) {
      failure = std::current_exception();
      break;
    }
  }
  // Comes before the rethrow, so items that wait are retried even when the pass ends in an
  // exception.
  scheduleRetry();
  if (failure) std::rethrow_exception(failure);
}

// Sets one timer for the earliest waiting item. If that is 30 seconds away, it fires after 30
// seconds plus kRetrySlack, so the item is really due when the pass looks at it; if the time has
// passed, it fires at once.
void CloudSyncService::scheduleRetry() {
  std::optional<QDateTime> earliest;
  for (const CloudQueueItem& item : state_.queue)
    if (item.notBefore && (!earliest || *item.notBefore < *earliest)) earliest = item.notBefore;
  if (!earliest || !state_.automatic) return;
  const qint64 wait = appClock().nowUtc().msecsTo(*earliest);
  const auto delay = wait < 0 ? std::chrono::milliseconds(0) : std::chrono::milliseconds(wait) + kRetrySlack;
  retryTimer_.start(delay, [this] { requestSync(); });
}

// Sends one queued project and turns the outcome into entry and queue state. Only failures that
// applyUploadFailure does not know leave this method as its own verdict to pass on; a conflict is
// handled here.
QCoro::Task<> CloudSyncService::uploadItem(QString id) {
  CloudProjectEntry* entry = state_.find(id);
  if (!entry) {
    removeQueueItems(id);
    co_return;
  }
  CloudBackend* backend = this->backend(cloudPlaceFromName(entry->place));
  if (!backend || !backend->isAvailable() || !backend->isSignedIn()) {
    // The item stays queued with a long wait, and the attempt count is untouched because nothing
    // was tried.
    recordUploadFailure(id, true, CloudException(CloudFailure::notConnected), kLongWait);
    auto saving = save();
    co_await std::move(saving);
    co_return;
  }
  const QString path = entry->path;
  std::exception_ptr failure;
  bool missing = false;
  try {
    auto checking = existsOnWorker(path);
    missing = !co_await std::move(checking);
  } catch (...) {
    failure = std::current_exception();
  }
  // Retrying cannot help while the file is gone, so the item leaves the queue. The next save of
  // the project puts it back.
  if (missing) {
    if (CloudProjectEntry* e = state_.find(id)) {
      e->status = SyncStatus::error;
      e->error = QStringLiteral("missing");
    }
    removeQueueItems(id);
    auto saving = save();
    co_await std::move(saving);
    nextTick();
    co_return;
  }
  if (!failure) {
    try {
      auto steps = uploadSteps(id, *backend, path);
      co_await std::move(steps);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  AfterFailure after = failure ? applyUploadFailure(id, failure) : AfterFailure::done;
  if (after == AfterFailure::passOn) {
    // Otherwise statusOf would keep reporting this project as syncing, and reconcile would keep
    // skipping it.
    clearTransferOf(id);
    std::rethrow_exception(failure);
  }
  if (after == AfterFailure::conflict && state_.find(id)) {
    // The refusal of an upload brings no remote record, so handleConflict is given none and asks
    // the place for it.
    auto handling = handleConflict(id, *backend, std::nullopt);
    co_await std::move(handling);
  }
  clearTransferOf(id);
  auto saving = save();
  co_await std::move(saving);
  nextTick();
}

QCoro::Task<> CloudSyncService::uploadSteps(QString id, CloudBackend& backend, QString path) {
  // The upload reads this staged copy, not the project, so a save during a long transfer cannot
  // mix two versions.
  const QString staged = file_->stagedCopyPath(id);
  auto reading = statOnWorker(path);
  const FileStat status = co_await std::move(reading);

  // The resume object has two parts: mtime, size and sha256 describe the staged copy, and "target"
  // holds what the backend needs to continue its transfer.
  OrderedJson resume = OrderedJson::object();
  if (const CloudQueueItem* item = queueItem(id)) resume = item->resume;
  std::optional<ProjectSnapshot> snapshot;
  const OrderedJson* mtime = member(resume, "mtime");
  const OrderedJson* size = member(resume, "size");
  const OrderedJson* sha = member(resume, "sha256");
  // The earlier staged copy is reused only if the project still has the recorded time and size and
  // the copy still exists. If the file was saved since, the times differ and a new snapshot is
  // made.
  if (mtime && mtime->is_number_integer() && mtime->get<qint64>() == status.modifiedMs() && size &&
      size->is_number_integer() && size->get<qint64>() == status.size && sha && sha->is_string()) {
    auto checking = existsOnWorker(staged);
    if (co_await std::move(checking))
      snapshot = ProjectSnapshot{status.size, status.modifiedMs(), QString::fromStdString(sha->get<std::string>())};
  }
  if (!snapshot) {
    const QString folder = file_->stagingFolder();
    QCoro::Task<ProjectSnapshot> copying = onWorker([path, staged, folder] {
      if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create %1").arg(folder));
      return snapshotProjectFile(path, staged);
    });
    snapshot = co_await std::move(copying);
    if (CloudQueueItem* item = queueItem(id)) {
      // Starting from an empty object also drops "target", which belonged to the former content
      // and must not be continued with the new one.
      item->resume = OrderedJson::object();
      item->resume["mtime"] = snapshot->mtime;
      item->resume["size"] = snapshot->size;
      item->resume["sha256"] = snapshot->sha256.toStdString();
    }
    // Saved before the transfer starts, so after a restart the staged copy can be recognised and
    // used again.
    auto saving = save();
    co_await std::move(saving);
  }

  CloudProjectEntry* entry = state_.find(id);
  if (!entry) co_return;
  // The digest of the last sync equals the new one, for example after a save that changed nothing.
  // The entry must also have a revision; reconcile clears it when the remote copy is gone, which
  // forces a real upload.
  if (entry->revision && entry->sha256 == snapshot->sha256) {
    // The place already holds this content.
    markUploaded(id, *snapshot, *entry->revision);
    auto rechecking = recheckAfterUpload(id);
    co_await std::move(rechecking);
    auto deleting = deleteOnWorker(staged);
    co_await std::move(deleting);
    auto saving = save();
    co_await std::move(saving);
    clearTransferOf(id);
    co_return;
  }

  entry->status = SyncStatus::syncing;
  entry->error.reset();
  setTransfer(CloudTransfer{id, 0, snapshot->size});
  nextTick();
  OrderedJson target = OrderedJson::object();
  if (CloudQueueItem* item = queueItem(id)) {
    // Hands the backend the data of an interrupted upload of the same staged copy; without any, it
    // gets an empty object.
    if (const OrderedJson* kept = member(item->resume, "target"); kept && kept->is_object()) target = *kept;
    item->resume["target"] = target;
  }
  CloudUploadRequest request;
  request.id = id;
  request.file = staged;
  request.size = snapshot->size;
  request.sha256 = snapshot->sha256;
  request.title = entry->title;
  request.kind = entry->kind;
  // Names the version this content is based on, so the place can refuse the upload when another
  // device has stored a newer one.
  request.baseRevision = entry->revision;
  request.resume = target;
  // Lets the backend store its progress during the transfer. The callback refers to request, which
  // lives in this coroutine's frame until the upload has been awaited.
  request.saveResume = [this, id, &request] { return storeResume(id, request.resume); };
  request.device = device_;
  request.progress = [this, id](qint64 sent, qint64 total) { setTransfer(CloudTransfer{id, sent, total}); };
  auto uploading = backend.upload(request);
  const CloudRevision revision = co_await std::move(uploading);
  // The project was unlinked while the upload ran, so there is no entry to mark.
  if (!state_.find(id)) co_return;
  markUploaded(id, *snapshot, revision.revision);
  auto rechecking = recheckAfterUpload(id);
  co_await std::move(rechecking);
  auto deleting = deleteOnWorker(staged);
  co_await std::move(deleting);
}

QCoro::Task<> CloudSyncService::storeResume(QString id, OrderedJson target) {
  // The item may have left the queue meanwhile; then there is nothing to resume and the data is
  // dropped.
  if (CloudQueueItem* item = queueItem(id)) item->resume["target"] = std::move(target);
  auto saving = save();
  co_await std::move(saving);
}

// Records the values of the snapshot, not of the file as it is now, so recheckAfterUpload can
// notice a later save. The queue item is removed here, before that check may add a new one.
void CloudSyncService::markUploaded(const QString& id, const ProjectSnapshot& before, const QString& revision) {
  CloudProjectEntry* entry = state_.find(id);
  if (!entry) return;
  entry->revision = revision;
  entry->sha256 = before.sha256;
  entry->size = before.size;
  entry->mtime = before.mtime;
  entry->syncedAt = appClock().nowUtc();
  entry->status = SyncStatus::synced;
  entry->error.reset();
  removeQueueItems(id);
}

QCoro::Task<> CloudSyncService::recheckAfterUpload(QString id) {
  const CloudProjectEntry* entry = state_.find(id);
  if (!entry) co_return;
  auto reading = statOnWorker(entry->path);
  // If the snapshot was taken at time 5000 and the file now says 7000, the project is queued
  // again. A stored size or time that is absent reads as -1 and so counts as changed. A file that
  // is gone is not queued.
  const FileStat now = co_await std::move(reading);
  CloudProjectEntry* current = state_.find(id);
  if (!current) co_return;
  // Saved again while the upload ran.
  if (now.kind == FileKind::file && (now.size != current->size.value_or(-1) || now.modifiedMs() != current->mtime.value_or(-1)))
    enqueueUpload(*current);
  nextTick();
}

// Decides what a failed upload means: keep the item with a wait, drop it, hand over to conflict
// handling, or pass an unknown exception on with entry and queue untouched.
CloudSyncService::AfterFailure CloudSyncService::applyUploadFailure(const QString& id, const std::exception_ptr& failure) {
  CloudQueueItem* item = queueItem(id);
  const auto attemptDelay = [&] {
    const qint64 before = item ? item->attempts : 0;
    // The count goes up, but the delay is looked up with the former value, so the first failure
    // gives 10 seconds and not 30.
    if (item) item->attempts = std::max<qint64>(before, 0) + 1;
    return uploadAttemptDelay(before);
  };
  const auto dropTarget = [&] {
    // Removes only the backend's part. The staged copy and its digest still match and can be sent
    // again.
    if (item && item->resume.is_object()) item->resume.erase("target");
  };
  const CloudProjectEntry* entry = state_.find(id);
  const CloudPlace place = entry ? cloudPlaceFromName(entry->place) : CloudPlace::local;
  try {
    std::rethrow_exception(failure);
  } catch (const CloudException& e) {
    switch (e.kind()) {
      case CloudFailure::conflict:
        // No retry until the conflict is dealt with; handleConflict queues the project again where
        // that is needed.
        removeQueueItems(id);
        return AfterFailure::conflict;
      case CloudFailure::quota:
        // Trying again by timer would not make room, so the item is dropped. The next save queues
        // the project anew.
        removeQueueItems(id);
        recordUploadFailure(id, false, e, std::nullopt);
        noteAccountFailure(place, e);
        return AfterFailure::done;
      case CloudFailure::disabled:
        // The account's state has to change first, so this uses the long wait and does not count
        // as an attempt.
        recordUploadFailure(id, true, e, kLongWait);
        noteAccountFailure(place, e);
        return AfterFailure::done;
      case CloudFailure::unauthorized:
      case CloudFailure::notConnected:
        recordUploadFailure(id, true, e, kLongWait);
        return AfterFailure::done;
      default:
        // Done before the wait is recorded, so the retry finds no resume data from a transfer that
        // has to start over.
        if (failsWithUndoneUpload(e.kind())) dropTarget();
        recordUploadFailure(id, true, e, attemptDelay());
        return AfterFailure::done;
    }
  } catch (const FileSystemError& e) {
    journal(QStringLiteral("cloud.snapshot"), e.textForm(), true);
    // Trouble with the local file is recorded as a server failure carrying its own text. The
    // project shows an error and is tried again with growing waits.
    recordUploadFailure(id, true, CloudException(CloudFailure::server, 0, e.textForm()), attemptDelay());
    return AfterFailure::done;
  } catch (...) {
    return AfterFailure::passOn;
  }
}

void CloudSyncService::recordUploadFailure(const QString& id, bool withItem, const CloudException& failure,
                                           std::optional<std::chrono::milliseconds> delay) {
  if (CloudProjectEntry* entry = state_.find(id)) {
    const CloudFailure kind = failure.kind();
    // These kinds mean that the place cannot be reached for now, so the project shows as offline
    // and not as an error.
    const bool away = kind == CloudFailure::offline || kind == CloudFailure::tooMany || kind == CloudFailure::unavailable;
    entry->status = away ? SyncStatus::offline : SyncStatus::error;
    entry->error = cloudFailureName(kind);
  }
  // The wait goes to the queue item, which runPass skips until that time and scheduleRetry uses
  // for its timer.
  if (withItem && delay)
    if (CloudQueueItem* item = queueItem(id)) item->notBefore = appClock().nowUtc().addMSecs(delay->count());
  journalCloud(QStringLiteral("cloud.upload"), failure);
  nextTick();
}

void CloudSyncService::noteAccountFailure(CloudPlace place, const CloudException& failure) {
  QMap<CloudPlace, CloudAccountStatus> accounts = accounts_;
  const std::optional<CloudAccountStatus> previous =
      accounts_.contains(place) ? std::optional<CloudAccountStatus>(accounts_.value(place)) : std::nullopt;
  const CloudFailureDetail& detail = failure.detail();
  CloudAccountStatus status;
  // Builds the account status from what the failure tells, and fills gaps from the last known
  // status. A failure that gives only the used bytes keeps the former quota; with no former status
  // the quota is 0 and the account counts as enabled.
  status.enabled = failure.kind() == CloudFailure::disabled ? false : (previous ? previous->enabled : true);
  status.reason = detail.reason ? detail.reason : (previous ? previous->reason : std::nullopt);
  status.readOnlyUntil = detail.readOnlyUntil ? detail.readOnlyUntil : (previous ? previous->readOnlyUntil : std::nullopt);
  status.quotaBytes = detail.quotaBytes ? *detail.quotaBytes : (previous ? previous->quotaBytes : 0);
  status.usedBytes = detail.usedBytes ? *detail.usedBytes : (previous ? previous->usedBytes : 0);
  if (previous) {
    status.chunkSize = previous->chunkSize;
    status.account = previous->account;
  }
  accounts[place] = status;
  accounts_ = std::move(accounts);
  Q_EMIT accountsChanged();
}

// Pulls first, so remote changes are known and local ones queued before the pass uploads. With
// resetRetries the waits are cleared and items are tried at once, though their attempt counts
// stay.
QCoro::Task<> CloudSyncService::refresh(bool resetRetries) {
  auto loading = load();
  co_await std::move(loading);
  if (resetRetries)
    for (CloudQueueItem& item : state_.queue) item.notBefore.reset();
  auto pulling = pull();
  co_await std::move(pulling);
  auto passing = syncOnce();
  co_await std::move(passing);
  // Reached only if neither step threw. Failures that pull and uploadItem deal with themselves do
  // not prevent it.
  state_.lastSync = appClock().nowUtc();
  auto saving = save();
  co_await std::move(saving);
  nextTick();
}

// --- pull and restore

QCoro::Task<> CloudSyncService::pull() {
  auto loading = load();
  co_await std::move(loading);
  std::vector<CloudPlace> places;
  const auto visit = [&](CloudPlace place) {
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  };
  for (const CloudProjectEntry& entry : state_.projects()) visit(cloudPlaceFromName(entry.place));
  // Signed-in places without a linked project are visited too, because their account status and
  // project list are published as well.
  for (const auto& [place, b] : backends_)
    if (b->isAvailable() && b->isSignedIn()) visit(place);

  for (CloudPlace place : places) {
    CloudBackend* backend = this->backend(place);
    if (!backend || !backend->isAvailable() || !backend->isSignedIn()) continue;
    std::optional<CloudException> failure;
    QList<CloudRemoteProject> records;
    try {
      auto fetching = backend->fetchAccount();
      CloudAccountStatus account = co_await std::move(fetching);
      QMap<CloudPlace, CloudAccountStatus> accounts = accounts_;
      accounts[place] = account;
      accounts_ = std::move(accounts);
      Q_EMIT accountsChanged();
      auto listing = backend->listProjects();
      records = co_await std::move(listing);
    } catch (const CloudException& e) {
      failure = e;
    }
    if (failure) {
      journalCloud(QStringLiteral("cloud.pull"), *failure);
      // Only entries that were synced turn offline; pending ones and errors keep their more
      // telling status. reconcile turns them back once the place answers.
      if (failure->kind() == CloudFailure::offline) {
        const QString name = cloudPlaceName(place);
        for (const CloudProjectEntry& entry : state_.projects())
          if (entry.place == name && entry.status == SyncStatus::synced) state_.find(entry.id)->status = SyncStatus::offline;
        nextTick();
      }
      continue;
    }
    QMap<CloudPlace, QList<CloudRemoteProject>> remote = remoteProjects_;
    remote[place] = records;
    remoteProjects_ = std::move(remote);
    Q_EMIT remoteProjectsChanged();

    QHash<QString, CloudRemoteProject> byId;
    for (const CloudRemoteProject& record : records) byId.insert(record.id, record);
    // The ids are gathered first, because reconcile suspends and may change the entries while a
    // loop over them would still be running.
    QStringList ids;
    const QString name = cloudPlaceName(place);
    for (const CloudProjectEntry& entry : state_.projects())
      if (entry.place == name) ids << entry.id;
    for (const QString& id : ids) {
      const auto found = byId.constFind(id);
      std::optional<CloudRemoteProject> record =
          found == byId.constEnd() ? std::nullopt : std::optional<CloudRemoteProject>(*found);
      // A cloud or file failure ends the work on this project only, and the loop goes on with the
      // next one.
      try {
        auto reconciling = reconcile(id, record, *backend);
        co_await std::move(reconciling);
      } catch (const CloudException& e) {
        journalCloud(QStringLiteral("cloud.pull"), e);
      } catch (const FileSystemError& e) {
        journal(QStringLiteral("cloud.pull"), e.textForm(), true);
      }
    }
  }
  auto saving = save();
  co_await std::move(saving);
  nextTick();
}

QCoro::Task<> CloudSyncService::reconcile(QString id, std::optional<CloudRemoteProject> record, CloudBackend& backend) {
  CloudProjectEntry* entry = state_.find(id);
  // A project with an open conflict, or one being uploaded, is left alone, since its revision is
  // about to change by other means.
  if (!entry || entry->conflictPath || (transfer_ && transfer_->id == id)) co_return;
  const bool queued = queueItem(id) != nullptr;
  const QString path = entry->path;
  auto checking = existsOnWorker(path);
  const bool present = co_await std::move(checking);
  entry = state_.find(id);
  if (!entry) co_return;
  if (!present) {
    entry->status = SyncStatus::error;
    entry->error = QStringLiteral("missing");
    co_return;
  }
  // The revision has to be cleared along with queuing: if it stayed, uploadSteps would see an
  // unchanged digest and never send the file.
  if (!record) {
    // Deleted from the place: uploaded again as a new project.
    entry->revision.reset();
    if (!queued) enqueueUpload(*entry);
    co_return;
  }
  if (record->deletedAt) {
    // A queued upload means there are newer local changes, so the entry is left for that upload to
    // settle.
    if (!queued) {
      entry->status = SyncStatus::error;
      entry->error = QStringLiteral("trashed");
    }
    co_return;
  }
  if (entry->status == SyncStatus::offline) entry->status = queued ? SyncStatus::pending : SyncStatus::synced;
  // The remote side has not moved since the last sync, so only a local change can matter. If there
  // is none, an old error is cleared and the entry is synced again.
  if (entry->revision && *entry->revision == record->revision) {
    if (!queued) {
      auto comparing = localChanged(id);
      const bool changed = co_await std::move(comparing);
      entry = state_.find(id);
      if (!entry) co_return;
      if (changed) enqueueUpload(*entry);
      if (entry->status != SyncStatus::pending) {
        entry->status = SyncStatus::synced;
        entry->error.reset();
      }
    }
    co_return;
  }
  // From here on the remote revision is not the one last synced. With a known revision,
  // localChanged tells whether this side moved too; without one, the file itself is compared with
  // the remote digest. If both sides differ it is a conflict, otherwise the remote version can be
  // taken.
  bool changedHere = false;
  std::optional<QString> localDigest;
  if (!entry->revision && record->sha256.isEmpty() && !record->contentHash.isEmpty()) {
    // A place that keeps no SHA-256 (Dropbox) still has its own digest of the content.
    const CloudBackend* place = &backend;
    auto hashing = onWorker([place, path] { return place->contentHashOf(path); });
    changedHere = co_await std::move(hashing) != record->contentHash;
  } else if (!entry->revision) {
    auto hashing = digestOnWorker(path);
    localDigest = co_await std::move(hashing);
    changedHere = *localDigest != record->sha256;
  } else {
    auto comparing = localChanged(id);
    changedHere = co_await std::move(comparing);
  }
  entry = state_.find(id);
  if (!entry) co_return;
  if (changedHere) {
    // Takes any queued upload away first, so that it cannot run before the user has chosen.
    removeQueueItems(id);
    auto handling = handleConflict(id, backend, record);
    co_await std::move(handling);
    co_return;
  }
  if (!entry->revision) {
    // The file already holds the remote content (a second computer linking its copy).
    auto reading = statOnWorker(path);
    const FileStat status = co_await std::move(reading);
    // Unset only after the comparison by the place's own digest. The record has no SHA-256 then,
    // so the file is hashed, which gives later checks a value to compare with.
    if (!localDigest) {
      auto hashing = knownOrFileDigest(record->sha256, path);
      localDigest = co_await std::move(hashing);
    }
    entry = state_.find(id);
    if (!entry) co_return;
    entry->revision = record->revision;
    entry->sha256 = *localDigest;
    entry->size = status.size;
    entry->mtime = status.modifiedMs();
    entry->status = SyncStatus::synced;
    removeQueueItems(id);
    co_return;
  }
  if (isOpen(path)) {
    // Never replaced under the user: noted, and fetched when the project closes.
    if (entry->newerRevision != record->revision) {
      // Remembering the revision keeps onNewer to one call per revision, even though the pull is
      // repeated.
      entry->newerRevision = record->revision;
      entry->newerDevice = record->device;
      if (onNewer) onNewer(*entry);
    }
    co_return;
  }
  auto downloading = downloadRemote(id, *record, backend);
  co_await std::move(downloading);
}

// Says whether the file differs from the last synced content. When it cannot tell, because entry,
// digest or file is absent, it answers true, which leads to an upload or a conflict and not to
// overwriting the file.
QCoro::Task<bool> CloudSyncService::localChanged(QString id) {
  const CloudProjectEntry* entry = state_.find(id);
  if (!entry) co_return true;
  const QString path = entry->path;
  auto reading = statOnWorker(path);
  const FileStat status = co_await std::move(reading);
  entry = state_.find(id);
  if (!entry || !entry->sha256 || status.kind != FileKind::file) co_return true;
  // Equal size and time spare the hashing. If only the time moved, say from 1000 to 2000, the
  // digest decides; when that matches, 2000 is stored and the answer is false.
  if (entry->size == status.size && entry->mtime == status.modifiedMs()) co_return false;
  auto hashing = digestOnWorker(path);
  const QString digest = co_await std::move(hashing);
  CloudProjectEntry* current = state_.find(id);
  if (!current || current->sha256 != digest) co_return true;
  // Touched without a change: remembered, so it is hashed once.
  current->size = status.size;
  current->mtime = status.modifiedMs();
  co_return false;
}

QCoro::Task<> CloudSyncService::downloadRemote(QString id, CloudRemoteProject record, CloudBackend& backend) {
  CloudProjectEntry* entry = state_.find(id);
  if (!entry) co_return;
  entry->status = SyncStatus::syncing;
  nextTick();
  const QString path = entry->path;
  const QString hidden = hiddenDownloadPath(path);
  std::optional<CloudException> failure;
  std::exception_ptr other;
  try {
    auto downloading = downloadThrough(backend, id, record.revision, record.sha256, hidden, path);
    co_await std::move(downloading);
    // Size and time are read after the file is in place, so the next localChanged does not take
    // the download for a local edit.
    auto reading = statOnWorker(path);
    const FileStat status = co_await std::move(reading);
    auto hashing = knownOrFileDigest(record.sha256, path);
    const QString digest = co_await std::move(hashing);
    if (CloudProjectEntry* e = state_.find(id)) {
      e->revision = record.revision;
      e->sha256 = digest;
      e->size = status.size;
      e->mtime = status.modifiedMs();
      e->syncedAt = appClock().nowUtc();
      e->newerRevision.reset();
      e->newerDevice.reset();
      e->status = SyncStatus::synced;
      e->error.reset();
    }
  } catch (const CloudException& e) {
    failure = e;
  } catch (...) {
    other = std::current_exception();
  }
  if (other) {
    // Without this the entry would stay at syncing after an unexpected failure. Cloud failures are
    // recorded and journaled below and not passed on.
    if (CloudProjectEntry* e = state_.find(id); e && e->status == SyncStatus::syncing) e->status = SyncStatus::error;
    std::rethrow_exception(other);
  }
  if (failure) {
    if (CloudProjectEntry* e = state_.find(id)) {
      e->status = failure->kind() == CloudFailure::offline ? SyncStatus::offline : SyncStatus::error;
      e->error = cloudFailureName(failure->kind());
    }
    journalCloud(QStringLiteral("cloud.download"), *failure);
  }
  nextTick();
}

QCoro::Task<> CloudSyncService::refreshEntry(QString id) {
  auto loading = load();
  co_await std::move(loading);
  const CloudProjectEntry* entry = state_.find(id);
  CloudBackend* backend = entry ? this->backend(cloudPlaceFromName(entry->place)) : nullptr;
  if (!entry || !backend) co_return;
  auto listing = backend->listProjects();
  const QList<CloudRemoteProject> records = co_await std::move(listing);
  const auto found = std::find_if(records.begin(), records.end(), [&](const CloudRemoteProject& r) { return r.id == id; });
  // The place no longer lists the project; the next pull decides what to do about that.
  if (found == records.end()) co_return;
  const CloudRemoteProject record = *found;
  entry = state_.find(id);
  if (!entry || entry->conflictPath || (transfer_ && transfer_->id == id)) co_return;
  // The revision noted while the project was open has been taken already, so the note is dropped.
  if (entry->revision && *entry->revision == record.revision) {
    state_.find(id)->newerRevision.reset();
    state_.find(id)->newerDevice.reset();
  } else {
    auto comparing = localChanged(id);
    const bool changed = co_await std::move(comparing);
    if (!state_.find(id)) co_return;
    // The project was edited while the newer revision waited, so downloading would lose those
    // edits.
    if (changed) {
      removeQueueItems(id);
      auto handling = handleConflict(id, *backend, record);
      co_await std::move(handling);
    } else {
      auto downloading = downloadRemote(id, record, *backend);
      co_await std::move(downloading);
    }
  }
  auto saving = save();
  co_await std::move(saving);
}

QCoro::Task<> CloudSyncService::restoreRevision(QString id, QString revision) {
  auto loading = load();
  co_await std::move(loading);
  const CloudProjectEntry* entry = state_.find(id);
  CloudBackend* backend = entry ? this->backend(cloudPlaceFromName(entry->place)) : nullptr;
  if (!entry || !backend) co_return;
  // The restore happens at the place. The local file follows through the pull, under the same
  // rules as any remote change: an open project only gets a note.
  auto restoring = backend->restoreRevision(id, revision);
  co_await std::move(restoring);
  auto pulling = pull();
  co_await std::move(pulling);
}

QCoro::Task<QList<CloudRevision>> CloudSyncService::listVersions(QString id) {
  auto loading = load();
  co_await std::move(loading);
  const CloudProjectEntry* entry = state_.find(id);
  CloudBackend* backend = entry ? this->backend(cloudPlaceFromName(entry->place)) : nullptr;
  // An unlinked project, or a place without a backend, gives an empty list and not an error.
  if (!entry || !backend) co_return QList<CloudRevision>();
  auto listing = backend->listRevisions(id);
  co_return co_await std::move(listing);
}

QCoro::Task<QString> CloudSyncService::downloadCloudProject(CloudPlace place, CloudRemoteProject item, QString folder) {
  auto loading = load();
  co_await std::move(loading);
  CloudBackend* backend = this->backend(place);
  if (!backend) throw CloudException(CloudFailure::notConnected);
  const QString base = sanitizeFileName(item.title.isEmpty() ? QStringLiteral("Quvrel") : item.title);
  QCoro::Task<QString> choosing = onWorker([folder, base] {
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create %1").arg(folder));
    QString path = joinPath(folder, base + QStringLiteral(".qvx"));
    // Tries "Plan.qvx", then "Plan (2).qvx" and so on. Anything found under a name counts as
    // taken, not just a file.
    for (int n = 2; fileStat(path).kind != FileKind::notFound; ++n)
      path = joinPath(folder, base + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").qvx"));
    return path;
  });
  const QString path = co_await std::move(choosing);
  // The entry is created only after this has succeeded, so a failed download leaves neither a file
  // nor a link and the caller gets the exception.
  auto downloading = downloadThrough(*backend, item.id, item.revision, item.sha256, hiddenDownloadPath(path), path);
  co_await std::move(downloading);
  auto reading = statOnWorker(path);
  const FileStat status = co_await std::move(reading);
  auto hashing = knownOrFileDigest(item.sha256, path);
  const QString digest = co_await std::move(hashing);
  CloudProjectEntry entry;
  entry.id = item.id;
  entry.path = path;
  entry.place = cloudPlaceName(place);
  entry.title = item.title;
  // A record without a kind keeps the default that a new entry starts with.
  entry.kind = item.kind.isEmpty() ? entry.kind : item.kind;
  entry.revision = item.revision;
  entry.sha256 = digest;
  entry.size = status.size;
  entry.mtime = status.modifiedMs();
  entry.syncedAt = appClock().nowUtc();
  entry.status = SyncStatus::synced;
  state_.put(std::move(entry));
  auto saving = save();
  co_await std::move(saving);
  nextTick();
  co_return path;
}

QCoro::Task<> CloudSyncService::restoreCloudProject(CloudPlace place, QString id) {
  if (CloudBackend* backend = this->backend(place)) {
    // No revision is named, as the project itself is brought back. The pull below then updates the
    // lists and the linked entries.
    auto restoring = backend->restoreRevision(id, std::nullopt);
    co_await std::move(restoring);
  }
  auto pulling = pull();
  co_await std::move(pulling);
}

// --- conflicts

QCoro::Task<> CloudSyncService::handleConflict(QString id, CloudBackend& backend, std::optional<CloudRemoteProject> record) {
  // Fetches the other side's version into a copy beside the project and marks the entry; the
  // project file itself is not touched. Callers that have no remote record let it be looked up
  // here.
  if (!record) {
    auto listing = backend.listProjects();
    const QList<CloudRemoteProject> records = co_await std::move(listing);
    for (const CloudRemoteProject& r : records)
      if (r.id == id) record = r;
    if (!record) {
      // Gone from the place meanwhile: uploaded as a new project.
      if (CloudProjectEntry* entry = state_.find(id)) {
        entry->revision.reset();
        enqueueUpload(*entry);
      }
      co_return;
    }
  }
  const CloudProjectEntry* entry = state_.find(id);
  if (!entry) co_return;
  const QDateTime date = record->modified ? record->modified->toLocalTime() : appClock().nowLocal();
  const QString device = record->device.isEmpty() ? QStringLiteral("?") : record->device;
  const QString title = entry->title.isEmpty() ? pathBaseNameWithoutExtension(entry->path) : entry->title;
  // Title and device name are free text, so the whole name is sanitized before it becomes a file
  // name.
  const QString name = sanitizeFileName(conflictName(title, device, date));
  const QString path = entry->path;
  QCoro::Task<QString> choosing = onWorker([path, name] {
    return firstFreeCopyPath(path, name, [](const QString& p) { return fileStat(p).kind != FileKind::notFound; });
  });
  const QString candidate = co_await std::move(choosing);
  const QString hidden = replaceFileName(path, QStringLiteral(".") + pathBaseName(candidate) + QStringLiteral(".cloud"));
  std::optional<CloudException> failure;
  try {
    auto downloading = downloadThrough(backend, id, record->revision, record->sha256, hidden, candidate);
    co_await std::move(downloading);
  } catch (const CloudException& e) {
    failure = e;
  }
  CloudProjectEntry* current = state_.find(id);
  if (!current) co_return;
  // Without the copy there is nothing to choose from, so no conflict is marked. The upload is
  // queued with a wait, and if the place refuses it again, the handling starts over. The wait must
  // be set after enqueueUpload, which clears it.
  if (failure) {
    current->error = cloudFailureName(failure->kind());
    enqueueUpload(*current);
    if (CloudQueueItem* item = queueItem(id)) item->notBefore = appClock().nowUtc().addMSecs(kConflictRetry.count());
    journalCloud(QStringLiteral("cloud.conflict"), *failure);
    co_return;
  }
  current->status = SyncStatus::conflict;
  current->error.reset();
  // While this is set, runPass, reconcile and refreshEntry leave the project alone.
  current->conflictPath = candidate;
  current->conflictRevision = record->revision;
  current->conflictSha = record->sha256;
  current->conflictDevice = record->device;
  current->conflictAt = record->modified;
  journal(QStringLiteral("cloud.conflict"), QStringLiteral("both sides changed (") + current->place + QStringLiteral(")"),
          true);
  // Stored before onConflict is told, so the conflict survives a restart even if the user does not
  // answer.
  auto saving = save();
  co_await std::move(saving);
  nextTick();
  if (onConflict)
    if (const CloudProjectEntry* flagged = state_.find(id)) onConflict(*flagged);
}

QCoro::Task<> CloudSyncService::applyConflictChoice(QString id, ConflictChoice choice) {
  auto loading = load();
  co_await std::move(loading);
  const CloudProjectEntry* entry = state_.find(id);
  if (!entry || !entry->conflictPath) co_return;
  // Copied out because the steps below suspend, and the entry may be gone or changed afterwards.
  const QString path = entry->path;
  const QString copy = *entry->conflictPath;
  // If the recorded copy does not lie beside the project, it is neither renamed, deleted nor
  // detached.
  const bool sibling = isSiblingOf(path, copy);
  const QString otherRevision = entry->conflictRevision.value_or(QString());
  const QString otherSha = entry->conflictSha.value_or(QString());

  if (choice == ConflictChoice::keepOther) {
    bool haveCopy = false;
    if (sibling) {
      auto checking = existsOnWorker(copy);
      haveCopy = co_await std::move(checking);
    }
    if (haveCopy) {
      auto placing = renameOnWorker(copy, path);
      co_await std::move(placing);
    } else {
      // The copy went missing: fetched again before the other side is taken.
      const CloudProjectEntry* e = state_.find(id);
      CloudBackend* backend = e ? this->backend(cloudPlaceFromName(e->place)) : nullptr;
      // Nothing has been changed at this point, so the conflict stays open and the choice can be
      // made again.
      if (!backend) throw CloudException(CloudFailure::notConnected);
      auto downloading = downloadThrough(*backend, id, otherRevision, otherSha, hiddenDownloadPath(path), path);
      co_await std::move(downloading);
    }
    auto reading = statOnWorker(path);
    const FileStat status = co_await std::move(reading);
    auto hashing = knownOrFileDigest(otherSha, path);
    const QString digest = co_await std::move(hashing);
    CloudProjectEntry* current = state_.find(id);
    if (!current) co_return;
    current->revision = otherRevision;
    current->sha256 = digest;
    current->size = status.size;
    current->mtime = status.modifiedMs();
    current->syncedAt = appClock().nowUtc();
    current->newerRevision.reset();
    current->newerDevice.reset();
    // Has to come before the status is set, because it leaves the entry pending, and nothing
    // remains to be sent after taking the other version.
    current->resetToPending();
    current->status = SyncStatus::synced;
    removeQueueItems(id);
  } else {
    if (sibling) {
      // Keeping one's own version discards the copy. With the remaining choice the copy stays on
      // disk and is handed to detachCopy, if that hook is set.
      if (choice == ConflictChoice::keepMine) {
        auto deleting = deleteOnWorker(copy);
        co_await std::move(deleting);
      } else {
        auto checking = existsOnWorker(copy);
        const bool haveCopy = co_await std::move(checking);
        if (haveCopy && detachCopy) {
          auto detaching = detachCopy(copy);
          co_await std::move(detaching);
        }
      }
    }
    CloudProjectEntry* current = state_.find(id);
    if (!current) co_return;
    // The next upload names the other side's revision as its base, so it is accepted.
    current->revision = otherRevision;
    // With the other side's digest stored, uploadSteps sends the project only if its content
    // really differs from that version.
    current->sha256 = otherSha;
    current->resetToPending();
    // Works only after resetToPending, since enqueueUpload leaves a conflict status as it is.
    enqueueUpload(*current);
  }
  auto saving = save();
  co_await std::move(saving);
  nextTick();
  // Taking the other version leaves nothing to upload; the other choices send the project now,
  // even with automatic sync off.
  if (choice != ConflictChoice::keepOther) requestSync();
}

}  // namespace quvrel
