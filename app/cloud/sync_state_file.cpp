/*
 * Keeps the cloud sync state in one JSON file and copies project files into a staging folder
 * beside it. A load either fills the state or, when reading fails, tries to rename the file aside
 * and reports an empty state. If that rename fails too, writes are held, and each save is
 * journalled and dropped instead of replacing the file. A later load that succeeds, or that
 * manages the rename, lifts the hold. Copying and renaming run on a worker.
 */
#include "cloud/sync_state_file.h"

#include <QDir>
#include <QFile>

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "cloud/cloud_files.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_paths.h"
#include "core/error_report.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/state_file.h"

namespace quvrel {

namespace {

// Moves the unreadable file out of the way of the next write; the name it now has, or "".
QString keepAside(const QString& path, const QDateTime& now) {
  const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = path + QStringLiteral(".broken-") + stamp;
  // QFile::rename refuses an existing target, so a second file set aside within the same second
  // ends in "-2", the next in "-3".
  for (int n = 2; QFile::exists(target); ++n) target = path + QStringLiteral(".broken-%1-%2").arg(stamp).arg(n);
  return QFile::rename(path, target) ? target : QString();
}

}  // namespace

SyncStateFile::SyncStateFile(std::function<QString()> supportFolder)
    : supportFolder_(supportFolder ? std::move(supportFolder) : std::function<QString()>(appSupportDir)) {}

QString SyncStateFile::cloudFolder() const { return joinPath(supportFolder_(), QStringLiteral("cloud")); }

QString SyncStateFile::stateFile() const { return joinPath(cloudFolder(), QStringLiteral("sync.json")); }

QString SyncStateFile::stagingFolder() const { return joinPath(cloudFolder(), QStringLiteral("staging")); }

QString SyncStateFile::stagedCopyPath(const QString& id) const {
  // The id becomes part of a file name, so it is checked before a path is built from it.
  if (!isCloudProjectId(id)) throw FormatException(QStringLiteral("not a cloud project id"));
  return joinPath(stagingFolder(), id + QStringLiteral(".qvx"));
}

QCoro::Task<SyncStateLoad> SyncStateFile::load() {
  const QString path = stateFile();
  SyncStateLoad result;
  std::exception_ptr failure;
  try {
    QCoro::Task<StateFileContent> reading = readStateFile(path);
    const StateFileContent content = co_await std::move(reading);
    if (content.exists) {
      const OrderedJson parsed = parseJsonStrict(content.bytes);
      if (!parsed.is_object()) throw FormatException(QStringLiteral("sync.json holds no JSON object"));
      result.state.fromJson(parsed);
      result.outcome = SyncStateLoad::Outcome::loaded;
    }
  } catch (...) {
    // Only stored here, because a coroutine cannot co_await inside a catch handler and the move
    // below is awaited.
    failure = std::current_exception();
  }
  if (!failure) {
    problem_.reset();
    writesHeld_ = false;
    co_return result;
  }
  reportError(QStringLiteral("cloud.load"), failure);
  const QDateTime now = appClock().nowLocal();
  QCoro::Task<QString> moving = onWorker([path, now] { return keepAside(path, now); });
  result.keptAs = co_await std::move(moving);
  result.outcome = SyncStateLoad::Outcome::unreadable;
  // Drops whatever was parsed before the failure, so callers get either a full state or an empty
  // one.
  result.state = CloudSyncState();
  writesHeld_ = result.keptAs.isEmpty();
  if (writesHeld_)
    reportError(QStringLiteral("cloud.load"), QStringLiteral("%1 could not be moved aside; it is left as it is").arg(path));
  problem_ = result;
  co_return result;
}

// The state is encoded during the call, so later changes to it do not reach this write. A held
// write returns a finished future, which therefore does not prove that anything was written.
QFuture<void> SyncStateFile::save(const CloudSyncState& state) {
  const auto journal = [](const std::exception_ptr& error) { reportError(QStringLiteral("cloud.save"), error); };
  if (writesHeld_) {
    journal(std::make_exception_ptr(FileSystemError(
        QStringLiteral("%1 was not written: the unreadable file it would replace is kept").arg(stateFile()))));
    return QtFuture::makeReadyFuture();
  }
  // The folder is made, with its parents, by the write itself.
  return queueStateWrite(stateFile(), encodeJson(state.toJson()), journal);
}

QString syncStateProblemText(const UiText& texts, const SyncStateLoad& load, const QString& stateFile) {
  if (load.outcome != SyncStateLoad::Outcome::unreadable) return QString();
  if (load.keptAs.isEmpty())
    return texts.text(QStringLiteral("cloud_state_unreadable_held"), {{QStringLiteral("file"), stateFile}});
  return texts.text(QStringLiteral("cloud_state_unreadable"), {{QStringLiteral("file"), load.keptAs}});
}

// The paths are worked out before the worker starts, so a bad id fails before a folder is made.
// The worker uses only its own copies of the strings and never this object.
QCoro::Task<QString> SyncStateFile::stageCopy(QString id, QString source) {
  const QString target = stagedCopyPath(id);
  const QString folder = stagingFolder();
  QCoro::Task<QString> copying = onWorker([source, target, folder] {
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create %1").arg(folder));
    copyFileThrough(source, target, QStringLiteral(".copying"));
    return target;
  });
  co_return co_await std::move(copying);
}

}  // namespace quvrel
