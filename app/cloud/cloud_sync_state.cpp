/*
 * Turns the sync state into JSON and back, and keeps the list of projects together with the queue
 * of uploads. Reading is tolerant: each record is decoded on its own, so one bad record is left
 * out without losing the others. Entries and queue items are tied by the project id, and the
 * projects are read before the queue because an item is kept only when its project is already
 * known. Status texts pass through one pair of functions, so the stored names stay the same in
 * both directions.
 */
#include "cloud/cloud_sync_state.h"

#include <array>
#include <cmath>

#include "cloud/cloud_json.h"
#include "cloud/cloud_paths.h"

namespace quvrel {

namespace {

// The list that stored texts are compared with; a status left out of it would be written by name
// but read back as pending.
constexpr std::array<SyncStatus, 6> kStatuses = {SyncStatus::synced,   SyncStatus::pending, SyncStatus::syncing,
                                                 SyncStatus::conflict, SyncStatus::error,   SyncStatus::offline};

// An absent text becomes null while an empty one stays a string, so the file keeps the two apart.
OrderedJson textOrNull(const std::optional<QString>& text) {
  return text ? OrderedJson(toStdString(*text)) : OrderedJson(nullptr);
}
OrderedJson numberOrNull(const std::optional<qint64>& number) {
  return number ? OrderedJson(*number) : OrderedJson(nullptr);
}
OrderedJson dateOrNull(const std::optional<QDateTime>& date) {
  return date ? OrderedJson(toStdString(isoDateText(*date))) : OrderedJson(nullptr);
}

// A number cut to its integer part ("size" 12.7 reads 12); a value beyond the integers is none.
std::optional<qint64> optionalInteger(const OrderedJson& object, const char* key) {
  const OrderedJson* value = jsonMember(object, key);
  if (!value || !value->is_number()) return std::nullopt;
  // Whole numbers skip the double, which would lose digits above 2^53.
  if (value->is_number_integer()) return value->get<qint64>();
  const double d = value->get<double>();
  // The bound lies just under 2^63 (about 9.22e18), beyond which the cast to qint64 is undefined;
  // 1e19 therefore gives none.
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
  return qint64(std::trunc(d));
}

std::optional<QDateTime> optionalDate(const OrderedJson& object, const char* key) {
  const OrderedJson* value = jsonMember(object, key);
  return value ? parseDateOrNull(*value) : std::nullopt;
}

}  // namespace

// These names are stored in the file and also end the "cloud_status_" text keys, so changing one
// affects both.
QString syncStatusName(SyncStatus status) {
  switch (status) {
    case SyncStatus::synced: return QStringLiteral("synced");
    case SyncStatus::pending: return QStringLiteral("pending");
    case SyncStatus::syncing: return QStringLiteral("syncing");
    case SyncStatus::conflict: return QStringLiteral("conflict");
    case SyncStatus::error: return QStringLiteral("error");
    case SyncStatus::offline: return QStringLiteral("offline");
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can point
  // out a status that was forgotten.
  return QStringLiteral("pending");
}

// The comparison is exact and case-sensitive: "Synced" matches nothing and reads as pending.
SyncStatus syncStatusFromStored(const QString& text) {
  for (SyncStatus status : kStatuses)
    if (syncStatusName(status) == text) return status == SyncStatus::syncing ? SyncStatus::pending : status;
  return SyncStatus::pending;
}

// The known revision, checksum, size and newer revision stay as they are; only the conflict, the
// error and the status change.
void CloudProjectEntry::resetToPending() {
  conflictPath.reset();
  conflictRevision.reset();
  conflictSha.reset();
  conflictDevice.reset();
  conflictAt.reset();
  error.reset();
  status = SyncStatus::pending;
}

OrderedJson CloudProjectEntry::toJson() const {
  OrderedJson o = OrderedJson::object();
  o["id"] = toStdString(id);
  o["path"] = toStdString(path);
  o["place"] = toStdString(place);
  o["title"] = toStdString(title);
  o["kind"] = toStdString(kind);
  o["revision"] = textOrNull(revision);
  o["sha256"] = textOrNull(sha256);
  o["size"] = numberOrNull(size);
  o["mtime"] = numberOrNull(mtime);
  o["syncedAt"] = dateOrNull(syncedAt);
  // "syncing" is written as it is; it turns into pending only when the file is read.
  o["status"] = toStdString(syncStatusName(status));
  o["error"] = textOrNull(error);
  o["conflictPath"] = textOrNull(conflictPath);
  o["conflictRevision"] = textOrNull(conflictRevision);
  o["conflictSha"] = textOrNull(conflictSha);
  o["conflictDevice"] = textOrNull(conflictDevice);
  o["conflictAt"] = dateOrNull(conflictAt);
  o["newerRevision"] = textOrNull(newerRevision);
  o["newerDevice"] = textOrNull(newerDevice);
  return o;
}

std::optional<CloudProjectEntry> CloudProjectEntry::fromJson(const OrderedJson& value) {
  if (!value.is_object()) return std::nullopt;
  const std::optional<QString> id = jsonOptionalString(value, "id");
  const std::optional<QString> path = jsonOptionalString(value, "path");
  const std::optional<QString> place = jsonOptionalString(value, "place");
  // These three are required, but only the id is checked for its form; the place is kept as text,
  // even if its name is unknown.
  if (!id || !path || !place || !isCloudProjectId(*id)) return std::nullopt;
  CloudProjectEntry entry;
  entry.id = *id;
  entry.path = *path;
  entry.place = *place;
  entry.title = jsonOptionalString(value, "title").value_or(QString());
  entry.kind = jsonOptionalString(value, "kind").value_or(QStringLiteral("comic"));
  entry.revision = jsonOptionalString(value, "revision");
  entry.sha256 = jsonOptionalString(value, "sha256");
  entry.size = optionalInteger(value, "size");
  entry.mtime = optionalInteger(value, "mtime");
  entry.syncedAt = optionalDate(value, "syncedAt");
  entry.status = syncStatusFromStored(jsonOptionalString(value, "status").value_or(QString()));
  entry.error = jsonOptionalString(value, "error");
  entry.conflictPath = jsonOptionalString(value, "conflictPath");
  entry.conflictRevision = jsonOptionalString(value, "conflictRevision");
  entry.conflictSha = jsonOptionalString(value, "conflictSha");
  entry.conflictDevice = jsonOptionalString(value, "conflictDevice");
  entry.conflictAt = optionalDate(value, "conflictAt");
  entry.newerRevision = jsonOptionalString(value, "newerRevision");
  entry.newerDevice = jsonOptionalString(value, "newerDevice");
  return entry;
}

OrderedJson CloudQueueItem::toJson() const {
  OrderedJson o = OrderedJson::object();
  o["id"] = toStdString(id);
  o["attempts"] = attempts;
  o["notBefore"] = dateOrNull(notBefore);
  // Something other than an object is written as an empty object, the same default that fromJson
  // leaves when it finds no usable one.
  o["resume"] = resume.is_object() ? resume : OrderedJson::object();
  return o;
}

std::optional<CloudQueueItem> CloudQueueItem::fromJson(const OrderedJson& value) {
  if (!value.is_object()) return std::nullopt;
  const std::optional<QString> id = jsonOptionalString(value, "id");
  if (!id || !isCloudProjectId(*id)) return std::nullopt;
  CloudQueueItem item;
  item.id = *id;
  // A fractional count is cut, so 2.7 reads 2, and a missing one starts again at 0.
  item.attempts = optionalInteger(value, "attempts").value_or(0);
  item.notBefore = optionalDate(value, "notBefore");
  const OrderedJson* resume = jsonMember(value, "resume");
  if (resume && resume->is_object()) item.resume = *resume;
  return item;
}

// Searches from the front and returns null for an unknown id. The pointer leads into the vector,
// so it must not be kept across a put that appends or a remove.
CloudProjectEntry* CloudSyncState::find(const QString& id) {
  for (auto& entry : projects_)
    if (entry.id == id) return &entry;
  return nullptr;
}

// The cast only reuses the search above, which changes nothing, and the result is const again.
const CloudProjectEntry* CloudSyncState::find(const QString& id) const {
  return const_cast<CloudSyncState*>(this)->find(id);
}

// The returned reference holds until the list next grows or shrinks. Replacing keeps the position,
// so pointers to that entry then see the new content.
CloudProjectEntry& CloudSyncState::put(CloudProjectEntry entry) {
  if (CloudProjectEntry* existing = find(entry.id)) {
    *existing = std::move(entry);
    return *existing;
  }
  projects_.push_back(std::move(entry));
  return projects_.back();
}

// Clears both lists so that no queue item is left pointing at a project that is gone; an unknown
// id changes nothing.
void CloudSyncState::remove(const QString& id) {
  std::erase_if(projects_, [&](const CloudProjectEntry& e) { return e.id == id; });
  std::erase_if(queue, [&](const CloudQueueItem& q) { return q.id == id; });
}

OrderedJson CloudSyncState::toJson() const {
  OrderedJson o = OrderedJson::object();
  o["version"] = 1;
  o["automatic"] = automatic;
  o["lastSync"] = dateOrNull(lastSync);
  OrderedJson projects = OrderedJson::array();
  for (const auto& entry : projects_) projects.push_back(entry.toJson());
  o["projects"] = std::move(projects);
  OrderedJson items = OrderedJson::array();
  for (const auto& item : queue) items.push_back(item.toJson());
  o["queue"] = std::move(items);
  return o;
}

void CloudSyncState::fromJson(const OrderedJson& value) {
  projects_.clear();
  queue.clear();
  if (!value.is_object()) return;
  const OrderedJson* automaticValue = jsonMember(value, "automatic");
  // Only an explicit false switches automatic sync off; a missing key, null or a text such as "no"
  // leaves it on.
  automatic = !(automaticValue && automaticValue->is_boolean() && !automaticValue->get<bool>());
  lastSync = optionalDate(value, "lastSync");
  // Going through put keeps ids unique: a later record with the same id replaces the earlier one
  // in its place, so A, B, A2 reads as A2, B when A and A2 share an id.
  if (const OrderedJson* projects = jsonMember(value, "projects"); projects && projects->is_array())
    for (const auto& element : *projects)
      if (auto entry = CloudProjectEntry::fromJson(element)) put(std::move(*entry));
  // Must follow the projects, since find decides whether an item stays. Items sharing an id are
  // not merged here.
  if (const OrderedJson* items = jsonMember(value, "queue"); items && items->is_array())
    for (const auto& element : *items)
      if (auto item = CloudQueueItem::fromJson(element); item && find(item->id)) queue.push_back(std::move(*item));
}

}  // namespace quvrel
