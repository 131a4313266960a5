/*
 * These tests check version comparison, manifest parsing, the signed update check, the installer
 * download and its launch, and the start-up policy. Those on UpdateTest share the fixture's HTTPS
 * server, preferences, journal, temporary folder and list of launched files. A test puts a body or
 * route on the server, runs a coroutine with awaitTask, then reads the result and those shared
 * places. Where a dialog may hold the coroutine open, it is started detached and events are
 * processed until a flag or the dialog shows up. Starting an installer leaves a "would start" line
 * in the launched list, which the tests compare with the downloaded path.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>

#include "await_task.h"
#include "base/async.h"
#include "core/document_controller.h"
#include "core/startup_sequence.h"
#include "kit/buttons.h"
#include "kit/dialog_route.h"
#include "kit/overlay.h"
#include "settings/update_check.h"
#include "settings/update_dialog.h"
#include "update_fixture.h"

namespace quvrel::test {
namespace {

using namespace std::chrono_literals;

// Returns at once with what is there now, so it can serve as the condition of an event wait. A
// route that is closing may still be a child of the overlay. Skipping it keeps the dialog of one
// case from being taken for that of the next.
UpdateDialog* shownUpdateDialog(QWidget* window) {
  Overlay* overlay = Overlay::find(window);
  if (!overlay) return nullptr;
  for (DialogRoute* route : overlay->findChildren<DialogRoute*>())
    if (!route->isClosing())
      if (auto* dialog = qobject_cast<UpdateDialog*>(route->dialog())) return dialog;
  return nullptr;
}

TEST(UpdateVersions, OnlyALaterVersionIsNewerAndTheBuildNumberCountsForNothing) {
  const struct Case {
    const char* version;
    bool newer;
  } cases[] = {
      {"0.2.1+9", false}, {"0.2.1", false},     {"0.2.1.0", false}, {"0.2.0", false}, {"0.1.9", false},
      {"0.2.2", true},    {"0.3", true},        {"0.10", true},     {"1.0-beta", true}, {"0.2.1.1", true},
      {" 0 . 3 ", true},  {"x.y.z", false},     {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(isNewerVersion(QString::fromUtf8(c.version)), c.newer);
  }
  // The build number is cut off, not kept as a fourth part: "0.2.1+3" gives 0, 2, 1. The result is
  // not padded either, so "1.0-beta" stays a list of two, and lists of different length have to be
  // comparable.
  EXPECT_EQ(parseVersion(QStringLiteral("0.2.1+3")), (QList<qint64>{0, 2, 1}));
  EXPECT_EQ(parseVersion(QStringLiteral("1.0-beta")), (QList<qint64>{1, 0}));
}

TEST(UpdateManifestReading, NotesAndSizeAreReadTolerantlyAndTheDigestKeptInLowerCase) {
  const QUrl address(QStringLiteral("https://updates.example/maj.json"));
  // The raw string is closed and reopened around the digest so that 64 capital letters can be put
  // in by code. The size is deliberately given as text and the French note as a number, to show
  // that neither makes the whole manifest unreadable.
  const std::optional<UpdateManifest> manifest = parseUpdateManifest(OrderedJson::parse(R"({
      "version":"0.3.0",
      "windows":{"url":"https://updates.example/q.exe","sha256":")" + std::string(64, 'A') + R"(","bytes":"123"},
      "notes":{"it":"Note","fr":7,"en":"Notes"}})"), address);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->sha256, QString(64, QLatin1Char('a')));
  EXPECT_EQ(manifest->bytes, 0) << "a size given as text reads as unknown";
  // Three notes go in and two come out, since the number under "fr" is dropped. The Italian one
  // stays first although "en" sorts before "it": the order of the manifest is kept, and the dialog
  // relies on it when it falls back to the first note.
  ASSERT_EQ(manifest->notes.size(), 2);
  EXPECT_EQ(manifest->notes[0], (std::pair{QStringLiteral("it"), QStringLiteral("Note")}));
  // There is no German note, so the English one is taken, although the Italian one stands before
  // it.
  EXPECT_EQ(releaseNotesFor(*manifest, QStringLiteral("de")), QStringLiteral("Notes"));
  EXPECT_EQ(releaseNotesFor(*manifest, QStringLiteral("fr")), QStringLiteral("Notes")) << "a note that is not text is dropped";
  EXPECT_EQ(releaseNotesFor(*manifest, QStringLiteral("it")), QStringLiteral("Note"));
}

// Apart from the two sound manifests, a case breaks one rule at a time. The payloads that break a
// content rule are still wrapped by envelope without a foreign key, so it is the rule and not the
// signature that refuses them.
TEST_F(UpdateTest, AManifestIsRefusedUnlessSignedAndEveryRuleHolds) {
  const std::string base = server->baseUrl().toStdString();
  const std::string digest(64, 'b');
  // The values are pasted in without JSON escaping, so a case has to bring its own. The version
  // written as "0.3\\\\x" in C++ is 0.3\\x in the payload, which JSON reads as 0.3\x with one
  // backslash.
  auto manifest = [&](const std::string& version, const std::string& url, const std::string& sha) {
    return R"({"version":")" + version + R"(","windows":{"url":")" + url + R"(","sha256":")" + sha + R"(","bytes":12}})";
  };
  const std::string good = manifest("0.3.0", base + "/q.exe", digest);
  const TestSigningKey stranger;
  const struct Case {
    // Lengths are tested on both sides of the limit. "0.3." has 4 characters, so 29 more make 33
    // and are refused, while 28 more make 32 and pass. The digest that is "not hex" has 63 good
    // digits and a "g", 64 characters in all, so that its length cannot be what refuses it.
    const char* name;
    // The complete answer of the server. In the user info case, what stands before the @ is a user
    // name to a URL parser and the host is downloads.example, so a comparison of the address's
    // beginning would be misled.
    std::string body;
    // Stands for two expectations, an answer that counts and a manifest in the result. They
    // coincide here because both accepted versions are newer than 0.2.1: the 3 in second place
    // already decides against the 2, whatever the 28 ones after it read as.
    bool reached;
    // Set for a signature that is present but does not fit the payload. A signature that is
    // missing or not text is refused without a journal entry, like the other malformed answers.
    bool signatureWarning = false;
  } cases[] = {
      {"signed and sound", envelope(good), true},
      {"another key's signature", envelope(good, &stranger), false, true},
      {"payload changed after signing",
       nlohmann::json{{"payload", good + " "}, {"signature", signer->sign(QByteArray::fromStdString(good)).toStdString()}}.dump(),
       false, true},
      {"plain http", envelope(manifest("0.3.0", "http://127.0.0.1/q.exe", digest)), false},
      {"another host", envelope(manifest("0.3.0", "https://downloads.example/q.exe", digest)), false},
      {"a host hidden behind user info", envelope(manifest("0.3.0", "https://127.0.0.1@downloads.example/q.exe", digest)), false},
      {"63 hex digits", envelope(manifest("0.3.0", base + "/q.exe", std::string(63, 'b'))), false},
      {"65 hex digits", envelope(manifest("0.3.0", base + "/q.exe", std::string(65, 'b'))), false},
      {"not hex", envelope(manifest("0.3.0", base + "/q.exe", std::string(63, 'b') + "g")), false},
      {"version with a slash", envelope(manifest("0.3/../../x", base + "/q.exe", digest)), false},
      {"version with a backslash", envelope(manifest("0.3\\\\x", base + "/q.exe", digest)), false},
      {"version of 33 characters", envelope(manifest("0.3." + std::string(29, '1'), base + "/q.exe", digest)), false},
      {"version of 32 characters", envelope(manifest("0.3." + std::string(28, '1'), base + "/q.exe", digest)), true},
      {"empty version", envelope(manifest("", base + "/q.exe", digest)), false},
      {"no windows entry", envelope(R"({"version":"0.3.0"})"), false},
      {"payload not JSON", envelope("{nope"), false},
      {"payload not an object", envelope("[1,2]"), false},
      {"signature missing", R"({"payload":"{}"})", false},
      {"signature not text", R"({"payload":"{}","signature":12})", false},
      {"envelope not JSON", "<html>502</html>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshJournal();  // the journal folds a repeated text: each case reads its own
    serveManifestBody(c.body);
    const UpdateCheckResult result = awaitTask(checkForUpdates());
    EXPECT_EQ(result.reached, c.reached);
    EXPECT_EQ(result.manifest.has_value(), c.reached);
    const QList<JournalEntry> entries = journalEntries();
    EXPECT_EQ(entries.size(), c.signatureWarning ? 1 : 0);
    // EXPECT_EQ above lets the test go on after a mismatch, so the list is checked again before
    // its first entry is read.
    if (c.signatureWarning && !entries.isEmpty()) {
      EXPECT_EQ(entries[0].tag, QStringLiteral("updates.signature"));
      EXPECT_EQ(entries[0].level, QStringLiteral("WARN"));
      EXPECT_TRUE(entries[0].body.contains(QStringLiteral("update signature refused"))) << entries[0].body.toStdString();
    }
  }
}

TEST_F(UpdateTest, TheCheckAsksWithItsUserAgentAndTellsNewerFromUpToDate) {
  // A default build is published as 0.3.0, which is newer than the running 0.2.1+3.
  publish({});
  UpdateCheckResult result = awaitTask(checkForUpdates());
  EXPECT_TRUE(result.reached);
  ASSERT_TRUE(result.manifest);
  EXPECT_EQ(result.manifest->version, QStringLiteral("0.3.0"));
  // Has to be an assertion that stops the test, because the next lines index the first request.
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].path, "/maj.json");
  EXPECT_EQ(server->requests()[0].header("User-Agent"), "Quvrel/0.2.1+3 (windows)");

  // 0.2.1+9 differs from the running 0.2.1+3 in the build number alone. The check therefore
  // succeeds without a manifest, which is how "up to date" is told from "not reached".
  PublishedBuild same;
  same.version = "0.2.1+9";
  publish(same);
  result = awaitTask(checkForUpdates());
  EXPECT_TRUE(result.reached);
  EXPECT_FALSE(result.manifest);

  // With status 503 the result has no manifest either, and reached is what separates it from the
  // case before.
  server->addFault(TestFault::answer(503));
  result = awaitTask(checkForUpdates());
  EXPECT_FALSE(result.reached);
  EXPECT_TRUE(journalEntries().isEmpty()) << "a refused status is no failure of ours";
}

TEST_F(UpdateTest, AServerWithACertificateOfAnotherAuthorityIsNeverReached) {
  // This server's certificate comes from a test authority of its own, made here under another
  // name.
  HttpsTestServer stranger(makeTestPki(QStringLiteral("stranger")));
  // The body is a manifest wrapped just like a good one, so if the connection were accepted the
  // check would succeed. That leaves the certificate as the reason for the refusal.
  stranger.route("GET", "/maj.json", [body = envelope(manifestJson({}))](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
  updateServices().manifestAddress = stranger.url(QStringLiteral("/maj.json"));
  const UpdateCheckResult result = awaitTask(checkForUpdates());
  EXPECT_FALSE(result.reached);
  EXPECT_FALSE(result.manifest);
  EXPECT_TRUE(stranger.requests().empty()) << "nothing is sent before the peer is verified";
  const QList<JournalEntry> entries = journalEntries();
  ASSERT_EQ(entries.size(), 1) << "the report is folded into the warning of the same text";
  EXPECT_EQ(entries[0].level + u' ' + entries[0].tag, QStringLiteral("WARN updates"));
  EXPECT_TRUE(entries[0].body.startsWith(QStringLiteral("no answer from 127.0.0.1: "))) << entries[0].body.toStdString();

  // Nor over a plain connection, whatever the address says.
  updateServices().manifestAddress = QUrl(QStringLiteral("http://127.0.0.1:%1/maj.json").arg(server->port()));
  EXPECT_FALSE(awaitTask(checkForUpdates()).reached);
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(UpdateTest, TheInstallerIsStreamedIntoAPrivateFolderAndKeptOnlyWhenItsDigestMatches) {
  const PublishedBuild build;
  publish(build);
  QList<UpdateProgress> seen;
  const std::optional<QString> file =
      awaitTask(downloadUpdate(manifestOf(build), [&](UpdateProgress p) { seen << p; }));
  ASSERT_TRUE(file);
  const QFileInfo info(*file);
  EXPECT_EQ(info.fileName(), QStringLiteral("quvrel-0.3.0.exe"));
  // The beginning of the path is compared and the rest of the folder's name after the dash is left
  // open.
  EXPECT_TRUE(info.absolutePath().startsWith(temporaryFolder + QStringLiteral("/root/quvrel-update-")));
  // Masking with the group and other bits must leave nothing. The owner's own bits are not looked
  // at, so the test does not depend on how Qt reports them.
  EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                            QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
            QFile::Permissions()) << "the folder is the user's alone";
  EXPECT_EQ(readFile(*file), build.installer);
  ASSERT_FALSE(seen.isEmpty());
  // The last report has to carry the full size, or a progress bar would stop short of its end
  // although the download succeeded.
  EXPECT_EQ(seen.last().received, build.installer.size());
  for (const UpdateProgress& p : seen) EXPECT_EQ(p.total, build.installer.size());
  // No check ran in this test, so the latest request is the installer's. It carries the same user
  // agent as the manifest request does.
  EXPECT_EQ(server->requests().back().header("User-Agent"), "Quvrel/0.2.1+3 (windows)");

  // Just before the start it is hashed again: only the file that was checked is started.
  EXPECT_TRUE(awaitTask(launchDownloadedUpdate(*file, manifestOf(build))));
  EXPECT_EQ(launched, QStringList{QStringLiteral("would start ") + *file});
}

TEST_F(UpdateTest, AFileChangedAfterItsCheckIsNotStarted) {
  const PublishedBuild build;
  publish(build);
  const std::optional<QString> file = awaitTask(downloadUpdate(manifestOf(build)));
  ASSERT_TRUE(file);
  QFile changed(*file);
  // ReadWrite opens the file without emptying it. Two bytes are then overwritten in place at
  // offset 1000, so the name stays and the rest of the content is untouched, and hashing is what
  // reveals the change.
  ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
  changed.seek(1000);
  changed.write("MZ");
  // Closing writes out what QFile still buffers. Without it the launch could hash the file as it
  // was before the change and start it.
  changed.close();
  EXPECT_FALSE(awaitTask(launchDownloadedUpdate(*file, manifestOf(build))));
  EXPECT_TRUE(launched.isEmpty());
  EXPECT_TRUE(folderEntries().isEmpty()) << "the changed file goes with its folder";
  EXPECT_TRUE(journalHas(QStringLiteral("WARN"), QStringLiteral("updates")));
}

TEST_F(UpdateTest, AFailedDownloadLeavesNothingBehind) {
  const PublishedBuild build;
  const std::string bytes = build.installer.toStdString();
  // A case sets up the server through serve and edits the announced manifest through announce.
  // Together they choose which stage stops the download: before the request, at the response
  // header, while counting, at the digest or on the connection.
  struct Case {
    const char* name;
    std::function<void(HttpsTestServer&)> serve;
    std::function<void(UpdateManifest&)> announce;
    const char* journalled;  // level and tag, or "" for a failure without a word
    bool asked = true;       // whether the installer was asked for at all
  } cases[] = {
      {"not found", [](HttpsTestServer&) {}, [](UpdateManifest&) {}, ""},
      {"announced by the manifest over the cap",
       [bytes](HttpsTestServer& s) {
         // The server would deliver the genuine installer here. The size in the manifest, one byte
         // over the limit, must be enough to stop before any request, hence asked is false.
         s.route("GET", "/quvrel-0.3.0.exe", [bytes](const httplib::Request&, httplib::Response& res) {
           res.set_content(bytes, "application/octet-stream");
         });
       },
       [](UpdateManifest& m) { m.bytes = kUpdateDownloadLimit + 1; }, "", false},
      {"announced by the server over the cap",
       [](HttpsTestServer& s) {
         s.route("GET", "/quvrel-0.3.0.exe", [](const httplib::Request&, httplib::Response& res) {
           // The length goes out in the header while the body is made in pieces of 64 KiB on
           // demand, so the oversized answer never has to exist in memory. The manifest's size is
           // set to 0, unknown, so that the server's length is the one judged.
           res.set_content_provider(std::size_t(kUpdateDownloadLimit) + 1, "application/octet-stream",
                                    [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                      return sink.write(std::string(1 << 16, 'q').data(), 1 << 16);
                                    });
         });
       },
       [](UpdateManifest& m) { m.bytes = 0; }, ""},
      {"more bytes than the manifest announced",
       [](HttpsTestServer& s) {
         // Without a length: the count alone stops it.
         s.route("GET", "/quvrel-0.3.0.exe", [](const httplib::Request&, httplib::Response& res) {
           res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
             // An upper end for the stream at 64 MiB, or 1024 pieces of 64 KiB. It keeps the test
             // finite even if the client did not stop reading.
             if (offset >= std::size_t(64) << 20) return false;
             return sink.write(std::string(1 << 16, 'q').data(), 1 << 16);
           });
         });
       },
       [](UpdateManifest&) {}, ""},
      {"digest differs",
       [](HttpsTestServer& s) {
         s.route("GET", "/quvrel-0.3.0.exe", [](const httplib::Request&, httplib::Response& res) {
           // Complete and orderly, but with other content. The expected warning sets this case
           // apart from the one with too many bytes, which fails without a journal entry.
           res.set_content(std::string(300000, 'x'), "application/octet-stream");
         });
       },
       [](UpdateManifest&) {}, "WARN updates"},
      {"connection dropped",
       [](HttpsTestServer& s) { s.addFault(TestFault::dropAfter(100000)); }, [](UpdateManifest&) {}, "ERROR updates.fetch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case, so that routes, faults and recorded requests of the last one
    // cannot reach into this one. The manifest address has to be set again because it is taken
    // from the server.
    server = std::make_unique<HttpsTestServer>();
    updateServices().manifestAddress = server->url(QStringLiteral("/maj.json"));
    c.serve(*server);
    UpdateManifest manifest = manifestOf(build);
    c.announce(manifest);
    freshJournal();
    qint64 mostReceived = 0;
    const std::optional<QString> file =
        awaitTask(downloadUpdate(manifest, [&](UpdateProgress p) { mostReceived = std::max(mostReceived, p.received); }));
    EXPECT_FALSE(file);
    EXPECT_EQ(!server->requests().empty(), c.asked);
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u' ').toStdString();
    // A size of 0 means unknown and sets no bound, so the comparison would be wrong for the case
    // that announces none.
    if (manifest.bytes > 0) {
      EXPECT_LE(mostReceived, manifest.bytes) << "never more than announced";
    }
    const QList<JournalEntry> entries = journalEntries();
    QStringList journalled;
    for (const JournalEntry& e : entries) journalled << e.level + u' ' + e.tag;
    // Joining with commas checks the number of entries too: no entry gives the empty text, and a
    // second one would add a comma and fail the comparison.
    EXPECT_EQ(journalled.join(u','), QString::fromUtf8(c.journalled));
  }
}

TEST_F(UpdateTest, ATotalOfZeroWhenNeitherTheServerNorTheManifestGivesASize) {
  PublishedBuild build;
  const std::string bytes = build.installer.toStdString();
  server->route("GET", build.path, [bytes](const httplib::Request&, httplib::Response& res) {
    // A chunked answer has no length header. The end must therefore be told with sink.done();
    // returning false instead would count as a broken transfer.
    res.set_chunked_content_provider("application/octet-stream", [bytes](std::size_t offset, httplib::DataSink& sink) {
      if (offset >= bytes.size()) {
        sink.done();
        return true;
      }
      // Sends 50000 bytes at a time from the given offset, with the last piece cut to what is left
      // so that the read stays inside the buffer.
      return sink.write(bytes.data() + offset, std::min<std::size_t>(50000, bytes.size() - offset));
    });
  });
  UpdateManifest manifest = manifestOf(build);
  manifest.bytes = 0;
  QList<UpdateProgress> seen;
  const std::optional<QString> file = awaitTask(downloadUpdate(manifest, [&](UpdateProgress p) { seen << p; }));
  ASSERT_TRUE(file);
  ASSERT_FALSE(seen.isEmpty());
  // Zero tells the receiver that the total is unknown. The download still succeeds, so a known
  // size is not a condition for accepting the file.
  for (const UpdateProgress& p : seen) EXPECT_EQ(p.total, 0);
}

TEST_F(UpdateTest, ThePolicyDecidesBetweenTheDialogASilentInstallAndNothing) {
  const PublishedBuild build;
  publish(build);
  auto window = dialogWindow();
  QWidget* context = window.get();
  const struct Case {
    const char* name;
    const char* policy;
    // A version put off silences the dialog for that very version. With 0.2.9 put off, 0.3.0 is
    // still offered, and under "always" the entry is not heeded at all.
    const char* skipped;
    bool dialog;
    bool started;
    // Tells how far the policy went: 0 is no contact with the server, 1 is the manifest alone, 2
    // is the manifest and the installer.
    std::size_t requests;
  } cases[] = {
      {"ask", "ask", "", true, false, 1},
      {"ask, this version put off", "ask", "0.3.0", false, false, 1},
      {"ask, an older version put off", "ask", "0.2.9", true, false, 1},
      {"always, even when put off", "always", "0.3.0", false, true, 2},
      {"never", "never", "", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Server, launched list and window are shared by the cases, so requests and starts are cleared
    // to be counted from zero.
    server->clearRequests();
    launched.clear();
    PreferencesUpdate change;
    change.updates = QString::fromUtf8(c.policy);
    change.updateSkipped = QString::fromUtf8(c.skipped);
    preferences->update(change);
    bool done = false;
    // Started detached because in the case with a dialog the policy ends after the dialog is
    // closed, and the test has to do that closing itself.
    startDetachedCall([&]() -> QCoro::Task<> {
      co_await runUpdatePolicy([context] { return context; }, english);
      done = true;
    });
    // Either event ends the wait: a dialog that is up, or a policy that finished without one.
    // Waiting for the dialog alone would run into the time limit in the silent cases.
    ASSERT_TRUE(processEventsUntil([&] { return done || shownUpdateDialog(context); }));
    UpdateDialog* dialog = shownUpdateDialog(context);
    EXPECT_EQ(dialog != nullptr, c.dialog);
    EXPECT_EQ(!launched.isEmpty(), c.started);
    EXPECT_EQ(server->requests().size(), c.requests);
    if (dialog) closeDialog(dialog);
    // The coroutine writes to done, a local of this round captured by reference, so it must have
    // ended before the round does.
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
  }
}

TEST_F(UpdateTest, TheStartUpRunsThePolicyWithTheRootsContextAndTexts) {
  publish({});
  installUpdateCheck();
  auto window = dialogWindow();
  QWidget* context = window.get();
  DocumentController document;
  StartupSteps steps;
  steps.bind({&document, [] { return true; }, [context] { return context; }, {}});

  // No texts loaded yet: nothing is asked.
  awaitTask(steps.runUpdateCheck());
  EXPECT_TRUE(server->requests().empty());

  document.setTexts(german);
  bool done = false;
  startDetachedCall([&]() -> QCoro::Task<> {
    co_await steps.runUpdateCheck();
    done = true;
  });
  ASSERT_TRUE(processEventsUntil([&] { return shownUpdateDialog(context) != nullptr; }));
  // The German label shows that the texts came from the document at the time of the call, after
  // setTexts.
  EXPECT_EQ(shownUpdateDialog(context)->laterButton()->label(), german.text(QStringLiteral("update_later")));
  closeDialog(shownUpdateDialog(context));
  EXPECT_TRUE(processEventsUntil([&] { return done; }));
  // Takes the hook of installUpdateCheck out again, because startupServices() outlives this test
  // and a later one would otherwise run the check.
  startupServices().runUpdateCheck = {};
}

}  // namespace
}  // namespace quvrel::test
