/*
 * Checks OwnServiceClient against the fake service: the requests it sends, the values it reads and
 * the CloudException it makes of a failure. In OwnServiceClientTest, stage writes a file and fills
 * the shared request to match it, and upload runs that request while its callbacks record the
 * resume map and the progress. The client updates the resume map inside the same request, so a
 * second upload can go on where the first one stopped. Tests that talk to the service sign in
 * first and then compare the request lines the server recorded. The last test maps hand-made
 * responses to failures without any service.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "../core/core_test_util.h"
#include "bridge/engine_calls.h"
#include "cloud/cloud_json.h"
#include "cloud/own_service_client.h"
#include "own_service_fixture.h"

namespace quvrel::test {
namespace {

const QString kProject = QStringLiteral("0b4f3c1e-6a2d-4e8f-9c3b-2d1e0f5a6b7c");
// Has to stay below kProject: objects in one source file are initialised in the order of their
// definitions, and this one reads the other.
const std::string kProjectStd = kProject.toStdString();

// The digest as lower-case hex, the form in which the tests expect it; a row that needs capitals
// converts it itself.
QString sha256Of(const QByteArray& data) {
  return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Method and target of the recorded requests in their order. Comparing the whole list also proves
// that nothing else was sent. signIn clears the record, so its own requests do not appear.
std::vector<std::string> targets(const HttpsTestServer& server) {
  std::vector<std::string> list;
  for (const RecordedRequest& r : server.requests()) list.push_back(r.method + " " + r.target);
  return list;
}

class OwnServiceClientTest : public OwnServiceTest {
 protected:
  // A staged file and the request that uploads it; every saved resume map is kept.
  CloudUploadRequest& stage(const QByteArray& data, std::optional<QString> base = std::nullopt) {
    // Starting from a new request also drops the resume map, so the next upload begins anew unless
    // the test puts an older map back.
    request = CloudUploadRequest();
    request.id = kProject;
    request.file = freshDir(QStringLiteral("staging")) + QStringLiteral("/") + kProject + QStringLiteral(".qvx");
    writeFile(request.file, data);
    request.size = data.size();
    request.sha256 = sha256Of(data);
    request.title = QStringLiteral("Planche 3");
    request.kind = QStringLiteral("drawing");
    request.baseRevision = std::move(base);
    // Each call stores a copy of the map as it stands at that moment. The lambda reads the request
    // through this, so it follows the fixture's member and not a copy of the request.
    request.saveResume = [this]() -> QCoro::Task<> {
      saved.push_back(request.resume);
      co_return;
    };
    // onProgress runs in the middle of the upload, after the step is recorded, which lets a test
    // place a fault between two chunks.
    request.progress = [this](qint64 sent, qint64 total) {
      progress.push_back({sent, total});
      if (onProgress) onProgress(sent);
    };
    // The two records start empty for each staged file. onProgress is not reset here, so a test
    // that no longer wants it has to clear it.
    saved.clear();
    progress.clear();
    return request;
  }

  // Hands over the member itself, so what the client writes into its resume map is still there for
  // the next call.
  CloudRevision upload() { return awaitTask(client.upload(request)); }

  OwnServiceClient client;
  CloudUploadRequest request;
  std::vector<OrderedJson> saved;
  std::vector<std::pair<qint64, qint64>> progress;
  std::function<void(qint64 sent)> onProgress;
};

TEST_F(OwnServiceClientTest, WithoutASignInEveryOperationFailsBeforeSendingAnything) {
  EXPECT_FALSE(client.isSignedIn());
  EXPECT_TRUE(client.isAvailable());
  EXPECT_EQ(client.place(), CloudPlace::quvrel);
  stage("data");
  const QString target = freshDir(QStringLiteral("dl")) + QStringLiteral("/x.qvx");
  // Each operation is wrapped in a function so that its task is created inside the loop, under the
  // trace with its name, and not while the list is being built.
  const std::vector<std::pair<const char*, std::function<CloudException()>>> operations = {
      {"account", [&] { return failureOf(client.fetchAccount()); }},
      {"projects", [&] { return failureOf(client.listProjects()); }},
      {"revisions", [&] { return failureOf(client.listRevisions(kProject)); }},
      {"upload", [&] { return failureOf(client.upload(request)); }},
      {"download", [&] { return failureOf(client.download(kProject, QStringLiteral("1"), target, std::nullopt)); }},
      {"restore", [&] { return failureOf(client.restoreRevision(kProject, QStringLiteral("1"))); }},
      {"send", [&] { return failureOf(client.send("GET", QStringLiteral("/api/cloud"))); }},
  };
  for (const auto& [name, run] : operations) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run().textForm(), QStringLiteral("CloudException(notConnected)"));
  }
  // No request and no target file: the missing sign-in is noticed before the network or the disk
  // is touched.
  EXPECT_TRUE(service->server().requests().empty());
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(OwnServiceClientTest, AccountProjectsAndRevisionsAreReadFromTheService) {
  // Revisions of 2 and 3 bytes here and one of 1 byte in the deleted project below make the 6 used
  // bytes expected later. The current revision is the second, with 3 bytes.
  service->addProject(kProjectStd, "Planche 3", {"aa", "bbb"});
  service->addProject("5d1c2b3a-0000-4000-8000-000000000001", "Corbeille", {"c"}, true);
  signIn();
  EXPECT_TRUE(client.isSignedIn());

  const CloudAccountStatus account = awaitTask(client.fetchAccount());
  EXPECT_TRUE(account.enabled);
  EXPECT_EQ(account.quotaBytes, 1000000);
  EXPECT_EQ(account.usedBytes, 6);
  EXPECT_EQ(account.chunkSize, 5);  // sent as the text "5"

  const QList<CloudRemoteProject> projects = awaitTask(client.listProjects());
  // The deleted project is listed as well, and only its deletedAt tells it from the other.
  ASSERT_EQ(projects.size(), 2);
  const CloudRemoteProject& first = projects[0];
  EXPECT_EQ(first.id, kProject);
  EXPECT_EQ(first.title, QStringLiteral("Planche 3"));
  EXPECT_EQ(first.kind, QStringLiteral("drawing"));
  EXPECT_EQ(first.revision, QStringLiteral("2"));  // a number becomes its text
  EXPECT_EQ(first.size, 3);
  EXPECT_EQ(first.sha256, sha256Of("bbb"));
  EXPECT_EQ(first.device, QStringLiteral("atelier"));
  EXPECT_TRUE(first.modified.has_value());
  EXPECT_FALSE(first.deletedAt.has_value());
  EXPECT_EQ(first.remoteRef, QString());
  EXPECT_TRUE(projects[1].deletedAt.has_value());

  const QList<CloudRevision> revisions = awaitTask(client.listRevisions(kProject));
  ASSERT_EQ(revisions.size(), 2);
  // The newest revision comes first, so the list runs against the order in which the revisions
  // were added.
  EXPECT_EQ(revisions[0].revision, QStringLiteral("2"));
  EXPECT_EQ(revisions[1].revision, QStringLiteral("1"));
  EXPECT_EQ(revisions[1].size, 2);
  EXPECT_TRUE(revisions[1].time.has_value());
  // A project the service does not know gives an empty list and not a failure.
  EXPECT_TRUE(awaitTask(client.listRevisions(QStringLiteral("5d1c2b3a-0000-4000-8000-00000000ffff"))).isEmpty());

  for (const RecordedRequest& r : service->server().requests()) {
    SCOPED_TRACE(r.target);
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(r.header("Authorization").rfind("Bearer access-", 0), 0u);
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("User-Agent"), "Quvrel/windows");
  }

  // Revisions are ordered by number, highest first; one that is no number counts as 0.
  service->server().route("GET", "/api/cloud/projects/.*/revisions", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"revisions":[{"revision":"9"},{"revision":"abc"},"junk",{"revision":10,"updated_at":"2025-01-02T03:04:05Z"}]})",
                    "application/json");
  });
  const QList<CloudRevision> odd = awaitTask(client.listRevisions(kProject));
  // Four entries give three revisions, because the bare text junk is no object and is skipped.
  // That 10 comes before 9 shows a comparison by number, as text order would put 9 first.
  ASSERT_EQ(odd.size(), 3);
  EXPECT_EQ(odd[0].revision, QStringLiteral("10"));
  EXPECT_TRUE(odd[0].time.has_value());  // from "updated_at" when "created_at" is absent
  EXPECT_EQ(odd[1].revision, QStringLiteral("9"));
  EXPECT_EQ(odd[2].revision, QStringLiteral("abc"));
}

