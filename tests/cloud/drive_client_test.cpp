/*
 * Tests the Google Drive client against a fake server that holds files, their revisions and upload
 * sessions. The fixture signs in through the fake's tokens and sets pieces of 8 bytes, so that
 * short texts already take several requests. Tests build uploads with request(), run them through
 * awaitTask or failureOf, then compare the fake's head revision, session count, received bytes or
 * recorded requests. A large part follows the resume state of an upload: when its session is kept,
 * continued, dropped or replaced, and how a change from another device turns into a conflict.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <utility>

#include "await_task.h"
#include "cloud/cloud_json.h"
#include "cloud/drive_client.h"
#include "fake_drive.h"
#include "provider_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using nlohmann::json;

const QString kId = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");
const std::string kIdStd = kId.toStdString();

// Builds an error body in Google's form. The reason in the errors list is what tells failures with
// the same status apart, as in the 403 cases further down.
std::string googleError(int status, const char* reason) {
  return json{{"error", {{"code", status}, {"errors", json::array({{{"reason", reason}}})}}}}.dump();
}

class DriveClientTest : public ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    if (HasFatalFailure()) return;
    fake = std::make_unique<FakeDrive>();
    oauth = signedInClient(fake->tokens(), fake->baseUrl(), QStringLiteral("test.gdrive"));
    client = std::make_unique<DriveClient>(oauth, fake->baseUrl());
    client->chunkSize = 8;
    folder = freshDir(QStringLiteral("drive"));
  }

  // The base is the revision the new content was made from; without one the upload is for a
  // project not yet on Drive.
  CloudUploadRequest request(const QByteArray& bytes, const QString& title = QStringLiteral("Album"),
                             std::optional<QString> base = std::nullopt) {
    return stagedUpload(folder, kId, bytes, title, std::move(base), QStringLiteral("drawing"));
  }

  // Looked up afresh on each call, since an upload may have created the file in between. The id is
  // empty while the project has no file.
  std::string projectFile() const { return fake->fileOfProject(kIdStd); }
  // Like headRevision, this needs the project to have a file already. The newest revision is the
  // last in the fake's list.
  std::string head() const { return fake->file(projectFile())->revisions.back().data; }
  QString headRevision() const { return QString::fromStdString(fake->file(projectFile())->revisions.back().id); }

  // Members are destroyed in reverse order, so the clients go before the fake server they talk to.
  std::unique_ptr<FakeDrive> fake;
  std::shared_ptr<OAuthClient> oauth;
  std::unique_ptr<DriveClient> client;
  QString folder;
};

TEST(DriveValues, RangesLiteralsAndFiles) {
  // next is the first byte still to send. The range in the header is inclusive, so bytes=0-8388607
  // means 8388608 bytes are held and sending goes on at 8388608. A range that doesn't start at 0,
  // an unreadable one or none at all counts as nothing held.
  const struct {
    std::optional<QString> header;
    qint64 next;
  } ranges[] = {{std::nullopt, 0}, {QStringLiteral("bytes=0-0"), 1}, {QStringLiteral("bytes=0-8388607"), 8388608},
                {QStringLiteral("bytes=5-9"), 0}, {QStringLiteral("junk"), 0}};
  for (const auto& c : ranges) {
    SCOPED_TRACE(c.header.value_or(QStringLiteral("none")).toStdString());
    EXPECT_EQ(parseUploadRange(c.header), c.next);
  }
  // An unescaped quote would end the literal early and turn the rest of the text into part of the
  // search.
  EXPECT_EQ(driveQueryLiteral(QStringLiteral("x' or name contains '")), QStringLiteral(R"('x\' or name contains \'')"));
  // The backslash has to be escaped as well as the quote. With the quote alone escaped, the text
  // would hold two backslashes and then a quote, which reads as one escaped backslash followed by
  // the end of the literal.
  EXPECT_EQ(driveQueryLiteral(QStringLiteral(R"(a\'b)")), QStringLiteral(R"('a\\\'b')"));

  // The size is a text, the form in which Drive sends 64-bit numbers, and the file is in the bin
  // without a time of its own for that.
  const OrderedJson project = {{"id", "f1"}, {"name", "Album.qvx"}, {"size", "1234"}, {"modifiedTime", "2025-03-07T09:05:00Z"},
                               {"headRevisionId", "r9"}, {"trashed", true},
                               {"appProperties", {{"quvrel_id", kIdStd}, {"kind", "drawing"}, {"sha256", "ab"}, {"device", "Tablet"}}}};
  const auto read = readDriveFile(project);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->title, QStringLiteral("Album.qvx"));  // no title property: the file's name
  EXPECT_EQ(read->size, 1234);
  EXPECT_EQ(read->kind, QStringLiteral("drawing"));
  // With no deletion time given, the time of the last change is used.
  EXPECT_EQ(read->deletedAt, read->modified);
  EXPECT_EQ(read->remoteRef, QStringLiteral("f1"));
  EXPECT_EQ(driveHeadRevision(project).revision, QStringLiteral("r9"));
  // Only a well-formed lower-case id makes a file a project. A piece of search syntax, the
  // upper-case form and an empty text are turned down.
  for (const char* id : {"x' or name contains '", "9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D", ""}) {
    SCOPED_TRACE(id);
    OrderedJson other = project;
    other["appProperties"]["quvrel_id"] = id;
    EXPECT_FALSE(readDriveFile(other).has_value());
  }
}

TEST_F(DriveClientTest, FolderAndListingAcrossPages) {
  // The name has a quote and a backslash, so finding the folder again depends on the escaping in
  // the search.
  client->folderName = QStringLiteral(R"(Bob's \ folder)");
  const QString folderId = awaitTask(client->ensureFolder());
  EXPECT_EQ(fake->file(folderId.toStdString())->name, R"(Bob's \ folder)");
  // This client starts without a known folder id and has to search for the folder on the server.
  DriveClient second(oauth, fake->baseUrl());
  second.folderName = client->folderName;
  EXPECT_EQ(awaitTask(second.ensureFolder()), folderId);  // found by its quoted name, not made again

  const std::string f = folderId.toStdString();
  const std::string other = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
  // Of the five files added here, two are to be listed: Album and Old, which is in the bin.
  // notes.txt has no project id, Crafted has a malformed one, and Elsewhere is outside the folder.
  fake->addFile("Album.qvx", {f}, "album", {{"quvrel_id", kIdStd}, {"title", "Album"}});
  fake->addFile("notes.txt", {f}, "notes");
  fake->addFile("Crafted.qvx", {f}, "c", {{"quvrel_id", "x' or name contains '"}});
  const std::string trashed = fake->addFile("Old.qvx", {f}, "old", {{"quvrel_id", other}, {"title", "Old"}});
  fake->setTrashed(trashed, true);
  fake->addFile("Elsewhere.qvx", {"root"}, "e", {{"quvrel_id", "1a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"}});
  fake->pageCap = 2;

  QMap<QString, CloudRemoteProject> projects;
  for (const CloudRemoteProject& p : awaitTask(second.listProjects())) projects.insert(p.id, p);
  // QMap sorts its keys, so the id beginning with 0 comes before the one beginning with 9,
  // whatever order the pages had.
  ASSERT_EQ(projects.keys(), (QStringList{QString::fromStdString(other), kId}));
  EXPECT_EQ(projects[kId].sha256, sha256Of("album"));
  EXPECT_EQ(projects[kId].size, 5);
  EXPECT_EQ(projects[kId].title, QStringLiteral("Album"));
  EXPECT_FALSE(projects[kId].deletedAt.has_value());
  EXPECT_TRUE(projects[QString::fromStdString(other)].deletedAt.has_value());
  EXPECT_EQ(projects[QString::fromStdString(other)].deletedAt, projects[QString::fromStdString(other)].modified);
  int pages = 0;
  // Compares the whole query, so the searches for the folder itself are not counted as pages.
  for (const std::string& q : fake->queries()) pages += q == "'" + f + "' in parents";
  EXPECT_EQ(pages, 2);  // four files in the folder, two a page

  // A crafted id is never put into a search.
  const std::size_t before = fake->queries().size();
  EXPECT_FALSE(awaitTask(second.findFile(QStringLiteral("x' or name contains '"))).has_value());
  EXPECT_EQ(fake->queries().size(), before);
  EXPECT_TRUE(awaitTask(second.findFile(kId)).has_value());
  EXPECT_EQ(fake->queries().back(), "appProperties has { key='quvrel_id' and value='" + kIdStd + "' }");
}

TEST_F(DriveClientTest, UploadOfNewAndExistingFiles) {
  // The empty title gives the file the name Quvrel.qvx, while the stored title property stays
  // empty.
  CloudUploadRequest first = request("a new drawing of 27 bytes..", QString());
  QList<qint64> progress;
  first.progress = [&](qint64 sent, qint64) { progress << sent; };
  const CloudRevision created = awaitTask(client->upload(first));
  const auto file = fake->file(projectFile());
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->name, "Quvrel.qvx");
  EXPECT_EQ(file->parents, std::vector<std::string>{awaitTask(client->ensureFolder()).toStdString()});
  EXPECT_EQ(file->appProperties,
            (json{{"quvrel_id", kIdStd}, {"title", ""}, {"kind", "drawing"}, {"sha256", first.sha256.toStdString()}, {"device", "Laptop"}}));
  EXPECT_EQ(created.revision, headRevision());
  EXPECT_EQ(created.size, 27);
  // 27 bytes go out as pieces of 8, 8, 8 and 3. Progress is reported after the three full pieces
  // but not after the last one.
  EXPECT_EQ(progress, (QList<qint64>{8, 16, 24}));
  // A finished upload empties its resume state, so a later call can't pick up the used session.
  EXPECT_EQ(first.resume, OrderedJson::object());

  // The file moved on elsewhere but holds the same content already: overwritten, not a conflict.
  fake->addRevision(projectFile(), "a new drawing of 27 bytes..", first.sha256.toStdString());
  fake->setTrashed(projectFile(), true);
  CloudUploadRequest second = request("second", QStringLiteral("Album"), created.revision);
  // Gives the request the digest that the remote head carries, though its bytes differ. The client
  // thus takes the contents for equal, and the new bytes show in head() that it did overwrite.
  second.sha256 = first.sha256;
  awaitTask(client->upload(second));
  EXPECT_EQ(head(), "second");
  EXPECT_FALSE(fake->file(projectFile())->trashed);  // out of the bin in the same request
  EXPECT_EQ(fake->file(projectFile())->name, "Album.qvx");

  // Other content after the base: a conflict naming the remote revision, before any session.
  fake->addRevision(projectFile(), "the tablet's");
  CloudUploadRequest third = request("third", QStringLiteral("Album"), created.revision);
  // Counted beforehand to show that the conflict is found without opening a session.
  const int sessions = fake->sessionsOpened();
  const CloudException conflict = failureOf(client->upload(third));
  EXPECT_EQ(conflict.textForm(), QStringLiteral("CloudException(conflict, 409)"));
  EXPECT_EQ(conflict.detail().currentRevision, headRevision());
  EXPECT_EQ(fake->sessionsOpened(), sessions);
}

TEST_F(DriveClientTest, ResumableProtocolAnswers) {
  // Four full pieces and one of 4 bytes.
  QByteArray bytes = "0123456789abcdefghijklmnopqrstuvwxyz";  // 36 bytes, 5 pieces
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> ranges;  // the content ranges of the session's requests
  } cases[] = {
      {"308 without range resends from 0", [&] { fake->dropRangeOnce = true; },
       {"bytes */36", "bytes 0-7/36", "bytes 0-7/36", "bytes 8-15/36", "bytes 16-23/36", "bytes 24-31/36", "bytes 32-35/36"}},
      {"308 with range 0-K resends from K+1", [&] { fake->acceptOnlyOnce = 3; },
       {"bytes */36", "bytes 0-7/36", "bytes 3-10/36", "bytes 11-18/36", "bytes 19-26/36", "bytes 27-34/36", "bytes 35-35/36"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake->server().clearRequests();
    c.arrange();
    // In the first case there is no file yet and so no base; the second case builds on the head
    // that the first one left.
    CloudUploadRequest r = request(bytes, QStringLiteral("Album"),
                                   projectFile().empty() ? std::nullopt : std::optional<QString>(headRevision()));
    const std::size_t before = fake->bytesReceived();
    awaitTask(client->upload(r));
    EXPECT_EQ(head(), bytes.toStdString());
    // The count covers the bytes the fake kept, not those sent. In the first case 44 bytes go out,
    // because piece 0-7 is sent twice, and 36 count.
    EXPECT_EQ(fake->bytesReceived() - before, std::size_t(bytes.size()));  // nothing taken twice
    std::vector<std::string> ranges;
    // Pieces and position queries are PUT requests; other requests of the upload are left out.
    for (const RecordedRequest& q : fake->server().requests())
      if (q.method == "PUT") ranges.push_back(q.header("content-range"));
    EXPECT_EQ(ranges, c.ranges);
    // The next case uploads other content over this one.
    bytes = QByteArray(bytes).replace('0', 'O');
  }
}

