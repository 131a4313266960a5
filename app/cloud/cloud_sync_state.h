#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "core/json_io.h"

namespace quvrel {

// The state of one synchronised project; the stored text is the name.
enum class SyncStatus { synced, pending, syncing, conflict, error, offline };

QString syncStatusName(SyncStatus status);
// An unknown text, and "syncing" (an interrupted pass never survives a restart), read as pending.
SyncStatus syncStatusFromStored(const QString& text);

// One synchronised project, as the sync service keeps it and "sync.json" stores it.
struct CloudProjectEntry {
  QString id;     // the project's cloud id, a lower-case UUID
  QString path;   // full path of the local project file
  QString place;  // stored name of the place
  QString title;
  QString kind = QStringLiteral("comic");
  std::optional<QString> revision;
  std::optional<QString> sha256;
  std::optional<qint64> size;
  std::optional<qint64> mtime;  // ms since 1970, rounded down
  std::optional<QDateTime> syncedAt;
  SyncStatus status = SyncStatus::pending;
  std::optional<QString> error;  // a failure kind's name, "missing" or "trashed"
  std::optional<QString> conflictPath;
  std::optional<QString> conflictRevision;
  std::optional<QString> conflictSha;
  std::optional<QString> conflictDevice;
  std::optional<QDateTime> conflictAt;
  std::optional<QString> newerRevision;
  std::optional<QString> newerDevice;

  bool operator==(const CloudProjectEntry&) const = default;

  // Clears the conflict and the error and waits for the next pass.
  void resetToPending();

  // All nineteen keys, always, in this order; absent values as null.
  OrderedJson toJson() const;
  // None unless an object whose "id" is a cloud id and whose "path" and "place" are texts; other
  // fields of the wrong type take their defaults.
  static std::optional<CloudProjectEntry> fromJson(const OrderedJson& value);
};

// One project waiting to be uploaded.
struct CloudQueueItem {
  QString id;
  qint64 attempts = 0;
  std::optional<QDateTime> notBefore;
  OrderedJson resume = OrderedJson::object();  // what an interrupted upload needs to go on

  bool operator==(const CloudQueueItem&) const = default;

  OrderedJson toJson() const;
  static std::optional<CloudQueueItem> fromJson(const OrderedJson& value);
};

// Everything the sync service knows about synchronised projects.
class CloudSyncState {
 public:
  bool automatic = true;
  std::optional<QDateTime> lastSync;
  std::vector<CloudQueueItem> queue;

  // The projects in insertion order (the file's order when read).
  const std::vector<CloudProjectEntry>& projects() const { return projects_; }
  CloudProjectEntry* find(const QString& id);
  const CloudProjectEntry* find(const QString& id) const;
  // Replaces the entry with the same id in its place, or appends it.
  CloudProjectEntry& put(CloudProjectEntry entry);
  // Removes the entry and its queue items.
  void remove(const QString& id);

  OrderedJson toJson() const;
  // Reads a decoded file tolerantly: projects and queue are emptied first; a value that is not an
  // object changes nothing else; bad records are dropped, queue items without entry too.
  void fromJson(const OrderedJson& value);

  bool operator==(const CloudSyncState&) const = default;

 private:
  std::vector<CloudProjectEntry> projects_;
};

}  // namespace quvrel