// Follows one upload from its creation to its completion and checks the requests, the progress and
// the saved resume maps against each other.
TEST_F(OwnServiceClientTest, AnUploadSendsNumberedChunksAndGivesTheNewRevision) {
  signIn();
  const QByteArray data = "0123456789abcdefgh";  // 18 bytes: chunks of 5, 5, 5 and 3
  stage(data);
  const CloudRevision revision = upload();
  EXPECT_EQ(revision.revision, QStringLiteral("1"));
  EXPECT_EQ(revision.size, 18);
  EXPECT_EQ(targets(service->server()),
            (std::vector<std::string>{"POST /api/cloud/projects/" + kProjectStd + "/uploads",
                                      "PUT /api/cloud/uploads/up-1/chunks/0", "PUT /api/cloud/uploads/up-1/chunks/1",
                                      "PUT /api/cloud/uploads/up-1/chunks/2", "PUT /api/cloud/uploads/up-1/chunks/3",
                                      "POST /api/cloud/uploads/up-1/complete"}));
  const auto requests = service->server().requests();
  EXPECT_EQ(requests[0].body, R"({"base_revision":null,"size":18,"sha256":")" + sha256Of(data).toStdString() +
                                  R"(","title":"Planche 3","kind":"drawing"})");
  // The request at index 0 creates the upload, so chunk 3 is at index 4. It holds what remains
  // after three full chunks, 18 - 15 = 3 bytes.
  EXPECT_EQ(requests[4].body, "fgh");
  EXPECT_EQ(requests[4].header("Content-Type"), "application/octet-stream");
  // Progress counts the bytes sent so far after each chunk, so the last step equals the total even
  // though that chunk is shorter.
  EXPECT_EQ(progress, (std::vector<std::pair<qint64, qint64>>{{5, 18}, {10, 18}, {15, 18}, {18, 18}}));
  ASSERT_EQ(saved.size(), 6u);  // created, four chunks, completed
  // The map holds all that a later call needs: the digest that ties it to the file, the upload's
  // identifier and the division into chunks.
  EXPECT_EQ(compactJson(saved[0]), QByteArray(R"({"sha256":")") + sha256Of(data).toLatin1() +
                                       R"(","upload_id":"up-1","chunk_size":5,"chunks":4,"done":[]})");
  // The first saved map has no chunk done and each later one adds a chunk, so the third lists 0
  // and 1.
  EXPECT_EQ(compactJson(saved[2]["done"]), "[0,1]");
  // The map is emptied on completion, which leaves nothing to resume.
  EXPECT_EQ(compactJson(saved[5]), "{}");
  EXPECT_EQ(service->project(kProjectStd)->revisions.back().data, data.toStdString());

  // The next revision names its base; a file of no bytes goes straight to completion.
  stage(QByteArray(), QStringLiteral("1"));
  service->server().clearRequests();
  EXPECT_EQ(upload().revision, QStringLiteral("2"));
  // No bytes make no chunks, so creation is followed at once by completion.
  EXPECT_EQ(targets(service->server()), (std::vector<std::string>{"POST /api/cloud/projects/" + kProjectStd + "/uploads",
                                                                  "POST /api/cloud/uploads/up-2/complete"}));
  // The base is held as the text 1 but sent as a number, hence no quotes around it.
  EXPECT_NE(service->server().requests()[0].body.find(R"("base_revision":1,)"), std::string::npos);
}