TEST_F(DriveClientTest, GoneSessionsAndFinishedOnes) {
  const QByteArray bytes = "0123456789abcdefghij";
  CloudUploadRequest r = request(bytes);
  fake->expireSessions = 1;
  EXPECT_EQ(failureOf(client->upload(r)).textForm(), QStringLiteral("CloudException(notFound, upload session)"));
  // The dead session is dropped from the resume state. If it stayed there, the next upload would
  // ask for it again and fail the same way.
  EXPECT_EQ(r.resume, OrderedJson::object());
  awaitTask(client->upload(r));  // a new session
  EXPECT_EQ(fake->sessionsOpened(), 2);
  EXPECT_EQ(head(), bytes.toStdString());

  // A session asked again after it finished gives its revision without sending anything.
  CloudUploadRequest again = request("another twenty bytes", QStringLiteral("Album"), headRevision());
  OrderedJson opened;
  // Keeps a copy of the first saved state that names a session, since the upload empties resume
  // when it finishes.
  again.saveResume = [&]() -> QCoro::Task<> {
    if (!jsonField(again.resume, "session").is_null() && opened.is_null()) opened = again.resume;
    co_return;
  };
  const CloudRevision done = awaitTask(client->upload(again));
  const std::size_t received = fake->bytesReceived();
  CloudUploadRequest replay = request("another twenty bytes", QStringLiteral("Album"), headRevision());
  // This base doesn't match the head, yet no conflict may come: the session has already produced
  // its revision, and the replay only has to learn which one.
  replay.baseRevision = QStringLiteral("an older revision");
  replay.resume = opened;
  EXPECT_EQ(awaitTask(client->upload(replay)).revision, done.revision);
  EXPECT_EQ(fake->bytesReceived(), received);
  // Two sessions came from the first request and one from the second; the replay opened none.
  EXPECT_EQ(fake->sessionsOpened(), 3);

  // A stored session elsewhere than the API is never given the token: a new one is opened.
  CloudUploadRequest foreign = request("third content", QStringLiteral("Album"), headRevision());
  // The digest fits the content, so the address of the session is the only ground for turning it
  // down.
  foreign.resume = {{"sha256", foreign.sha256.toStdString()}, {"session", "https://127.0.0.2:1/upload?upload_id=x"}};
  awaitTask(client->upload(foreign));
  EXPECT_EQ(fake->sessionsOpened(), 4);
  EXPECT_EQ(head(), "third content");
}

