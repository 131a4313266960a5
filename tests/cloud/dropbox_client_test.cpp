/*
 * Tests the Dropbox client against a fake server, and on their own the functions for file names,
 * header JSON, error mapping and content hashes. A project's file is recognised by the id in
 * brackets at the end of its name, and listing, finding and restoring rest on that form. The
 * fixture signs in and sets pieces of 8 bytes, so short texts already need an upload session.
 * Upload tests pass the same request through a failure and a second call, because the resume state
 * inside it decides where that call goes on.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "await_task.h"
#include "cloud/cloud_json.h"
#include "cloud/dropbox_client.h"
#include "fake_dropbox.h"
#include "provider_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

const QString kId = QStringLiteral("5e0c7a4b-1f2d-4c3b-9a8e-7d6f5e4c3b2a");
const std::string kIdStd = kId.toStdString();

class DropboxClientTest : public ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    if (HasFatalFailure()) return;
    fake = std::make_unique<FakeDropbox>();
    client = std::make_unique<DropboxClient>(signedInClient(fake->tokens(), fake->baseUrl(), QStringLiteral("test.dropbox")),
                                             fake->baseUrl(), fake->baseUrl());
    client->chunkSize = 8;
    folder = freshDir(QStringLiteral("dropbox"));
  }

  // An upload request of the bytes, written to a staged file.
  CloudUploadRequest request(const QByteArray& bytes, const QString& title = QStringLiteral("Album"),
                             std::optional<QString> base = std::nullopt) {
    return stagedUpload(folder, kId, bytes, title, std::move(base), QStringLiteral("comic"));
  }

  // Builds the name the client gives a project, but without cleaning or cutting, so the title must
  // already be in its final form.
  std::string path(const std::string& title) const { return "/" + title + " [" + kIdStd + "].qvx"; }

  std::unique_ptr<FakeDropbox> fake;
  std::unique_ptr<DropboxClient> client;
  QString folder;
};

TEST(DropboxNames, RemoteFileNameCutsAndCleansTheTitle) {
  const QString id = QStringLiteral("5e0c7a4b-1f2d-4c3b-9a8e-7d6f5e4c3b2a");
  const QString hundred = QString(QStringLiteral("abcdefghij")).repeated(10);
  // Brackets are removed from the title because they enclose the id. In the fourth case the cut to
  // 80 leaves 79 letters and one space, and trimming again takes the space away. When nothing is
  // left, the name falls back to Quvrel.
  struct Case {
    const char* name;
    QString title;
    QString expected;
  } cases[] = {
      {"a 100-character title is cut to 80", hundred, u'/' + hundred.left(80) + QStringLiteral(" [") + id + QStringLiteral("].qvx")},
      {"brackets and refused characters go", QStringLiteral("[Vol. 2] <a:b>|c?*\"d\\e/f"), QStringLiteral("/Vol. 2 abcdef [") + id + QStringLiteral("].qvx")},
      {"only refused characters give Quvrel", QStringLiteral("[]?*\t"), QStringLiteral("/Quvrel [") + id + QStringLiteral("].qvx")},
      {"trimmed again after the cut", QString(79, u'x') + QStringLiteral("  tail"), u'/' + QString(79, u'x') + QStringLiteral(" [") + id + QStringLiteral("].qvx")},
      {"non-ASCII letters stay", QStringLiteral("Ébauche à l'encre"), QStringLiteral("/Ébauche à l'encre [") + id + QStringLiteral("].qvx")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cloudFileName(c.title, id), c.expected);
  }
}

TEST(DropboxNames, HeaderJsonIsAscii) {
  // The JSON travels in an HTTP header, so it has to be plain ASCII. The accented letter becomes
  // one escape, the emoji a surrogate pair, and the control character 0x7f is escaped too,
  // although it is ASCII.
  const OrderedJson value = {{"path", "/Ébauche 😀\x7f"}, {"n", 1}};
  EXPECT_EQ(asciiSafeJson(value), QByteArray(R"({"path":"/\u00c9bauche \ud83d\ude00\u007f","n":1})"));
  // Escaping changes only the notation: parsing gives the same path back.
  EXPECT_EQ(parseJsonObjectOrEmpty(asciiSafeJson(value))["path"], value["path"]);
}

TEST(DropboxNames, ErrorSummariesMapToFailures) {
  const auto body = [](const char* summary) { return QString::fromLatin1(R"({"error_summary":")") + QLatin1String(summary) + QStringLiteral("\"}"); };
  // Status 0 means that no answer came. For a 409 the summary decides, and one without its own
  // failure is a server error that quotes it. The 503 and the plain-text 400 are judged by status
  // alone.
  struct Case {
    int status;
    QString body;
    const char* expected;
  } cases[] = {
      {0, {}, "CloudException(offline)"},
      {401, body("expired_access_token/"), "CloudException(unauthorized, 401)"},
      {409, body("path/insufficient_space/.."), "CloudException(quota, 409)"},
      {409, body("path/conflict/file/.."), "CloudException(conflict, 409)"},
      {409, body("path/not_found/"), "CloudException(notFound, 409)"},
      {409, body("path/malformed_path/"), "CloudException(server, 409, path/malformed_path/)"},
      {429, body("too_many_requests/"), "CloudException(tooMany, 429)"},
      {503, {}, "CloudException(unavailable, 503)"},
      {400, QStringLiteral("Error in call"), "CloudException(server, 400)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(dropboxErrorFromResponse(CloudResponse{c.status, c.body, HttpHeaders{}}).textForm(), QString::fromLatin1(c.expected));
  }
}

TEST(DropboxNames, ContentHashOfBlocks) {
  const QString folder = freshDir(QStringLiteral("hash"));
  // Computes the expected value separately: SHA-256 of each 4 MiB block, then SHA-256 over the
  // joined raw digests, not over their hex texts.
  const auto independent = [](const QByteArray& data) {
    QByteArray joined;
    for (qsizetype at = 0; at < data.size(); at += 4194304)
      joined += QCryptographicHash::hash(data.mid(at, 4194304), QCryptographicHash::Sha256);
    return QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha256).toHex());
  };
  QByteArray nine(9 * 1024 * 1024, '\0');
  // The pattern repeats every 251 bytes, and 4194304 is 94 more than a multiple of 251. The blocks
  // therefore start at different points of the pattern, and a swapped or repeated block would
  // change the hash.
  for (qsizetype i = 0; i < nine.size(); ++i) nine[i] = char(i * 7 % 251);
  const struct {
    const char* name;
    // 9 MiB make blocks of 4, 4 and 1 MiB, so a short last block is covered. The second case must
    // not add an empty block after the full one.
    QByteArray data;
  } cases[] = {{"9 MiB in three blocks", nine}, {"exactly one block", nine.left(4194304)}, {"empty", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = QDir(folder).filePath(QStringLiteral("f.bin"));
    writeBytes(file, c.data);
    EXPECT_EQ(dropboxContentHash(file), independent(c.data));
    // Also compared with the fake's own hash function, since other tests rely on the two agreeing.
    EXPECT_EQ(dropboxContentHash(file).toStdString(), dropboxHashOf(c.data.toStdString()));
  }
  // The file still holds the last case, the empty one, which has no blocks.
  EXPECT_EQ(dropboxContentHash(QDir(folder).filePath(QStringLiteral("f.bin"))),
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST_F(DropboxClientTest, ListingKeepsProjectsAcrossPagesLiveOverDeleted) {
  const std::string other = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
  // This project has deleted names both before and after its live one, so the live file must win
  // in whatever order they come.
  fake->putFile("/A old [" + kIdStd + "].qvx", "old");
  fake->deleteFile("/A old [" + kIdStd + "].qvx");
  fake->putFile("/B live [" + kIdStd + "].qvx", "live");
  // The id is in upper case in this name, but must be listed in lower case.
  fake->putFile("/C Loud [" + QString::fromStdString(other).toUpper().toStdString() + "].qvx", "x");
  // A third id, which differs from the second in its last character. It is deleted under this name
  // and live under the one two lines on.
  fake->putFile("/D gone [" + other.substr(0, 35) + "f].qvx", "y");
  fake->deleteFile("/D gone [" + other.substr(0, 35) + "f].qvx");
  fake->putFile("/E later [" + other.substr(0, 35) + "f].qvx", "z");
  fake->putFile("/F old [" + kIdStd + "].qvx", "older");
  fake->deleteFile("/F old [" + kIdStd + "].qvx");
  // A folder is not a project, even with a matching name.
  fake->addFolder("/Folder [" + kIdStd + "].qvx");
  fake->putFile("/notes.txt", "n");
  fake->putFile("/Plain.qvx", "p");
  // Has the brackets and only characters that occur in an id, but not the form of one.
  fake->putFile("/Hyphens [------------------------------------].qvx", "h");
  // The ten entries make five pages: one from the first request and four from continue requests,
  // as counted below.
  fake->pageSize = 2;

  const QList<CloudRemoteProject> projects = awaitTask(client->listProjects());
  QStringList seen;
  for (const CloudRemoteProject& p : projects) seen << p.id + u' ' + p.title + (p.deletedAt ? QStringLiteral(" deleted") : QString());
  EXPECT_EQ(seen, (QStringList{kId + QStringLiteral(" B live"), QString::fromStdString(other) + QStringLiteral(" C Loud"),
                               QString::fromStdString(other.substr(0, 35) + "f") + QStringLiteral(" E later")}));
  // The reference is the path in lower case, while the title above keeps its capitals.
  EXPECT_EQ(projects[0].remoteRef, QString::fromStdString("/b live [" + kIdStd + "].qvx"));
  EXPECT_EQ(projects[0].kind, QStringLiteral("comic"));
  EXPECT_EQ(projects[0].size, 4);
  EXPECT_EQ(projects[0].contentHash, QString::fromStdString(dropboxHashOf("live")));
  int continues = 0;
  for (const RecordedRequest& r : fake->server().requests()) continues += r.path == "/2/files/list_folder/continue";
  EXPECT_EQ(continues, 4);

  // Finding a project ignores the case of the id, both in the argument and in the file name.
  const auto found = awaitTask(client->find(QString::fromStdString(other).toUpper()));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->title, QStringLiteral("C Loud"));
}

TEST_F(DropboxClientTest, UploadOfANewProjectWithANonAsciiTitle) {
  const QByteArray bytes = "twenty-three bytes long";
  // The brackets in the title are dropped, so the file is expected as "Été 2".
  CloudUploadRequest r = request(bytes, QStringLiteral("Été [2]"));
  QList<qint64> progress;
  r.progress = [&](qint64 sent, qint64) { progress << sent; };
  const CloudRevision revision = awaitTask(client->upload(r));

  const auto file = fake->file("/Été 2 [" + kIdStd + "].qvx");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->revisions.back().data, bytes.toStdString());
  EXPECT_EQ(revision.revision, QString::fromStdString(file->revisions.back().rev));
  EXPECT_EQ(revision.size, bytes.size());
  // 23 bytes make pieces of 8, 8 and 7, and here the last, shorter piece is reported too.
  EXPECT_EQ(progress, (QList<qint64>{8, 16, 23}));
  EXPECT_EQ(r.resume, OrderedJson::object());
  // Without this flag the checks in the loop would pass unnoticed if no finish request had been
  // sent.
  bool sawFinish = false;
  for (const RecordedRequest& q : fake->server().requests())
    if (q.path == "/2/files/upload_session/finish") {
      sawFinish = true;
      // The path stands in a header, so its accented letters must arrive as escapes.
      EXPECT_NE(q.header("Dropbox-API-Arg").find(R"(\u00c9t\u00e9 2)"), std::string::npos) << q.header("Dropbox-API-Arg");
      // Without a base the commit may only add a file, not replace one.
      EXPECT_NE(q.header("Dropbox-API-Arg").find(R"("mode":"add")"), std::string::npos);
    }
  EXPECT_TRUE(sawFinish);
}

TEST_F(DropboxClientTest, UploadOverAChangedRemoteIsAConflict) {
  fake->putFile(path("Album"), "v1");
  const QString first = awaitTask(client->find(kId))->revision;
  fake->putFile(path("Album"), "v2 from the studio");
  const QString second = awaitTask(client->find(kId))->revision;

  // Caught before anything is sent.
  CloudUploadRequest r = request("laptop", QStringLiteral("Album"), first);
  // The base is the first revision, while the remote file is already at the second.
  const CloudException before = failureOf(client->upload(r));
  EXPECT_EQ(before.textForm(), QStringLiteral("CloudException(conflict, 409)"));
  EXPECT_EQ(before.detail().currentRevision, second);
  EXPECT_EQ(fake->sessionsStarted(), 0);

  // And at the commit: the studio uploads while the laptop's interrupted upload waits.
  CloudUploadRequest later = request("laptop pages, longer", QStringLiteral("Album"), second);
  // Interrupts the upload while its session stays open, which leaves time for the studio's change.
  fake->loseNextAppendAnswer = true;
  EXPECT_EQ(failureOf(client->upload(later)).kind(), CloudFailure::unavailable);
  EXPECT_FALSE(jsonField(later.resume, "session_id").is_null());
  fake->putFile(path("Album"), "v3 from the studio");
  // The base was still current when the upload began, so this conflict comes from the newer
  // revision that arrived in between.
  EXPECT_EQ(failureOf(client->upload(later)).textForm(), QStringLiteral("CloudException(conflict, 409)"));
  // The session was meant for the old base, so a conflict drops it and a later call has to begin
  // again.
  EXPECT_EQ(later.resume, OrderedJson::object());
  EXPECT_EQ(fake->file(path("Album"))->revisions.back().data, "v3 from the studio");
}

TEST_F(DropboxClientTest, AppendAfterALostAnswerMovesOnFromTheCorrectOffset) {
  const QByteArray bytes = "0123456789abcdefghijklmnopqrstuvwxyz";
  CloudUploadRequest r = request(bytes);
  fake->loseNextAppendAnswer = true;  // the second piece reaches Dropbox, its answer does not
  EXPECT_EQ(failureOf(client->upload(r)).kind(), CloudFailure::unavailable);
  // Only the first piece was confirmed, so 8 is stored, although Dropbox already holds 16 bytes.
  // The next call has to learn this from the server and go on at 16.
  EXPECT_EQ(readLooseInt(jsonField(r.resume, "offset")), 8);

  awaitTask(client->upload(r));
  EXPECT_EQ(fake->file(path("Album"))->revisions.back().data, bytes.toStdString());
  EXPECT_EQ(fake->bytesReceived(), std::size_t(bytes.size()));  // nothing sent twice
  // The second call continued the stored session and did not start another.
  EXPECT_EQ(fake->sessionsStarted(), 1);
}

TEST_F(DropboxClientTest, ForgottenSessionsAreRestartedThenGivenUp) {
  const QByteArray bytes = "0123456789abcdefghij";
  CloudUploadRequest once = request(bytes);
  // One session is forgotten, and the client replaces it within the same call, so the caller sees
  // no failure.
  fake->forgetSessions = 1;
  awaitTask(client->upload(once));
  EXPECT_EQ(fake->sessionsStarted(), 2);
  EXPECT_EQ(fake->file(path("Album"))->revisions.back().data, bytes.toStdString());

  const QString revision = awaitTask(client->find(kId))->revision;
  CloudUploadRequest never = request("changed content", QStringLiteral("Album"), revision);
  fake->forgetSessionsAlways = true;
  EXPECT_EQ(failureOf(client->upload(never)).textForm(), QStringLiteral("CloudException(server, upload did not finish)"));
  // Two sessions came from the upload before, so this call tried three before it gave up.
  EXPECT_EQ(fake->sessionsStarted(), 5);
  EXPECT_FALSE(jsonField(never.resume, "path").is_null());  // the next try commits to the same file
  // The forgotten session is not kept, so the next try starts a new one.
  EXPECT_TRUE(jsonField(never.resume, "session_id").is_null());
}

TEST_F(DropboxClientTest, DownloadsAreCheckedAndLeaveNothingWhenWrong) {
  // Larger than two hash blocks, so the check of a download has to join several block digests.
  QByteArray nine(9 * 1024 * 1024, '\0');
  for (qsizetype i = 0; i < nine.size(); ++i) nine[i] = char(i % 253);
  fake->putFile(path("Big"), nine.toStdString());
  const QString revision = awaitTask(client->find(kId))->revision;
  const QString target = QDir(folder).filePath(QStringLiteral("down.qvx"));

  // The expected digest is given in upper case, so the comparison must ignore case.
  awaitTask(client->download(kId, revision, target, sha256Of(nine).toUpper()));
  EXPECT_EQ(readBytes(target), nine);

  // A download can be checked against the server's content hash and against the caller's digest,
  // and a mismatch in either is enough to reject it. With neither at hand, the file is kept.
  struct Case {
    const char* name;
    FakeDropbox::HashHeader header;
    std::optional<QString> expected;
    QString revision;
    const char* failure;  // nullptr: the file is kept
  } cases[] = {
      {"wrong content hash", FakeDropbox::HashHeader::wrong, std::nullopt, revision, "CloudException(checksum, download)"},
      {"wrong expected digest", FakeDropbox::HashHeader::real, sha256Of("other"), revision, "CloudException(checksum, download)"},
      {"unknown revision", FakeDropbox::HashHeader::real, std::nullopt, QStringLiteral("0badc0de"), "CloudException(notFound, 409)"},
      {"no hash and no digest: kept unchecked", FakeDropbox::HashHeader::none, std::nullopt, revision, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put there first to show that a failure removes even an earlier file and a success replaces
    // it.
    writeBytes(target, "an earlier file");
    fake->hashHeader = c.header;
    if (c.failure) {
      EXPECT_EQ(failureOf(client->download(kId, c.revision, target, c.expected)).textForm(), QString::fromLatin1(c.failure));
      EXPECT_FALSE(QFileInfo::exists(target));
    } else {
      awaitTask(client->download(kId, c.revision, target, c.expected));
      EXPECT_EQ(readBytes(target), nine);
    }
  }
}

TEST_F(DropboxClientTest, RevisionsRestoreAndAccount) {
  fake->putFile(path("Album"), "first");
  fake->putFile(path("Album"), "second!");
  const QList<CloudRevision> revisions = awaitTask(client->listRevisions(kId.toUpper()));
  ASSERT_EQ(revisions.size(), 2);
  // The sizes give the order: 7 bytes for "second!" come first, so the newest revision leads.
  EXPECT_EQ(revisions[0].size, 7);
  EXPECT_EQ(revisions[1].size, 5);
  EXPECT_TRUE(revisions[1].time.has_value());
  // An unknown project has no revisions, which is not an error here, while restoring one fails
  // further down.
  EXPECT_TRUE(awaitTask(client->listRevisions(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"))).isEmpty());

  awaitTask(client->restoreRevision(kId, revisions[1].revision));
  EXPECT_EQ(fake->file(path("Album"))->revisions.back().data, "first");

  // Out of the bin without a revision: its latest one comes back.
  fake->deleteFile(path("Album"));
  ASSERT_TRUE(awaitTask(client->find(kId))->deletedAt.has_value());
  awaitTask(client->restoreRevision(kId, std::nullopt));
  const auto back = awaitTask(client->find(kId));
  EXPECT_FALSE(back->deletedAt.has_value());
  // The restore above made "first" the newest content again, so that is what comes back, not
  // "second!".
  EXPECT_EQ(fake->file(path("Album"))->revisions.back().data, "first");
  // Nothing matches this id, so the failure has no status from the server.
  EXPECT_EQ(failureOf(client->restoreRevision(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"), std::nullopt)).textForm(),
            QStringLiteral("CloudException(notFound)"));

  const CloudAccountStatus account = awaitTask(client->fetchAccount());
  EXPECT_TRUE(account.enabled);
  EXPECT_EQ(account.quotaBytes, fake->allocated);
  EXPECT_EQ(account.usedBytes, fake->used);
}

TEST_F(DropboxClientTest, ExpiredTokenIsRefreshedOnceAndFailuresCarryNoSecret) {
  awaitTask(client->fetchAccount());
  fake->tokens().revokeAccessTokens();
  awaitTask(client->fetchAccount());
  // One exchange for the first access token and one after it was revoked; a higher count would
  // mean that the client refreshes more often than needed.
  EXPECT_EQ(fake->tokens().exchanges(), 2);

  // Answers the next request with a summary that has no failure of its own, so its text ends up in
  // the exception.
  fake->server().addFault(TestFault::answer(409, R"({"error_summary":"path/malformed_path/","error":{}})"));
  const CloudException failure = failureOf(client->listProjects());
  EXPECT_EQ(failure.textForm(), QStringLiteral("CloudException(server, 409, path/malformed_path/)"));
  EXPECT_FALSE(failure.textForm().contains(QStringLiteral("access-")));

  // Without an OAuth client it is neither available nor signed in, and the operations below fail
  // as notConnected.
  DropboxClient none(nullptr, fake->baseUrl(), fake->baseUrl());
  EXPECT_FALSE(none.isAvailable());
  EXPECT_FALSE(none.isSignedIn());
  EXPECT_TRUE(client->isSignedIn());
  // A complete request, so the missing sign-in is the only reason for the upload to fail.
  CloudUploadRequest r = request("x");
  EXPECT_EQ(failureOf(none.upload(r)).kind(), CloudFailure::notConnected);
  EXPECT_EQ(failureOf(none.listProjects()).kind(), CloudFailure::notConnected);
  EXPECT_EQ(failureOf(none.download(kId, QStringLiteral("1"), QDir(folder).filePath(QStringLiteral("n")), std::nullopt)).kind(),
            CloudFailure::notConnected);
}

}  // namespace
}  // namespace quvrel::test