// First breaks an upload off and resumes it with the same file, then offers a resume map that
// belongs to other content.
TEST_F(OwnServiceClientTest, AnInterruptedUploadResumesWithOnlyTheChunksItLacks) {
  signIn();
  const QByteArray data = "0123456789abcdefgh";
  stage(data);
  onProgress = [&](qint64 sent) {
    if (sent == 10) service->server().addFault(TestFault::dropAfter(0));  // the line drops during chunk 2
  };
  EXPECT_EQ(failureOf(client.upload(request)).textForm(), QStringLiteral("CloudException(offline)"));
  // Only chunks that were sent successfully are listed. Chunk 2 was lost with the connection, so
  // it has to be sent again.
  EXPECT_EQ(compactJson(request.resume["done"]), "[0,1]");
  EXPECT_EQ(request.resume["upload_id"], "up-1");

  // The next call, as after a restart of the application: same upload, chunks 2 and 3 only.
  onProgress = nullptr;
  // With the record cleared, the list below shows the resumed part alone. It has no creation
  // request, which proves that up-1 was taken up again.
  service->server().clearRequests();
  EXPECT_EQ(upload().revision, QStringLiteral("1"));
  EXPECT_EQ(targets(service->server()),
            (std::vector<std::string>{"PUT /api/cloud/uploads/up-1/chunks/2", "PUT /api/cloud/uploads/up-1/chunks/3",
                                      "POST /api/cloud/uploads/up-1/complete"}));
  EXPECT_EQ(service->project(kProjectStd)->revisions.back().data, data.toStdString());

  // A file that changed since the interruption starts a new upload.
  const QByteArray changed = "a new version of it";
  stage(changed, QStringLiteral("1"));
  // Breaks off after the first 5 bytes, so that a map for this content is left with one chunk
  // done.
  onProgress = [&](qint64 sent) {
    if (sent == 5) service->server().addFault(TestFault::dropAfter(0));
  };
  failureOf(client.upload(request));
  // Copied now because stage replaces the whole request, including its map.
  OrderedJson resume = request.resume;
  stage("yet another version", QStringLiteral("1"));
  request.resume = resume;  // the old map, for another digest
  onProgress = nullptr;
  service->server().clearRequests();
  EXPECT_EQ(upload().revision, QStringLiteral("2"));
  // The first request creates a new upload: the digest in the old map is not that of the request,
  // so the map is ignored. Going on with it would have joined chunks of two different files.
  EXPECT_EQ(targets(service->server()).front(), "POST /api/cloud/projects/" + kProjectStd + "/uploads");
  EXPECT_EQ(service->project(kProjectStd)->revisions.back().data, "yet another version");
}