TEST_F(DriveClientTest, ResumedSessionAfterAnotherDeviceUploadedIsAConflict) {
  fake->addFile("Album.qvx", {"root"}, "v1", {{"quvrel_id", kIdStd}});
  const QString base = headRevision();

  // Interrupted after its first piece, the upload keeps its session; meanwhile the tablet uploads.
  CloudUploadRequest r = request("the laptop's longer pages", QStringLiteral("Album"), base);
  // Arms one fault after the first piece, so the second piece is answered with 503. The exchange
  // keeps later progress calls from adding more.
  bool failNext = true;
  r.progress = [&](qint64, qint64) {
    if (std::exchange(failNext, false)) fake->server().addFault(TestFault::answer(503));
  };
  EXPECT_EQ(failureOf(client->upload(r)).kind(), CloudFailure::unavailable);
  // A passing failure keeps the session, so that the next call can continue it.
  ASSERT_FALSE(jsonField(r.resume, "session").is_null());
  fake->addRevision(projectFile(), "the tablet's pages");
  // The same request goes on with its stored session, but its base is no longer the head.
  const CloudException conflict = failureOf(client->upload(r));
  EXPECT_EQ(conflict.textForm(), QStringLiteral("CloudException(conflict, 409)"));
  EXPECT_EQ(conflict.detail().currentRevision, headRevision());
  // Unlike the 503 above, a conflict drops the session, because its content was made from an
  // outdated base.
  EXPECT_EQ(r.resume, OrderedJson::object());
  EXPECT_EQ(head(), "the tablet's pages");

  // The tablet uploading during the upload is caught before the last piece commits.
  const QString now = headRevision();
  CloudUploadRequest during = request("the laptop's longer pages", QStringLiteral("Album"), now);
  during.progress = [&](qint64 sent, qint64) {
    // The content has 25 bytes, so after 24 just one is left. The tablet's revision thus lands
    // between the last progress call and the piece that would commit the file.
    if (sent == 24) fake->addRevision(projectFile(), "the tablet again");
  };
  EXPECT_EQ(failureOf(client->upload(during)).textForm(), QStringLiteral("CloudException(conflict, 409)"));
  EXPECT_EQ(head(), "the tablet again");
  EXPECT_EQ(during.resume, OrderedJson::object());
}

