#pragma once

#include <QFuture>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "cloud/cloud_sync_state.h"
#include "core/ui_text.h"

namespace quvrel {

// How reading "sync.json" went.
struct SyncStateLoad {
  enum class Outcome { absent, loaded, unreadable };
  Outcome outcome = Outcome::absent;
  CloudSyncState state;
  // An unreadable file is kept under this name (empty when it could not be moved), so the links it
  // held are not lost to the next write.
  QString keptAs;
};

// The sync state file "cloud/sync.json" in the application support folder and the staged copies
// in "cloud/staging". Reads are tolerant, writes go one after the other through "sync.json.saving"
// renamed over the file, staged copies through "<id>.qvx.copying". Failures are journalled under
// "cloud.load" and "cloud.save".
class SyncStateFile {
 public:
  // The support folder is asked for on every call (the platform's, unless given).
  explicit SyncStateFile(std::function<QString()> supportFolder = {});

  QString cloudFolder() const;
  QString stateFile() const;
  QString stagingFolder() const;
  // The staged copy of a project; throws FormatException when the id is not a cloud id.
  QString stagedCopyPath(const QString& id) const;

  // Reads the file. A file that cannot be read, is no JSON or holds no object is journalled,
  // moved aside as "sync.json.broken-<yyyyMMdd-HHmmss>", and reported; the state is then empty.
  QCoro::Task<SyncStateLoad> load();

  // Writes the state as it is now, behind every earlier write; a failed write does not stop the
  // following ones. The future completes when this write has ended, failed or not.
  QFuture<void> save(const CloudSyncState& state);

  // Copies the project file to its staged copy, through a temporary sibling; the staged path.
  QCoro::Task<QString> stageCopy(QString id, QString source);

  // Why the state could not be read at the last load: the place the broken file was kept, or
  // none when the last load went well.
  const std::optional<SyncStateLoad>& loadProblem() const { return problem_; }

 private:
  std::function<QString()> supportFolder_;
  std::optional<SyncStateLoad> problem_;
  bool writesHeld_ = false;  // the broken file is still where the next write would replace it
};

// The error status the cloud views show after an unreadable file; empty when the load went well.
QString syncStateProblemText(const UiText& texts, const SyncStateLoad& load, const QString& stateFile);

}  // namespace quvrel