// When the completion is refused because a chunk is lacking, the client sends that chunk alone and
// completes again, without starting a new upload.
TEST_F(OwnServiceClientTest, ACompletionThatMissesAChunkGetsItAgainInTheSameCall) {
  signIn();
  // Makes the service lose chunk 1 a single time, so the second completion can succeed.
  service->loseChunkOnce = 1;
  stage("0123456789abcdefgh");
  EXPECT_EQ(upload().revision, QStringLiteral("1"));
  EXPECT_EQ(targets(service->server()),
            (std::vector<std::string>{"POST /api/cloud/projects/" + kProjectStd + "/uploads",
                                      "PUT /api/cloud/uploads/up-1/chunks/0", "PUT /api/cloud/uploads/up-1/chunks/1",
                                      "PUT /api/cloud/uploads/up-1/chunks/2", "PUT /api/cloud/uploads/up-1/chunks/3",
                                      "POST /api/cloud/uploads/up-1/complete", "PUT /api/cloud/uploads/up-1/chunks/1",
                                      "POST /api/cloud/uploads/up-1/complete"}));
}

// Losing the whole upload makes the client create a new one, but only a limited number of times,
// so a service that never keeps one cannot hold it in a loop.
TEST_F(OwnServiceClientTest, AnUploadTheServiceKeepsForgettingEndsAfterFourAttempts) {
  signIn();
  service->forgetUploads = true;
  stage("0123456789");
  EXPECT_EQ(failureOf(client.upload(request)).textForm(), QStringLiteral("CloudException(server, upload did not complete)"));
  const auto sent = targets(service->server());
  // Each attempt begins with one creation request, so counting those counts the attempts.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "POST /api/cloud/projects/" + kProjectStd + "/uploads"), 4);
  // The map is emptied as well, so that a later call does not try to resume an upload the service
  // has forgotten.
  EXPECT_EQ(compactJson(request.resume), "{}");
}