TEST_F(DriveClientTest, GoogleErrorsMapToFailures) {
  // A 403 is told apart by its reason; one without its own failure becomes a server error that
  // names the reason. The same rateLimitExceeded under 429 gives tooMany, since there the status
  // is enough. A body that isn't JSON leaves just the status in the text.
  struct Case {
    int status;
    std::string body;
    const char* expected;
  } cases[] = {
      {403, googleError(403, "storageQuotaExceeded"), "CloudException(quota, 403)"},
      {403, googleError(403, "userRateLimitExceeded"), "CloudException(tooMany, 403)"},
      {403, googleError(403, "rateLimitExceeded"), "CloudException(server, 403, rateLimitExceeded)"},
      {429, googleError(429, "rateLimitExceeded"), "CloudException(tooMany, 429)"},
      {500, googleError(500, "backendError"), "CloudException(unavailable, 500)"},
      {404, googleError(404, "notFound"), "CloudException(notFound, 404)"},
      {400, "not json", "CloudException(server, 400)"},
  };
  awaitTask(client->fetchAccount());  // the access token first: the faults are for the API
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A fault answers a single request, so the next case and the normal call after the loop are
    // not affected.
    fake->server().addFault(TestFault::answer(c.status, c.body));
    const CloudException failure = failureOf(client->fetchAccount());
    EXPECT_EQ(failure.textForm(), QString::fromLatin1(c.expected));
  }
  const CloudAccountStatus account = awaitTask(client->fetchAccount());
  EXPECT_EQ(account.quotaBytes, fake->quotaLimit);  // int64 values as texts
  EXPECT_EQ(account.usedBytes, fake->quotaUsage);
  EXPECT_EQ(account.account, QStringLiteral("artist@example.org"));

  fake->tokens().revokeAccessTokens();
  awaitTask(client->fetchAccount());  // refreshed once
  // Without an OAuth client there is no sign-in, and operations fail as notConnected.
  DriveClient none(nullptr, fake->baseUrl());
  EXPECT_FALSE(none.isAvailable());
  EXPECT_EQ(failureOf(none.listProjects()).kind(), CloudFailure::notConnected);
  EXPECT_EQ(failureOf(none.restoreRevision(kId, std::nullopt)).kind(), CloudFailure::notConnected);
}

