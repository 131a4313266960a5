/*
 * Runs one notes exchange per call: syncProject guards and reports, runSync does the work. It
 * compares the engine's notes with the record of the last exchange, posts the difference, applies
 * the answer to the project, then saves the project and the records in that order. Execution can
 * suspend at each co_await, during which the user may edit notes or the service may be destroyed,
 * so the code checks a QPointer to itself before touching members again and rereads the notes once
 * the answer is in.
 */
#include "cloud/notes_sync_service.h"

#include <QPointer>

#include <QCoroFuture>

#include <map>

#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_json.h"
#include "core/atomic_file.h"
#include "core/error_report.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/state_file.h"

namespace quvrel {

namespace {

// Not owned: whoever sets the service must also reset this before destroying it.
NotesSyncService* gService = nullptr;

void warn(const QString& tag, const std::exception_ptr& error) {
  Journal::instance().log(error, tag, JournalOptions{}.withLevel(JournalLevel::warn));
}

QString textOf(const OrderedJson& value) { return value.is_null() ? QString() : jsonValueText(value); }

double numberOrZero(const OrderedJson& value) { return value.is_number() ? value.get<double>() : 0.0; }

// The engine takes unsigned seconds, so a negative time from the server becomes 0 instead of
// wrapping to a huge one.
quint64 secondsOf(const OrderedJson& value) {
  const qint64 v = intOrZero(value);
  return v < 0 ? 0 : static_cast<quint64>(v);
}

}  // namespace

NotesSyncService* notesSyncService() { return gService; }
void setNotesSyncService(NotesSyncService* service) { gService = service; }

// The arguments other than the client are taken by value, so they live in the coroutine's frame
// while the request is out; the client must outlive the task.
QCoro::Task<OrderedJson> postProjectNotes(OwnServiceClient& client, QString cloudId, QStringList deleted,
                                          OrderedJson notes, qint64 since, QString title) {
  OrderedJson body = OrderedJson::object();
  body["since"] = since;
  body["notes"] = std::move(notes);
  OrderedJson gone = OrderedJson::array();
  for (const QString& uid : deleted) gone.push_back(uid.toStdString());
  body["deleted"] = std::move(gone);
  body["title"] = title.toStdString();
  auto sending = client.send(QByteArrayLiteral("POST"),
                             QStringLiteral("/api/cloud/projects/") + encodePathSegment(cloudId) + QStringLiteral("/notes"),
                             std::move(body));
  const CloudResponse response = co_await std::move(sending);
  if (response.status != 200) throw ownServiceErrorFromResponse(response);
  co_return parseJsonObjectOrEmpty(response);
}

NotesSyncService::NotesSyncService(std::shared_ptr<OwnServiceClient> client, TextSource supportFolder,
                                   TextSource token, QObject* parent)
    : QObject(parent),
      client_(std::move(client)),
      supportFolder_(supportFolder ? std::move(supportFolder) : TextSource(appSupportDir)),
      token_(token ? std::move(token) : TextSource([] { return engineServiceToken(); })) {}

// The counter rises and the signal goes out on each call, even when the state stays the same.
void NotesSyncService::changeState(NotesState state) {
  state_ = state;
  ++changes_;
  Q_EMIT changed();
}

void NotesSyncService::markPending() {
  if (hasToken()) changeState(NotesState::pending);
}

bool NotesSyncService::hasUnsyncedNotes(const ProjectHandle& project) const {
  const QString cloudId = engineProjectInfo(project).uid;
  const QList<NoteRecord> notes = engineNoteList(project);
  const NotesSyncRecord* record = cloudId.isEmpty() ? nullptr : findRecord(records_, cloudId);
  // With no record nothing was ever matched, so a single note is enough to count as unsynced. This
  // is also the result before loadOnce has read the file.
  if (!record) return !notes.isEmpty();
  std::map<QString, qint64> now;
  for (const NoteRecord& n : notes) now[n.uid] = saturatedSeconds(n.modified);
  // Differing sizes reveal an added or removed note at once. With equal sizes the loop decides:
  // notes {a:5, b:7} against seen {a:5, c:7} finds no time for b, and an empty optional differs
  // from every value.
  if (now.size() != record->seen.size()) return true;
  for (const auto& [uid, modified] : now)
    if (record->seenTime(uid) != modified) return true;
  return false;
}

QCoro::Task<> NotesSyncService::loadOnce() {
  if (loaded_) co_return;
  // Set before the first suspension, so the file is read at most once per service, also when that
  // read fails.
  loaded_ = true;
  const QString path = notesFilePath();
  try {
    auto reading = readStateFile(path);
    const StateFileContent content = co_await std::move(reading);
    if (!content.exists) co_return;
    readNotesRecords(parseJsonStrict(content.bytes), records_);
  } catch (...) {
    warn(QStringLiteral("notes.load"), std::current_exception());
  }
}

QCoro::Task<> NotesSyncService::writeRecords() {
  // Through "notes.json.saving", flushed and renamed, behind the writes before it: a crash leaves
  // the former file whole, so the "seen" times it holds never bring removed notes back.
  QFuture<void> writing = queueAtomicWrite(notesFilePath(), encodeJson(notesRecordsJson(records_)));
  // A failed write is only journalled and does not reach the caller, so the sync that asked for it
  // still ends as synced.
  try {
    co_await writing;
  } catch (...) {
    warn(QStringLiteral("notes.write"), std::current_exception());
  }
}

QCoro::Task<int> NotesSyncService::syncProject(ProjectHandle project, SaveProject save) {
  if (!hasToken()) {
    changeState(NotesState::off);
    co_return 0;
  }
  const QString path = engineProjectInfo(project).path;
  // A second sync of the same project returns here without touching the state, which belongs to
  // the one already running.
  if (inFlight_.contains(path)) co_return 0;
  inFlight_.insert(path);
  QPointer<NotesSyncService> self(this);
  int applied = 0;
  try {
    auto syncing = runSync(project, std::move(save));
    applied = co_await std::move(syncing);
  } catch (const CloudException& failure) {
    // The service may have been destroyed while runSync was suspended; the locals survive in this
    // frame, the members do not.
    if (self) {
      const bool asError = failure.kind() == CloudFailure::server || failure.kind() == CloudFailure::invalid;
      Journal::instance().log(failure.textForm(), QStringLiteral("notes.sync"),
                              JournalOptions{}.withLevel(asError ? JournalLevel::error : JournalLevel::warn));
      changeState(failure.kind() == CloudFailure::notConnected ? NotesState::off : NotesState::failed);
    }
  } catch (...) {
    if (self) {
      reportError(QStringLiteral("notes.sync"), std::current_exception());
      changeState(NotesState::failed);
    }
  }
  if (self) inFlight_.remove(path);
  co_return applied;
}

QCoro::Task<int> NotesSyncService::runSync(ProjectHandle project, SaveProject save) {
  QPointer<NotesSyncService> self(this);
  auto loading = loadOnce();
  co_await std::move(loading);
  if (!self) co_return 0;

  ProjectInfo info = engineProjectInfo(project);
  QString cloudId = info.uid;
  bool changed = false;
  if (cloudId.isEmpty()) {
    cloudId = newUuidV4();
    auto storing = engineSetProjectUid(project, cloudId);
    co_await std::move(storing);
    if (!self) co_return 0;
    changed = true;
  }
  // A true result counts as a change to the project, so it leads to a save even if the answer
  // applies nothing.
  if (engineBeginNotesSync(project)) changed = true;

  // A copy, because other syncs may add records during the waits below and move the vector's
  // contents. The record is looked up again when the result is stored.
  const NotesSyncRecord before = recordFor(records_, cloudId);
  // What the server is told now: the modified time of every listed note with a uid.
  std::map<QString, qint64> sent;
  OrderedJson outgoing = OrderedJson::array();
  for (const NoteRecord& n : engineNoteList(project)) {
    if (n.uid.isEmpty()) continue;
    const qint64 modified = saturatedSeconds(n.modified);
    sent[n.uid] = modified;
    // Unknown uids have no seen time and so are sent as well. With seen {a:5, b:7} and notes {a:6,
    // c:1}, a and c go out and b is reported as deleted.
    if (before.seenTime(n.uid) != modified) outgoing.push_back(noteToJson(n));
  }
  QStringList deleted;
  for (const auto& [uid, modified] : before.seen)
    if (!sent.count(uid)) deleted << uid;

  changeState(NotesState::working);
  auto posting = postProjectNotes(*client_, cloudId, deleted, std::move(outgoing), before.at, info.title);
  const OrderedJson answer = co_await std::move(posting);
  if (!self) co_return 0;

  // The notes as they are now, after what the user did while the request was out.
  std::map<QString, qint64> current;
  for (const NoteRecord& n : engineNoteList(project))
    if (!n.uid.isEmpty()) current[n.uid] = saturatedSeconds(n.modified);
  // Compares the note now with what was sent: an edit, a removal or a new note under the same uid
  // made while the request was out counts as a change, and the answer must then leave it alone.
  const auto changedMeanwhile = [&](const QString& uid) {
    const auto was = sent.find(uid);
    const auto now = current.find(uid);
    if (now == current.end()) return was != sent.end();  // removed here while out
    return was == sent.end() || now->second != was->second;
  };

  // Starts from what was sent, not from the current notes. If a was sent at 6 and edited to 9
  // meanwhile, 6 is recorded and the next sync sees the difference. Uids reported as deleted drop
  // out, as they are not in sent.
  NotesSyncRecord after;
  after.seen.assign(sent.begin(), sent.end());
  int count = 0;
  const OrderedJson notes = jsonField(answer, "notes");
  if (notes.is_array()) {
    for (const OrderedJson& element : notes) {
      if (!element.is_object()) continue;
      const QString uid = textOf(jsonField(element, "uid"));
      if (uid.isEmpty() || changedMeanwhile(uid)) continue;
      // Only the JSON value true deletes; a string or a number here leads to the storing branch.
      if (jsonField(element, "deleted") == OrderedJson(true)) {
        if (!engineDeleteNoteByUid(project, uid)) continue;
        after.dropSeen(uid);
        current.erase(uid);
      } else {
        const quint64 modified = secondsOf(jsonField(element, "modified"));
        engineStoreServerNote(project, uid, textOf(jsonField(element, "text")),
                              static_cast<qint32>(intOrZero(jsonField(element, "colour"))),
                              numberOrZero(jsonField(element, "x")), numberOrZero(jsonField(element, "y")),
                              secondsOf(jsonField(element, "created")), modified);
        after.setSeen(uid, saturatedSeconds(modified));
        // Both maps take the stored time, so a later element with the same uid is not mistaken for
        // a change by the user.
        current[uid] = saturatedSeconds(modified);
        sent[uid] = saturatedSeconds(modified);
      }
      ++count;
      changed = true;
    }
  }
  // A cursor that is no number becomes 0, and the next request then goes out with since 0.
  after.at = intOrZero(jsonField(answer, "at"));
  recordFor(records_, cloudId) = after;

  // The project is saved before the records. Records on disk naming a note that the saved project
  // lacks would make a later sync report that note as deleted.
  if (changed && save) {
    auto saving = save();
    co_await std::move(saving);
    if (!self) co_return count;
  }
  auto writing = writeRecords();
  co_await std::move(writing);
  if (!self) co_return count;
  changeState(NotesState::synced);
  co_return count;
}

}  // namespace quvrel