TEST_F(OwnServiceClientTest, ConflictsAndRefusedCompletionsCarryWhatTheServiceSaid) {
  service->addProject(kProjectStd, "Planche 3", {"one", "two"});
  signIn();
  // The project is already at revision 2, so a base of 1 is out of date. The service answers 409
  // and names the current revision, which the client passes on in the failure's detail.
  stage("three", QStringLiteral("1"));
  const CloudException conflict = failureOf(client.upload(request));
  EXPECT_EQ(conflict.kind(), CloudFailure::conflict);
  EXPECT_EQ(conflict.status(), 409);
  EXPECT_EQ(conflict.detail().currentRevision, QStringLiteral("2"));

  // A digest the service does not find in the bytes drops the upload.
  stage("three", QStringLiteral("2"));
  // The base is right this time and only the digest is wrong: it belongs to four while the file
  // holds three.
  request.sha256 = sha256Of("four");
  const CloudException mismatch = failureOf(client.upload(request));
  EXPECT_EQ(mismatch.textForm(), QStringLiteral("CloudException(checksum, 422)"));
  // Resuming the same bytes under the same digest would only be refused again, so nothing is kept
  // for a later call.
  EXPECT_EQ(compactJson(request.resume), "{}");
  // Neither failure added a revision to the two the project started with.
  EXPECT_EQ(service->project(kProjectStd)->revisions.size(), 2u);
}