TEST_F(DriveClientTest, RevisionsDownloadsAndRestore) {
  const std::string file = fake->addFile("Album.qvx", {"root"}, "first", {{"quvrel_id", kIdStd}, {"device", "Laptop"}});
  const QString old = headRevision();
  fake->addRevision(file, "second!");
  const QList<CloudRevision> revisions = awaitTask(client->listRevisions(kId));
  ASSERT_EQ(revisions.size(), 2);
  EXPECT_EQ(revisions[0].revision, headRevision());  // newest first
  EXPECT_EQ(revisions[0].device, QStringLiteral("Tablet"));
  EXPECT_EQ(revisions[0].size, 7);
  EXPECT_EQ(revisions[1].revision, old);
  // The device is a property of the file and describes its newest content, so an older revision
  // has none.
  EXPECT_EQ(revisions[1].device, QString());

  const QString target = QDir(folder).filePath(QStringLiteral("down.qvx"));
  awaitTask(client->download(kId, old, target, std::nullopt));
  EXPECT_EQ(readBytes(target), QByteArray("first"));
  awaitTask(client->download(kId, headRevision(), target, std::nullopt));  // checked against the recorded digest
  EXPECT_EQ(readBytes(target), QByteArray("second!"));
  // The recorded digest belongs to other content, so the downloaded bytes can't match it.
  fake->addRevision(file, "third", sha256Of("something else").toStdString());
  EXPECT_EQ(failureOf(client->download(kId, headRevision(), target, std::nullopt)).textForm(),
            QStringLiteral("CloudException(checksum, download)"));
  // The target still held "second!" from the download before. A failed download leaves no file
  // there, so old content can't be taken for the revision asked for.
  EXPECT_FALSE(QFileInfo::exists(target));
  writeBytes(target, "earlier");
  EXPECT_EQ(failureOf(client->download(kId, QStringLiteral("rev-none"), target, std::nullopt)).textForm(),
            QStringLiteral("CloudException(notFound, 404)"));
  EXPECT_FALSE(QFileInfo::exists(target));

  // The head of a file in the bin: only out of the bin.
  const std::size_t count = fake->file(file)->revisions.size();
  fake->setTrashed(file, true);
  awaitTask(client->restoreRevision(kId, headRevision()));
  EXPECT_FALSE(fake->file(file)->trashed);
  EXPECT_EQ(fake->file(file)->revisions.size(), count);

  // An old revision of a file in the bin: out of it, with that content as a new head.
  fake->setTrashed(file, true);
  awaitTask(client->restoreRevision(kId, old));
  EXPECT_FALSE(fake->file(file)->trashed);
  EXPECT_EQ(fake->file(file)->revisions.size(), count + 1);
  EXPECT_EQ(head(), "first");
  // The digest has to change along with the content, or a later download of the head would fail
  // its check.
  EXPECT_EQ(fake->file(file)->appProperties["sha256"], sha256Of("first").toStdString());
  // No temporary restore folder may be left behind.
  EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("quvrel-restore-*")}, QDir::Dirs).isEmpty());
  // No file carries this id, so the failure has no HTTP status, unlike the 404 for an unknown
  // revision above.
  EXPECT_EQ(failureOf(client->restoreRevision(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"), old)).textForm(),
            QStringLiteral("CloudException(notFound)"));
}

}  // namespace
}  // namespace quvrel::test
