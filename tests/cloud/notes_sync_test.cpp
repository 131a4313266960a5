/*
 * Tests how notes are turned into JSON and sync records, then how a project of the engine is
 * synchronised with the fake service over HTTPS. A sync sends the local changes with the cursor of
 * the last answer, applies what comes back and records the cursor and the times it has matched.
 * The tests look at all sides of this: the engine's notes, the bodies the server received, the
 * server's own notes and the records on disk. Timers place edits and a second sync in the middle
 * of a running request.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <limits>

#include "bridge/engine_calls.h"
#include "cloud/cloud_paths.h"
#include "cloud/notes_store.h"
#include "cloud/notes_sync_service.h"
#include "core/state_file.h"
#include "own_service_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using nlohmann::json;

// The members are compared as one string, so their order counts as much as their values. A float
// widened to double keeps its rounding, hence 0.28999999165534973 for 0.29f, and a time too large
// for a signed 64-bit number is written as 9223372036854775807.
TEST(NotesStore, NoteJsonHasTheServersMemberOrderAndTheEnginesValues) {
  NoteRecord n;
  n.id = 4;
  n.uid = QStringLiteral("u-1");
  n.text = QStringLiteral("redo the hands");
  n.colour = 2;
  n.x = 0.29f;  // as the bridge widens an f32
  n.y = 0.1f;
  n.created = 12;
  n.modified = std::numeric_limits<quint64>::max();
  EXPECT_EQ(compactJson(noteToJson(n)),
            QByteArray(R"({"uid":"u-1","text":"redo the hands","colour":2,"x":0.28999999165534973,)"
                       R"("y":0.10000000149011612,"created":12,"modified":9223372036854775807})"));
}

// A damaged record costs as little as possible: a project that is no object is dropped, while a
// bad field inside one falls back to 0 or an empty object. A cursor of 0 is also what a first sync
// starts from.
TEST(NotesStore, RecordsReadTolerantly) {
  struct Case {
    const char* name;
    const char* file;
    const char* expected;  // the records written back
  };
  const Case cases[] = {
      {"root is a list", "[1,2]", "{}"},
      {"members that are no objects", R"({"a":1,"b":"x"})", "{}"},
      {"at 12.9 reads 12", R"({"a":{"at":12.9}})", R"({"a":{"at":12,"seen":{}}})"},
      {"at as a text reads 0", R"({"a":{"at":"12","seen":[]}})", R"({"a":{"at":0,"seen":{}}})"},
      {"seen values that are no number read 0", R"({"a":{"at":3,"seen":{"u":"x","v":7}}})",
       R"({"a":{"at":3,"seen":{"u":0,"v":7}}})"},
      {"order kept", R"({"z":{"at":1,"seen":{}},"a":{"at":2,"seen":{}}})",
       R"({"z":{"at":1,"seen":{}},"a":{"at":2,"seen":{}}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotesSyncRecords records;
    // Reading fills the records passed in, so each case starts with fresh ones; writing them back
    // shows what was understood.
    readNotesRecords(parseJsonStrict(c.file), records);
    EXPECT_EQ(compactJson(notesRecordsJson(records)), QByteArray(c.expected));
  }
}

TEST(NotesStore, UuidsAreVersionFour) {
  QSet<QString> seen;
  for (int i = 0; i < 64; ++i) {
    const QString id = newUuidV4();
    // 32 hex digits and four dashes. The size is asserted first because the lines below index into
    // the text.
    ASSERT_EQ(id.size(), 36);
    // The third group starts with the version, 4, and the fourth with the variant, whose two top
    // bits are 10: one of 8, 9, a or b.
    EXPECT_EQ(id[14], QLatin1Char('4'));
    EXPECT_TRUE(QStringLiteral("89ab").contains(id[19])) << id.toStdString();
    EXPECT_EQ(id, id.toLower());
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 64);
}

// A project of the real engine with its notes, synchronised against the fake service.
class NotesSyncTest : public OwnServiceTest {
 protected:
  void SetUp() override {
    OwnServiceTest::SetUp();
    if (HasFatalFailure()) return;
    support = freshDir(QStringLiteral("support"));
    project = awaitTask(engineCreateDrawing(QDir(freshDir(QStringLiteral("projects"))).filePath(QStringLiteral("Album.qvx")),
                                            QStringLiteral("Album"), QString(), 210, 297, 150, 1));
    notes = makeService(support);
  }
  // The service is dropped before the project it synchronises, and both before the base fixture
  // ends.
  void TearDown() override {
    notes.reset();
    project.dispose();
    OwnServiceTest::TearDown();
  }
  // The folder is captured by value, so the service does not depend on the caller's string. A
  // second service on the same folder behaves like the application after a restart.
  std::unique_ptr<NotesSyncService> makeService(const QString& folder) {
    return std::make_unique<NotesSyncService>(std::make_shared<OwnServiceClient>(), [folder] { return folder; });
  }
  // Runs one sync to its end and returns its result, which the tests expect to be 0 when nothing
  // was applied and 1 when one note came from the server. Events are processed while it waits, so
  // timers set beforehand fire during the request.
  int sync(NotesSyncService& service) {
    return awaitTask(service.syncProject(project, [this]() -> QCoro::Task<> {
      ++saves;
      co_await engineSaveProject(project);
    }));
  }
  QString cloudId() { return engineProjectInfo(project).uid; }
  QString textOf(const QString& uid) {
    for (const NoteRecord& n : engineNoteList(project))
      if (n.uid == uid) return n.text;
    // A marker instead of an empty text, so that a missing note is not mistaken for a blank one.
    return QStringLiteral("<none>");
  }
  // The bodies in order of arrival. Requests to other paths, such as the token endpoint, are left
  // out, so the size is the number of note syncs that reached the server.
  std::vector<json> notesRequests() {
    std::vector<json> bodies;
    for (const RecordedRequest& r : service->server().requests())
      if (r.path.ends_with("/notes")) bodies.push_back(json::parse(r.body));
    return bodies;
  }
  // Runs the edit while the notes request is out.
  void duringTheRequest(std::function<void()> edit) {
    // The server waits 600 ms and the edit runs after 200 ms, well after the request left and
    // before its answer. Call this just before the sync, and keep alive whatever the edit refers
    // to. The delay stays set for later syncs until a test resets it.
    service->notesDelay = std::chrono::milliseconds(600);
    QTimer::singleShot(200, edit);
  }

  QString support;
  ProjectHandle project;
  std::unique_ptr<NotesSyncService> notes;
  int saves = 0;
};

TEST_F(NotesSyncTest, WithoutAnAccountNothingIsSent) {
  engineAddNote(project, QStringLiteral("a"), 0, 0.1, 0.1);
  EXPECT_EQ(sync(*notes), 0);
  EXPECT_EQ(notes->state(), NotesState::off);
  EXPECT_TRUE(service->server().requests().empty());
  // Marking a change as pending has no effect without an account: the state stays off.
  notes->markPending();
  EXPECT_EQ(notes->state(), NotesState::off);
}

TEST_F(NotesSyncTest, FirstSyncGivesTheProjectAnIdSendsItsNotesAndRecordsThem) {
  signIn();
  engineAddNote(project, QStringLiteral("redo the hands on page 12"), 1, 0.29, 0.1);
  EXPECT_TRUE(notes->hasUnsyncedNotes(project));
  const int changesBefore = notes->changes();
  sync(*notes);
  EXPECT_EQ(notes->state(), NotesState::synced);
  EXPECT_GE(notes->changes(), changesBefore + 2);  // working, then synced
  EXPECT_TRUE(isCloudProjectId(cloudId())) << cloudId().toStdString();
  // The new id is part of the project, so it has to be saved or the next start would not find the
  // notes under it.
  EXPECT_EQ(saves, 1);
  const auto bodies = notesRequests();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["since"], 0);
  ASSERT_EQ(bodies[0]["notes"].size(), 1u);
  EXPECT_EQ(bodies[0]["notes"][0]["text"], "redo the hands on page 12");
  EXPECT_EQ(bodies[0]["deleted"], json::array());
  EXPECT_EQ(bodies[0]["title"], "Album");
  EXPECT_EQ(service->server().requests()[0].path, "/api/cloud/projects/" + cloudId().toStdString() + "/notes");
  // Having been sent and echoed, the note counts as matched.
  EXPECT_FALSE(notes->hasUnsyncedNotes(project));

  // notes.json holds the cursor and what was matched; a second sync sends nothing new.
  QFile file(notes->notesFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const json written = json::parse(file.readAll().toStdString());
  EXPECT_GT(written[cloudId().toStdString()]["at"].get<int>(), 0);
  EXPECT_EQ(written[cloudId().toStdString()]["seen"].size(), 1u);
  // Cleared so that the bodies read below come from the second sync alone.
  service->server().clearRequests();
  sync(*notes);
  ASSERT_EQ(notesRequests().size(), 1u);
  EXPECT_EQ(notesRequests()[0]["notes"], json::array());
  EXPECT_GT(notesRequests()[0]["since"].get<int>(), 0);
}

TEST_F(NotesSyncTest, ChangesMadeWhileTheRequestIsOutGoWithTheNextSync) {
  signIn();
  const quint64 edited = engineAddNote(project, QStringLiteral("first words"), 0, 0.1, 0.1);
  const quint64 doomed = engineAddNote(project, QStringLiteral("to remove"), 0, 0.3, 0.1);
  // After this sync both notes are matched, so what differs later comes from the edits below.
  sync(*notes);
  const QString editedUid = engineNoteList(project)[0].uid, doomedUid = engineNoteList(project)[1].uid;

  // The next request carries the first note's change; meanwhile it is edited again, a note is
  // created and another removed. The server echoes what it was sent, older than the new text.
  engineUpdateNote(project, edited, QStringLiteral("second words"), std::nullopt, std::nullopt, std::nullopt);
  duringTheRequest([&] {
    engineUpdateNote(project, edited, QStringLiteral("third words, typed during the sync"), std::nullopt, std::nullopt,
                     std::nullopt);
    engineAddNote(project, QStringLiteral("born during the sync"), 2, 0.5, 0.1);
    engineDeleteNote(project, doomed);
  });
  // The other side changed the doomed note too: its copy must not bring it back.
  service->putServerNote(cloudId().toStdString(), {{"uid", doomedUid.toStdString()}, {"text", "theirs"}, {"colour", 1},
                                                   {"x", 0.3}, {"y", 0.1}, {"created", 1}, {"modified", 1}});
  // During this sync the server stores "second words" and sends it back, together with the other
  // side's copy of the doomed note, while the engine has already moved on.
  sync(*notes);
  EXPECT_EQ(notes->state(), NotesState::synced);
  // The echo is older than what was typed since, so it must not replace it.
  EXPECT_EQ(textOf(editedUid), QStringLiteral("third words, typed during the sync"));
  EXPECT_EQ(textOf(doomedUid), QStringLiteral("<none>"));
  // Three changes are still to be sent: the third text, the new note and the deletion.
  EXPECT_TRUE(notes->hasUnsyncedNotes(project));

  service->notesDelay = std::chrono::milliseconds(0);
  service->server().clearRequests();
  sync(*notes);
  const auto bodies = notesRequests();
  ASSERT_EQ(bodies.size(), 1u);
  QStringList sentTexts;
  for (const json& n : bodies[0]["notes"]) sentTexts << QString::fromStdString(n["text"].get<std::string>());
  // The order of the sent notes is not part of what is tested, so both lists are compared sorted.
  sentTexts.sort();
  EXPECT_EQ(sentTexts, (QStringList{QStringLiteral("born during the sync"), QStringLiteral("third words, typed during the sync")}));
  // The deletion is sent although the server had a newer copy of that note, so the local removal
  // wins.
  EXPECT_EQ(bodies[0]["deleted"], json::array({doomedUid.toStdString()}));
  const auto onServer = service->serverNotes(cloudId().toStdString());
  EXPECT_EQ(onServer.at(editedUid.toStdString()).note["text"], "third words, typed during the sync");
  EXPECT_TRUE(onServer.at(doomedUid.toStdString()).deleted);
  EXPECT_EQ(textOf(editedUid), QStringLiteral("third words, typed during the sync"));
  EXPECT_FALSE(notes->hasUnsyncedNotes(project));
}

TEST_F(NotesSyncTest, AnswersFromElsewhereAreApplied) {
  signIn();
  // The server keeps notes by cloud id, so the project needs one before a note can be placed there
  // for it.
  sync(*notes);  // gives the project its cloud id
  const std::string id = cloudId().toStdString();
  const std::string uid = "0f0e0d0c-0b0a-4908-8706-050403020100";
  service->putServerNote(id, {{"uid", uid}, {"text", "from the writer"}, {"colour", 4}, {"x", 0.5}, {"y", 0.6},
                              {"created", 100}, {"modified", 200}});
  EXPECT_EQ(sync(*notes), 1);
  ASSERT_EQ(engineNoteList(project).size(), 1u);
  const NoteRecord got = engineNoteList(project)[0];
  EXPECT_EQ(got.text, QStringLiteral("from the writer"));
  EXPECT_EQ(got.colour, 4u);
  // The note keeps the server's time. A fresh local time would make it look edited here and send
  // it straight back.
  EXPECT_EQ(got.modified, 200u);
  // Recorded with the server's times: not sent back.
  EXPECT_FALSE(notes->hasUnsyncedNotes(project));
  service->server().clearRequests();
  sync(*notes);
  EXPECT_EQ(notesRequests()[0]["notes"], json::array());
}

TEST_F(NotesSyncTest, FailedAnswersLeaveTheRecordsAndShowInTheState) {
  signIn();
  engineAddNote(project, QStringLiteral("a"), 0, 0.1, 0.1);
  struct Case {
    const char* name;
    int status;
    json body;
    const char* level;
  };
  // The level follows the kind of failure: an unavailable service or a refused token may pass and
  // is a warning, other answers are errors. 201 is among them because only the expected status
  // counts, not the whole 2xx range.
  const Case cases[] = {
      {"201 is no success", 201, json::object(), "ERROR"},
      {"server error", 500, {{"error", "boom"}}, "ERROR"},
      {"unavailable", 503, json::object(), "WARN"},
      {"token refused", 401, {{"error", "invalid_token"}}, "WARN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The failure stays set until it is reset, so a repeated request within the same sync gets it
    // too.
    service->notesFailure = std::make_pair(c.status, c.body);
    EXPECT_EQ(sync(*notes), 0);
    EXPECT_EQ(notes->state(), NotesState::failed);
    // The note must still count as unsent; otherwise the successful sync at the end would leave it
    // behind.
    EXPECT_TRUE(notes->hasUnsyncedNotes(project));
    const auto entries = journalEntries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.last().tag, QStringLiteral("notes.sync"));
    EXPECT_EQ(entries.last().level, QString::fromLatin1(c.level));
  }
  // The same service recovers without being rebuilt, and one good sync is enough to clear the
  // failed state.
  service->notesFailure.reset();
  sync(*notes);
  EXPECT_EQ(notes->state(), NotesState::synced);
  EXPECT_FALSE(notes->hasUnsyncedNotes(project));
}

TEST_F(NotesSyncTest, OneSyncOfAProjectAtATime) {
  signIn();
  service->notesDelay = std::chrono::milliseconds(400);
  // -1 is a result the second call is not expected to give, so the 0 checked below also proves
  // that the timer ran.
  int second = -1;
  // Fires at 100 ms, inside the first sync's wait of 400 ms. The second call must return at once
  // without a request and leave the state at working, as the first one is still under way.
  QTimer::singleShot(100, [&] {
    second = awaitTask(notes->syncProject(project, {}));
    EXPECT_EQ(notes->state(), NotesState::working);
  });
  sync(*notes);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(notesRequests().size(), 1u);
}

TEST_F(NotesSyncTest, AnInterruptedWriteLeavesTheFormerFileReadable) {
  signIn();
  engineAddNote(project, QStringLiteral("a"), 0, 0.1, 0.1);
  sync(*notes);
  const QString path = notes->notesFilePath();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // These bytes are compared with the records written back further down, so the file has to be
  // compact JSON in the records' own order.
  const QByteArray before = file.readAll();
  file.close();
  // A write cut off half-way leaves only its ".saving" sibling behind.
  QFile partial(path + QStringLiteral(".saving"));
  ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
  partial.write(before.left(before.size() / 2));
  partial.close();

  auto restarted = makeService(support);
  // Records are read from disk on demand, so loading has to finish before they are looked at.
  awaitTask(restarted->loadOnce());
  EXPECT_EQ(compactJson(notesRecordsJson(restarted->records())), before);
  // The recorded times still match the engine's notes, so a restart does not send them all again.
  EXPECT_FALSE(restarted->hasUnsyncedNotes(project));
}

}  // namespace
}  // namespace quvrel::test