// Identifiers become part of a request path. Each has to stay one segment of it, whatever
// characters it holds.
TEST_F(OwnServiceClientTest, ValuesFromTheServiceCannotMoveARequestElsewhere) {
  signIn();
  service->server().route("POST", "/api/cloud/projects/.*/uploads", [](const httplib::Request&, httplib::Response& res) {
    res.status = 201;
    // Put into a path unchanged, the slashes and dots of this identifier would lead to another
    // path and the question mark would begin a query.
    res.set_content(R"({"upload_id":"a/../b?c","chunk_size":5,"chunks":1})", "application/json");
  });
  stage("abc");
  // The service has no such upload, so the call fails in any case; what counts is the address of
  // the chunk request.
  failureOf(client.upload(request));
  // Index 1 is the first request after the creation. The slashes and the question mark are
  // encoded, while the dots may stay because the segment holds more than dots.
  EXPECT_EQ(targets(service->server()).at(1), "PUT /api/cloud/uploads/a%2F..%2Fb%3Fc/chunks/0");

  service->server().clearRequests();
  const QString target = freshDir(QStringLiteral("dl")) + QStringLiteral("/x.qvx");
  // notFound shows that the request did reach the service, as a question for a revision it does
  // not have.
  EXPECT_EQ(failureOf(client.download(kProject, QStringLiteral("../x"), target, std::nullopt)).kind(), CloudFailure::notFound);
  EXPECT_EQ(targets(service->server()),
            (std::vector<std::string>{"GET /api/cloud/projects/" + kProjectStd + "/revisions/..%2Fx/download"}));

  // A whole component of dots would still be one to a server; it is refused without a request.
  service->server().clearRequests();
  // Percent encoding leaves dots as they are, so it cannot help with these two segments. An empty
  // revision is refused in the same way.
  for (const QString& revision : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    SCOPED_TRACE(revision.toStdString());
    EXPECT_EQ(failureOf(client.download(kProject, revision, target, std::nullopt)).textForm(),
              QStringLiteral("CloudException(invalid, path)"));
  }
  // The rule holds for the project's identifier too, not just for the revision.
  EXPECT_EQ(failureOf(client.listRevisions(QStringLiteral(".."))).kind(), CloudFailure::invalid);
  EXPECT_TRUE(service->server().requests().empty());
  // Encoding works on the UTF-8 bytes, so é becomes %C3%A9, and the percent sign itself becomes
  // %25. The unreserved characters in the next check stay as they are.
  EXPECT_EQ(encodePathSegment(QStringLiteral("a b/é?#%")), QStringLiteral("a%20b%2F%C3%A9%3F%23%25"));
  EXPECT_EQ(encodePathSegment(QStringLiteral("Az09-._~")), QStringLiteral("Az09-._~"));
}

