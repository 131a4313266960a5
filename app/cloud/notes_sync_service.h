#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

#include "bridge/opaque_handle.h"
#include "cloud/cloud_states.h"
#include "cloud/notes_store.h"
#include "cloud/own_service_client.h"

namespace quvrel {

// NotesState (off, pending, working, synced, failed) is the cloud layer's, in cloud/cloud_states.h.

// The notes request: POST /api/cloud/projects/<id>/notes with {since, notes, deleted, title}. Only
// 200 succeeds (its body as an object); any other answer throws its CloudException.
QCoro::Task<OrderedJson> postProjectNotes(OwnServiceClient& client, QString cloudId, QStringList deleted,
                                          OrderedJson notes, qint64 since, QString title);

// Keeps the notes of projects in step with the makers' notes server, one request per sync. It
// sends the notes whose modified time differs from the one last matched with the server and the
// uids gone since, and applies what the answer holds. What the user changes while a request is
// out is never lost: the answer does not replace a note changed or removed meanwhile, and what
// is recorded as matched is what was sent and what the answer stored, so those changes go with
// the next sync.
class NotesSyncService : public QObject {
  Q_OBJECT
 public:
  using SaveProject = std::function<QCoro::Task<>()>;
  using TextSource = std::function<QString()>;

  // Without sources, the platform's support folder and the engine's account token.
  explicit NotesSyncService(std::shared_ptr<OwnServiceClient> client, TextSource supportFolder = {},
                            TextSource token = {}, QObject* parent = nullptr);

  NotesState state() const { return state_; }
  int changes() const { return changes_; }
  bool hasToken() const { return !token_().isEmpty(); }
  const NotesSyncRecords& records() const { return records_; }
  QString notesFilePath() const { return notesFile(supportFolder_()); }

  // One sync of the project; the number of notes the answer applied (0 when nothing was done or
  // the sync failed: failures go to the journal under "notes.sync" and into the state).
  // `save` writes the project when the sync changed it.
  QCoro::Task<int> syncProject(ProjectHandle project, SaveProject save);
  void markPending();
  bool hasUnsyncedNotes(const ProjectHandle& project) const;

  QCoro::Task<> loadOnce();
  QCoro::Task<> writeRecords();

 Q_SIGNALS:
  void changed();

 private:
  void changeState(NotesState state);
  QCoro::Task<int> runSync(ProjectHandle project, SaveProject save);

  std::shared_ptr<OwnServiceClient> client_;
  TextSource supportFolder_;
  TextSource token_;
  NotesSyncRecords records_;
  bool loaded_ = false;
  QSet<QString> inFlight_;
  NotesState state_ = NotesState::off;
  int changes_ = 0;
};

// The run's service, made by the cloud's start-up; null before.
NotesSyncService* notesSyncService();
void setNotesSyncService(NotesSyncService* service);

}  // namespace quvrel