// A finished download can be checked against the digest in the service's header and against the
// one the caller expects. One that matches is kept, and one that fails leaves no file behind.
TEST_F(OwnServiceClientTest, DownloadsAreCheckedAgainstBothDigests) {
  const QByteArray data = "the project's bytes";
  service->addProject(kProjectStd, "Planche 3", {data.toStdString()});
  signIn();
  using Header = FakeOwnService::DigestHeader;
  struct Case {
    const char* name;
    Header header;
    std::optional<QString> expected;
    bool kept;
  };
  // Each digest that is present has to match, without regard to capitals, and with neither the
  // file is kept. In the last two rows one digest is right and the other wrong, which shows that a
  // single mismatch is enough to refuse.
  const Case cases[] = {
      {"both agree", Header::lower, sha256Of(data), true},
      {"header in capitals", Header::upper, std::nullopt, true},
      {"expected digest in capitals", Header::none, sha256Of(data).toUpper(), true},
      {"neither: kept unchecked", Header::none, std::nullopt, true},
      {"an empty expected digest is none", Header::lower, QString(), true},
      {"the header disagrees", Header::wrong, sha256Of(data), false},
      {"the expected digest disagrees", Header::lower, sha256Of("other"), false},
  };
  // The rows share one target, so the first refused download also has to remove the file that the
  // row before it kept.
  const QString target = freshDir(QStringLiteral("dl")) + QStringLiteral("/p.qvx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service->digestHeader = c.header;
    if (c.kept) {
      awaitTask(client.download(kProject, QStringLiteral("1"), target, c.expected));
      EXPECT_EQ(readFile(target), data);
    } else {
      EXPECT_EQ(failureOf(client.download(kProject, QStringLiteral("1"), target, c.expected)).textForm(),
                QStringLiteral("CloudException(checksum, download)"));
      EXPECT_FALSE(QFile::exists(target));
    }
  }
  // A failed download removes even a file that was there before it, so a caller must not name a
  // target whose old content it still needs.
  writeFile(target, "an older copy");
  EXPECT_EQ(failureOf(client.download(kProject, QStringLiteral("7"), target, std::nullopt)).textForm(),
            QStringLiteral("CloudException(notFound, 404, not_found)"));
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(OwnServiceClientTest, RestoreSendsAWholeRevisionOrNullAndRefusesAnythingElse) {
  // Revisions count from 1, so number 7 is the entry seven. The project starts out deleted, and
  // restoring has to undo that as well.
  service->addProject(kProjectStd, "Planche 3", {"1", "2", "3", "4", "5", "6", "seven", "8"}, true);
  signIn();
  awaitTask(client.restoreRevision(kProject, QStringLiteral("7")));
  // Without a value no revision is named and the body carries null.
  awaitTask(client.restoreRevision(kProject, std::nullopt));
  const auto requests = service->server().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/api/cloud/projects/" + kProjectStd + "/restore");
  EXPECT_EQ(requests[0].body, R"({"revision":7})");
  EXPECT_EQ(requests[1].body, R"({"revision":null})");
  const auto project = service->project(kProjectStd);
  // The bytes of revision 7 are the newest content, and the second restore did not change them.
  EXPECT_EQ(project->revisions.back().data, "seven");
  EXPECT_FALSE(project->deleted);

  service->server().clearRequests();
  // A revision has to be a whole number with nothing around it, so even a leading space is
  // refused. The null QString at the end is a value that is present but empty, unlike the nullopt
  // above, and is refused too.
  for (const QString& revision : {QStringLiteral("abc"), QStringLiteral("7.5"), QStringLiteral(" 7"), QString()}) {
    SCOPED_TRACE(revision.toStdString());
    EXPECT_EQ(failureOf(client.restoreRevision(kProject, revision)).textForm(),
              QStringLiteral("CloudException(invalid, revision)"));
  }
  EXPECT_TRUE(service->server().requests().empty());
}

// First the account token, which the engine holds only while someone is signed in, then the rules
// by which QUVREL_SERVICE_URL may replace the built-in address.
TEST_F(OwnServiceClientTest, TheEngineGivesTheServiceAddressAndTheAccountToken) {
  EXPECT_EQ(serviceBaseUrl(), service->baseUrl());
  EXPECT_EQ(engineServiceToken(), QString());
  signIn();
  const QString token = engineServiceToken();
  EXPECT_TRUE(token.startsWith(QStringLiteral("access-")));
  // The same token can be read as the engine's key value cloud.quvrel.
  EXPECT_EQ(engineKeyValueGet(QStringLiteral("cloud.quvrel")), token);
  signOutOfOwnService();
  EXPECT_EQ(engineServiceToken(), QString());

  const QString builtIn = QStringLiteral(QUVREL_BUILT_IN_SERVICE_URL);
  struct Case {
    const char* name;
    // No value means that the variable is not set at all.
    std::optional<QByteArray> address;
    bool testMode;
    QString expected;
  };
  // The variable counts only in the test mode, for an https address without a query; otherwise the
  // built-in address is used and no error is raised. Trailing slashes are dropped, since paths
  // that begin with a slash are appended to the address.
  const Case cases[] = {
      {"a local https server", QByteArray("https://127.0.0.1:4443"), true, QStringLiteral("https://127.0.0.1:4443")},
      {"trailing slashes dropped", QByteArray("https://127.0.0.1:4443/base//"), true, QStringLiteral("https://127.0.0.1:4443/base")},
      {"plain http is not taken", QByteArray("http://127.0.0.1:8080"), true, builtIn},
      {"nor a query", QByteArray("https://127.0.0.1:4443/?x=1"), true, builtIn},
      {"nor nonsense", QByteArray("not an address"), true, builtIn},
      {"nothing set", std::nullopt, true, builtIn},
      {"outside the test mode", QByteArray("https://127.0.0.1:4443"), false, builtIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.address) {
      qputenv("QUVREL_SERVICE_URL", *c.address);
    } else {
      qunsetenv("QUVREL_SERVICE_URL");
    }
    // The test mode is switched off for the one call below and set again right after it, so the
    // next row and the tear-down find it on.
    if (!c.testMode) qunsetenv("QUVREL_TEST_MODE");
    EXPECT_EQ(serviceBaseUrl(), c.expected);
    qputenv("QUVREL_TEST_MODE", "1");
  }
  EXPECT_TRUE(builtIn.startsWith(QStringLiteral("https://")));
}

// Needs no service, because the responses are built by hand. The status chooses the kind of
// failure, and the body adds to it.
TEST(OwnServiceErrors, EachAnswerMapsToItsFailure) {
  struct Case {
    int status;
    const char* body;
    const char* text;
  };
  // Status 0 means that there was no answer. For 422 the error word decides between checksum and
  // invalid. The texts of 409, 429 and 503 leave out the word, while 401, 403 and 500 show it. An
  // error of 42 is turned into text, null counts as none, and a body that is no JSON does not
  // disturb the mapping.
  const Case cases[] = {
      {0, "", "CloudException(offline)"},
      {401, R"({"error":"invalid_token"})", "CloudException(unauthorized, 401, invalid_token)"},
      {403, R"({"error":"read_only","reason":"unpaid","read_only_until":"2025-04-01T00:00:00Z"})",
       "CloudException(disabled, 403, read_only)"},
      {404, R"({"error":null})", "CloudException(notFound, 404)"},
      {409, R"({"error":"conflict","current_revision":12})", "CloudException(conflict, 409)"},
      {413, R"({"quota_bytes":1000.0,"used_bytes":"900"})", "CloudException(quota, 413)"},
      {422, R"({"error":"checksum_mismatch"})", "CloudException(checksum, 422)"},
      {422, R"({"error":"bad_title"})", "CloudException(invalid, 422, bad_title)"},
      {429, R"({"error":"slow_down"})", "CloudException(tooMany, 429)"},
      {500, R"({"error":"boom"})", "CloudException(server, 500, boom)"},
      {502, "<html>", "CloudException(unavailable, 502)"},
      {503, R"({"error":"down"})", "CloudException(unavailable, 503)"},
      {504, "", "CloudException(unavailable, 504)"},
      {418, R"({"error":42})", "CloudException(server, 418, 42)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CloudException failure =
        ownServiceErrorFromResponse(CloudResponse{c.status, QString::fromUtf8(c.body), std::nullopt});
    EXPECT_EQ(failure.textForm(), QString::fromLatin1(c.text));
    // The status is kept even where the text does not show it, as with 0 for offline.
    EXPECT_EQ(failure.status(), c.status);
  }
  // Gives the detail by value, because the exception it comes from is gone when the lambda
  // returns.
  const auto detail = [](int status, const char* body) {
    return ownServiceErrorFromResponse(CloudResponse{status, QString::fromUtf8(body), std::nullopt}).detail();
  };
  const CloudFailureDetail disabled = detail(403, R"({"reason":"unpaid","read_only_until":"2025-04-01T00:00:00Z"})");
  EXPECT_EQ(disabled.reason, QStringLiteral("unpaid"));
  ASSERT_TRUE(disabled.readOnlyUntil.has_value());
  // Compared in UTC, because midnight there is still 31 March in time zones further west.
  EXPECT_EQ(disabled.readOnlyUntil->toUTC().date(), QDate(2025, 4, 1));
  // A reason that is not a text is dropped, unlike the error word, which may be a number.
  EXPECT_FALSE(detail(403, R"({"reason":5})").reason.has_value());
  // The number becomes text, the form in which revisions are held.
  EXPECT_EQ(detail(409, R"({"current_revision":12})").currentRevision, QStringLiteral("12"));
  EXPECT_FALSE(detail(409, "{}").currentRevision.has_value());
  const CloudFailureDetail quota = detail(413, R"({"quota_bytes":1000.0,"used_bytes":"900"})");
  // 1000.0 is written with a fraction but is a whole number, so it is taken as 1000.
  EXPECT_EQ(quota.quotaBytes, 1000);
  EXPECT_FALSE(quota.usedBytes.has_value());  // a text is no number here
}

}  // namespace
}  // namespace quvrel::test
