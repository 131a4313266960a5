/*
 * Tests the path from choosing a project's cloud place to its upload, along with the texts, the
 * place picker, the settings panel and the versions panel that show it. The service and the
 * widgets are the real ones; the backends beneath them are stubs in memory, so a click travels
 * through widget and service and is checked on the entries, uploads and recorded calls it leaves.
 * Work runs as coroutines on the Qt event loop, so tests await a task or pump events before they
 * check. The service has to be loaded before use and idle before it is destroyed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <memory>

#include "await_task.h"
#include "base/async.h"
#include "cloud/cloud_connection.h"
#include "cloud/cloud_paths.h"
#include "cloud/cloud_place_offers.h"
#include "cloud/cloud_sync_panel.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/cloud_texts.h"
#include "cloud/cloud_versions_dialog.h"
#include "cloud_fixture.h"
#include "core/cloud_place_picker.h"
#include "core/ui_text.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/text_block.h"
#include "kit/value_controls.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

// A well-formed id, which linking keeps as it is when no other entry uses it; malformed text would
// be replaced.
const QString kId = QStringLiteral("3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f");

// Gives the event loop a fixed number of turns, for checks with no condition to wait on, such as a
// click that must change nothing. Each turn ends after about 5 ms or as soon as no event is
// pending, so this does not prove that longer work has finished; use waitFor for that.
void spin(int turns = 30) {
  for (int i = 0; i < turns; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Pumps events until the condition holds or 10 seconds have passed. The condition runs many times
// and once more for the result, so it must have no side effects. A timeout is reported only by the
// false returned.
bool waitFor(const std::function<bool()>& condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// A place held in memory: its availability and sign-in as the test sets them, the revisions it
// lists, and the uploads and restores it was asked for.
class StubPlace final : public CloudBackend {
 public:
  // In the initialisers the outer name is the member and the inner one the parameter, so the
  // shared names are not self-assignments.
  StubPlace(CloudPlace place, bool available, bool signedIn) : place_(place), available(available), signedIn(signedIn) {}
  CloudPlace place() const override { return place_; }
  // This and isSignedIn read public flags on each call, so a test can change them after the
  // service has been built on the stub.
  bool isAvailable() const override { return available; }
  bool isSignedIn() const override { return signedIn; }
  // An enabled account with its other fields at their defaults; a test that needs a quota has to
  // put one in the service itself.
  QCoro::Task<CloudAccountStatus> fetchAccount() override {
    CloudAccountStatus status;
    status.enabled = true;
    co_return status;
  }
  QCoro::Task<QList<CloudRemoteProject>> listProjects() override { co_return QList<CloudRemoteProject>(); }
  // The co_return makes this a coroutine, so the exception is kept in the task and reaches whoever
  // awaits it instead of leaving the call directly.
  QCoro::Task<QList<CloudRevision>> listRevisions(QString) override {
    if (listFailure) throw CloudException(CloudFailure::unavailable);
    co_return revisions;
  }
  // Numbers revisions by the uploads this place has received: the first answers r1, the second r2,
  // whichever project they belong to. The new revision does not join the list that listRevisions
  // returns.
  QCoro::Task<CloudRevision> upload(CloudUploadRequest& request) override {
    uploads << request.id;
    CloudRevision made;
    made.revision = QStringLiteral("r") + QString::number(uploads.size());
    made.size = request.size;
    co_return made;
  }
  // The co_return after the throw is never reached, but it is what makes the function a coroutine.
  // Without it the exception would come out of the call itself and not out of the awaited task.
  QCoro::Task<> download(QString, QString, QString, std::optional<QString>) override {
    throw CloudException(CloudFailure::notFound, 404);
    co_return;
  }
  QCoro::Task<> restoreRevision(QString, std::optional<QString>) override { co_return; }

  CloudPlace place_;
  bool available;
  bool signedIn;
  // Makes listings fail while uploads go on succeeding.
  bool listFailure = false;
  QList<CloudRevision> revisions;
  // Project ids in the order they were uploaded; the length also supplies the revision number.
  QStringList uploads;
};

// Fixture with a loaded service over two signed-in stubs. The service shares ownership of the
// stubs, so a test that sets a flag or reads the uploads works on the same objects the service
// uses. Dropbox has no backend here, which lets the tests see how a place without one is shown.
class CloudPanelTest : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    folder = freshDir(QStringLiteral("projects"));
    const QString support = freshDir(QStringLiteral("support"));
    own = std::make_shared<StubPlace>(CloudPlace::quvrel, true, true);
    drive = std::make_shared<StubPlace>(CloudPlace::gdrive, true, true);
    // The folder is captured by value because the state file may ask for it after SetUp has
    // returned. Notifications go to a callback that does nothing.
    service = std::make_unique<CloudSyncService>(
        CloudSyncService::Backends{{CloudPlace::quvrel, own}, {CloudPlace::gdrive, drive}}, QStringLiteral("Laptop"),
        [](const QString&, const QString&, bool) {}, std::make_shared<SyncStateFile>([support] { return support; }));
    // Takes the part of reading the id out of a project file. A path missing from storedIds gives
    // an empty string, which linking treats as a file without an id.
    service->projectCloudId = [this](QString path) -> QCoro::Task<QString> { co_return storedIds.value(path); };
    awaitTask(service->load());
    // Records the request and gives the chosen answer, but does not sign the stub in; a test of a
    // successful connection sets signedIn as well.
    places = std::make_unique<ServiceCloudPlaces>(service.get(), [this](CloudPlace place) -> QCoro::Task<bool> {
      connected << place;
      co_return connectAnswer;
    });
    // Registers a raw pointer that widgets find by themselves, so it must be cleared before places
    // is destroyed.
    setCloudPlaces(places.get());
  }

  // The order matters: the registered pointer is cleared first, then the running pass ends and
  // pending events are drained while the service still exists. The places wrapper holds a pointer
  // to the service, so it goes first of the two.
  void TearDown() override {
    setCloudPlaces(nullptr);
    waitFor([&] { return !service->passRunning(); });
    spin();
    places.reset();
    service.reset();
    CloudTest::TearDown();
  }

  // Creates a real file on disk, since an id counts as taken only while the other file exists. Its
  // bytes are no project; the id comes from storedIds.
  QString projectFile(const QString& name) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("project bytes");
    return path;
  }

  // Links the project to a place, or unlinks it when given local. The service passes the id it
  // settled on to the last callback, which stores it where projectCloudId looks, so a later call
  // sees it as if it had been written into the file. The parameters are taken by value because
  // they must outlive each suspension.
  QCoro::Task<> place(QString path, CloudPlace where) {
    auto placing = service->setProjectPlace(QStringLiteral("comic"), path, where, QStringLiteral("Album"),
                                            [this, path](QString id) -> QCoro::Task<> {
                                              storedIds[path] = id;
                                              co_return;
                                            });
    co_await std::move(placing);
  }

  UiText english = UiText::load(QLocale(QLocale::English));
  UiText french = UiText::load(QLocale(QLocale::French));
  QString folder;
  std::shared_ptr<StubPlace> own, drive;
  std::unique_ptr<CloudSyncService> service;
  std::unique_ptr<ServiceCloudPlaces> places;
  // The id each project file would carry, by path; filled by place() and by tests that plant an id
  // beforehand.
  QHash<QString, QString> storedIds;
  // Each connection asked for, in order, whether by the picker or by the settings panel.
  QList<CloudPlace> connected;
  bool connectAnswer = true;
};

// Units step by 1024, so 1572864 / 1048576 gives 1.5, and 1024 MB becomes 1 GB. A whole value
// drops its decimal, and the language decides both the separator and the unit's letters.
TEST(CloudTexts, SizesAndQuotaInEachLanguage) {
  const UiText english = UiText::load(QLocale(QLocale::English));
  const UiText french = UiText::load(QLocale(QLocale::French));
  struct Case {
    qint64 bytes;
    const UiText* texts;
    const char* expected;
  };
  const Case cases[] = {
      {1048576, &french, "1 Mo"},
      {1572864, &french, "1,5 Mo"},
      {1572864, &english, "1.5 MB"},
      {15990784, &english, "15 MB"},         // 15.25 MB: whole from 10 up
      {1610612736, &french, "1,5 Go"},
      {1073741824, &english, "1 GB"},
      {0, &english, "0 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(cloudSizeText(*c.texts, c.bytes), QString::fromUtf8(c.expected));
  }
  // 2.25 is exact in binary, so this is a true tie; rounding half to even would give 2,2.
  EXPECT_EQ(formatCloudNumber(french, 2.25), QStringLiteral("2,3"));  // half away from zero at one decimal
  // The limit is strictly above 90 percent: 900 of 1000 is not yet nearly full and 901 is. A quota
  // of zero never counts as nearly full, whatever is used.
  EXPECT_FALSE(cloudQuotaNearlyFull(900, 1000));
  EXPECT_TRUE(cloudQuotaNearlyFull(901, 1000));
  EXPECT_FALSE(cloudQuotaNearlyFull(5, 0));
}

// The stored error changes the words only for some statuses. A quota error left on a synced entry
// is not shown, and an error without words of its own, or none at all, falls back to the general
// text. Offline keeps its own word for a network error but not for tooMany.
TEST(CloudTexts, StatusWordsFollowTheEntrysFailure) {
  const UiText english = UiText::load(QLocale(QLocale::English));
  struct Case {
    SyncStatus status;
    std::optional<QString> error;
    const char* key;
  };
  const Case cases[] = {
      {SyncStatus::offline, QStringLiteral("tooMany"), "cloud_error_other"},
      {SyncStatus::offline, QStringLiteral("network"), "cloud_status_offline"},
      {SyncStatus::error, QStringLiteral("checksum"), "cloud_error_other"},
      {SyncStatus::error, std::nullopt, "cloud_error_other"},
      {SyncStatus::error, QStringLiteral("quota"), "cloud_error_quota"},
      {SyncStatus::error, QStringLiteral("notConnected"), "cloud_error_notConnected"},
      {SyncStatus::synced, QStringLiteral("quota"), "cloud_status_synced"},
      {SyncStatus::conflict, std::nullopt, "cloud_status_conflict"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CloudProjectEntry entry;
    entry.error = c.error;
    EXPECT_EQ(cloudStatusText(english, entry, c.status), english.text(QString::fromLatin1(c.key)));
    // Guards the comparison above: if a missing key came back as itself, both sides would match
    // with no words in the table.
    EXPECT_NE(english.text(QString::fromLatin1(c.key)), QString::fromLatin1(c.key)) << "the key is in the table";
  }
  EXPECT_EQ(cloudStatusIcon(SyncStatus::error), (CloudStatusIcon{QStringLiteral("alerte"), AppPalette::current().danger}));
  EXPECT_EQ(cloudStatusIcon(SyncStatus::syncing).icon, QStringLiteral("nuageHaut"));
}

// Without a service only local is offered. Of two signed-out places, the makers' own asks for a
// sign-in made elsewhere, while Google Drive can be connected from the picker itself.
TEST_F(CloudPanelTest, PlacesOfferedFollowTheBackendsAndTheirSignIn) {
  using Access = CloudPlaceOffer::Access;
  EXPECT_EQ(cloudPlaceOffersOf(nullptr), (std::vector<CloudPlaceOffer>{{QStringLiteral("local"), Access::ready}}));
  own->signedIn = false;
  drive->signedIn = false;
  // Dropbox has no client configured: no backend, no chip.
  EXPECT_EQ(places->offers(), (std::vector<CloudPlaceOffer>{{QStringLiteral("local"), Access::ready},
                                                            {QStringLiteral("quvrel"), Access::signInFirst},
                                                            {QStringLiteral("gdrive"), Access::connect}}));
  // An unavailable place loses its offer altogether, where a signed-out one keeps it with another
  // access. That leaves local and the makers' place, hence 2.
  drive->available = false;
  EXPECT_EQ(places->offers().size(), 2u);
  drive->available = true;

  QString chosen = QStringLiteral("local");
  // No places are passed in; the picker finds those registered by setCloudPlaces in SetUp.
  CloudPlacePicker picker(english, chosen, [&](const QString& place) { chosen = place; });
  picker.show();
  EXPECT_EQ(picker.chip(QStringLiteral("dropbox")), nullptr);
  QTest::mouseClick(picker.chip(QStringLiteral("quvrel")), Qt::LeftButton);
  spin();
  EXPECT_EQ(picker.error(), english.text(QStringLiteral("cloud_signin_first")));
  EXPECT_EQ(chosen, QStringLiteral("local"));
  EXPECT_TRUE(connected.isEmpty()) << "the makers' service is never connected from the picker";

  // A refused connection must leave the earlier choice in place and say why.
  connectAnswer = false;
  QTest::mouseClick(picker.chip(QStringLiteral("gdrive")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return picker.error().has_value(); }));
  EXPECT_EQ(picker.error(), english.text(QStringLiteral("cloud_connect_failed")));
  EXPECT_EQ(chosen, QStringLiteral("local"));
  connectAnswer = true;
  drive->signedIn = true;  // what a connection that succeeds leaves
  QTest::mouseClick(picker.chip(QStringLiteral("gdrive")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return chosen == QStringLiteral("gdrive"); }));
  // One entry for the refused attempt and one for the attempt that succeeded.
  EXPECT_EQ(connected, (QList<CloudPlace>{CloudPlace::gdrive, CloudPlace::gdrive}));
  EXPECT_FALSE(picker.error().has_value());

  // A sign-in reaches a picker already shown.
  own->signedIn = true;
  // Changing the flag tells nobody; the service's tick is what brings the open picker up to date.
  service->nextTick();
  spin();
  QTest::mouseClick(picker.chip(QStringLiteral("quvrel")), Qt::LeftButton);
  spin();
  EXPECT_EQ(chosen, QStringLiteral("quvrel"));
}

// Each file covers one origin of the id: none, one held by another existing file, a free one of
// its own, and malformed text. Only the free one may be kept.
TEST_F(CloudPanelTest, LinkingGivesANewIdWhenTheFilesOwnIsEmptyMalformedOrAnotherFilesOwn) {
  const QString first = projectFile(QStringLiteral("First.qvx"));
  const QString copy = projectFile(QStringLiteral("Copy.qvx"));
  const QString keeps = projectFile(QStringLiteral("Keeps.qvx"));
  const QString odd = projectFile(QStringLiteral("Odd.qvx"));

  awaitTask(place(first, CloudPlace::quvrel));  // no id in the file
  const CloudProjectEntry* linked = service->findProject(first);
  ASSERT_NE(linked, nullptr);
  // Copied, because linked points into the service's entries and linking further files could move
  // them. Later checks look the entry up again for the same reason.
  const QString id = linked->id;
  EXPECT_TRUE(isCloudProjectId(id));
  EXPECT_EQ(storedIds.value(first), id) << "the new id is written into the project";
  EXPECT_EQ(linked->place, QStringLiteral("quvrel"));

  storedIds[copy] = id;  // a copy of the file carries the same id while the first still exists
  awaitTask(place(copy, CloudPlace::quvrel));
  ASSERT_NE(service->findProject(copy), nullptr);
  EXPECT_NE(service->findProject(copy)->id, id);
  EXPECT_EQ(storedIds.value(copy), service->findProject(copy)->id);
  EXPECT_EQ(service->findProject(first)->id, id) << "the first file keeps its entry";

  storedIds[keeps] = kId;  // its own id, used by no other entry
  awaitTask(place(keeps, CloudPlace::quvrel));
  EXPECT_EQ(service->findProject(keeps)->id, kId);

  storedIds[odd] = QStringLiteral("not an id");
  awaitTask(place(odd, CloudPlace::quvrel));
  EXPECT_TRUE(isCloudProjectId(service->findProject(odd)->id));

  // Back to this computer: the entry and its queued upload go, the id stays in the file.
  waitFor([&] { return !service->passRunning(); });
  awaitTask(place(keeps, CloudPlace::local));
  EXPECT_EQ(service->findProject(keeps), nullptr);
  for (const CloudQueueItem& item : service->state().queue) EXPECT_NE(item.id, kId);
  EXPECT_EQ(storedIds.value(keeps), kId);
}

// A conflict belongs to the place where it arose, so moving the project must drop its conflict
// fields and old revision but keep its id.
TEST_F(CloudPanelTest, AConflictedProjectMovedToAnotherPlaceIsUploadedThereAfresh) {
  const QString path = projectFile(QStringLiteral("Album.qvx"));
  CloudProjectEntry entry;
  entry.id = kId;
  entry.path = path;
  entry.place = QStringLiteral("quvrel");
  entry.revision = QStringLiteral("7");
  entry.status = SyncStatus::conflict;
  entry.conflictPath = QDir(folder).filePath(QStringLiteral("Album (conflict).qvx"));
  entry.conflictRevision = QStringLiteral("8");
  entry.conflictDevice = QStringLiteral("Studio");
  // Puts the conflict straight into the state, with 7 as the last known revision and 8 as the
  // other device's, so no real clash of uploads is needed.
  service->state().put(entry);

  awaitTask(place(path, CloudPlace::gdrive));
  const CloudProjectEntry* moved = service->findProject(path);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->id, kId);
  EXPECT_EQ(moved->place, QStringLiteral("gdrive"));
  // Only the absence of a conflict is checked, since the pass may already have started and changed
  // the status.
  EXPECT_NE(moved->status, SyncStatus::conflict);
  EXPECT_FALSE(moved->conflictPath || moved->conflictRevision || moved->conflictDevice);
  ASSERT_TRUE(waitFor([&] { return !drive->uploads.isEmpty(); })) << "the pass uploads it to the new place";
  ASSERT_TRUE(waitFor([&] { return service->findProject(path)->status == SyncStatus::synced; }));
  // r1 is the Google Drive stub's first number, which shows that revision 7 of the old place was
  // not carried over.
  EXPECT_EQ(service->findProject(path)->revision, QStringLiteral("r1"));
  EXPECT_TRUE(own->uploads.isEmpty());
}

TEST_F(CloudPanelTest, SettingsSectionShowsTheAccountsTheirQuotaAndConnects) {
  own->signedIn = true;
  drive->signedIn = false;
  // accounts() is filled by the service's own passes; the panel reads it as it is.
  QWidget* header = new TextView(QStringLiteral("Cloud"), kitTextStyle(14, 600, Qt::black));
  std::vector<bool> toggled;
  CloudSyncPanel panel(english, header,
                       [&](const QString&, const QString& label, bool ticked, std::function<void()>, const QString&) {
                         // Keeps the state each toggle row is built with, so the single true
                         // checked below means one toggle that starts ticked.
                         toggled.push_back(ticked);
                         return new TextView(label, kitTextStyle(12, 400, Qt::black));
                       },
                       service.get(), {.clients = {}, .connect = [this](CloudPlace place) -> QCoro::Task<bool> {
                         connected << place;
                         co_return false;
                       }, .openUrl = [](const QUrl&) {}});
  panel.resize(600, 800);
  panel.show();
  spin();
  // Three rows for two backends: the panel keeps a row for Dropbox and calls it unavailable, where
  // the picker leaves it out.
  ASSERT_EQ(panel.rows().size(), 3u);
  EXPECT_EQ(panel.rows()[0].status, english.text(QStringLiteral("cloud_connected")));
  EXPECT_EQ(panel.rows()[1].status, english.text(QStringLiteral("cloud_not_connected")));
  EXPECT_EQ(panel.rows()[2].status, english.text(QStringLiteral("cloud_unavailable")));
  EXPECT_EQ(panel.rowButton(CloudPlace::dropbox), nullptr) << "no action for a place without a client";
  ASSERT_NE(panel.rowButton(CloudPlace::quvrel), nullptr);
  EXPECT_EQ(panel.rowButton(CloudPlace::quvrel)->options().label, english.text(QStringLiteral("cloud_manage")));
  EXPECT_EQ(toggled, std::vector<bool>{true});
  EXPECT_TRUE(panel.toggleRow()->isVisible());

  QTest::mouseClick(panel.rowButton(CloudPlace::gdrive), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return panel.error().has_value(); }));
  EXPECT_EQ(panel.error(), english.text(QStringLiteral("cloud_connect_failed")));
  EXPECT_EQ(connected, QList<CloudPlace>{CloudPlace::gdrive});
  // The connecting state must end after a refusal too, not only after a success.
  EXPECT_FALSE(panel.connecting().has_value());
}

// Builds its own service, without load() and outside the fixture, because only the stored account
// matters here.
TEST(CloudAccountRows, TheQuotaBarTurnsRedAboveNinetyPercent) {
  const UiText english = UiText::load(QLocale(QLocale::English));
  auto own = std::make_shared<StubPlace>(CloudPlace::quvrel, true, true);
  const QString support = freshDir(QStringLiteral("support"));
  CloudSyncService service({{CloudPlace::quvrel, own}}, QStringLiteral("Laptop"), [](const QString&, const QString&, bool) {},
                           std::make_shared<SyncStateFile>([support] { return support; }));
  // The account as the service's check would store it.
  struct Case {
    qint64 used;
    bool red;
  };
  for (const Case c : {Case{900, false}, Case{901, true}}) {
    CloudAccountStatus account;
    account.enabled = true;
    account.quotaBytes = 1000;
    account.usedBytes = c.used;
    account.account = QStringLiteral("<b>ana</b>@x.org");
    // accounts() gives a read-only view, and the stub's fetchAccount reports no quota, so the test
    // writes through the view into the service's own map. That is allowed because the service
    // object itself is not const.
    const_cast<QMap<CloudPlace, CloudAccountStatus>&>(service.accounts())[CloudPlace::quvrel] = account;
    const CloudAccountRowModel row = cloudAccountRowModel(english, service, CloudPlace::quvrel);
    EXPECT_EQ(row.quotaNearlyFull, c.red);
    // The account name carries markup characters, which must reach the status text unchanged.
    EXPECT_EQ(row.status, QStringLiteral("Connected as <b>ana</b>@x.org"));
    CloudSyncPanel panel(english, nullptr, {}, &service, {});
    ASSERT_NE(panel.quotaBar(CloudPlace::quvrel), nullptr);
    // The fill is set only above the limit; an empty one leaves the bar its ordinary colour.
    EXPECT_EQ(panel.quotaBar(CloudPlace::quvrel)->fill().has_value(), c.red);
  }
}

// Adds a project file, still unlinked, and thirty revisions at the makers' place. The panel's
// questions and restores end in the fixture, which answers and records them.
class VersionsTest : public CloudPanelTest {
 protected:
  void SetUp() override {
    CloudPanelTest::SetUp();
    path = projectFile(QStringLiteral("Album.qvx"));
    // Newest first, from 30 down to 1, the order in which the rows are expected. Revision 30 has
    // size 0 and 29 has no time, so both incomplete cases fall among the rows shown.
    for (int i = 30; i >= 1; --i)
      own->revisions << CloudRevision{.revision = QString::number(i), .size = i == 30 ? 0 : 1572864,
                                      .time = i == 29 ? std::nullopt : std::optional<QDateTime>(QDateTime::currentDateTime()),
                                      .device = QStringLiteral("Studio")};
  }

  // A choice made in the panel goes through place(), the same path as linking directly. The
  // callbacks and the service pointer belong to the fixture, so each test holds the panel in a
  // local, which is destroyed before TearDown.
  std::unique_ptr<CloudVersionsPanel> open() {
    CloudVersionsPanel::Project project{path, [this](CloudPlace where) { return place(path, where); }};
    auto panel = std::make_unique<CloudVersionsPanel>(
        english, project,
        [this](QString id, QString revision) -> QCoro::Task<> {
          // Records id@revision and restores nothing.
          restored << id + QStringLiteral("@") + revision;
          co_return;
        },
        service.get(), [this](QString title, QString, QString) -> QCoro::Task<bool> {
          asked << title;
          co_return answer;
        });
    panel->resize(600, 900);
    panel->show();
    spin();
    return panel;
  }

  QString path;
  QStringList asked, restored;
  // The reply to each question; false stands for cancelling.
  bool answer = true;
};

TEST_F(VersionsTest, AnUnlinkedProjectShowsOnlyThePickerUntilAPlaceIsChosen) {
  auto panel = open();
  EXPECT_EQ(panel->statusCard(), nullptr);
  EXPECT_FALSE(panel->syncNowButton()->isVisibleTo(panel.get()));
  EXPECT_EQ(panel->picker()->value(), QStringLiteral("local"));
  panel->choosePlace(CloudPlace::local);  // the place it has: nothing, not even a question
  spin();
  EXPECT_TRUE(asked.isEmpty());

  QTest::mouseClick(panel->picker()->chip(QStringLiteral("quvrel")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return panel->versions().has_value(); }));
  ASSERT_NE(service->findProject(path), nullptr);
  // The card comes with the link; on a loaded machine it may show a moment after the versions.
  EXPECT_TRUE(waitFor([&] { return panel->statusCard() && panel->statusCard()->isVisible(); }));
  EXPECT_EQ(panel->picker()->value(), QStringLiteral("quvrel"));
  // Thirty are listed but only the newest twelve get a row, 30 down to 19.
  EXPECT_EQ(panel->versionRows().size(), 12u);
}

TEST_F(VersionsTest, TwelveVersionsShownTheCurrentMarkedAndARestoreAskedFirst) {
  awaitTask(place(path, CloudPlace::quvrel));
  waitFor([&] { return !service->passRunning(); });
  // The upload left r1 here, which matches no listed revision. The value is replaced only after
  // the pass has ended, so the pass cannot overwrite it.
  service->findProject(path)->revision = QStringLiteral("28");
  auto panel = open();
  ASSERT_TRUE(waitFor([&] { return panel->versions().has_value(); }));
  spin();
  const auto& rows = panel->versionRows();
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0].first.revision, QStringLiteral("30"));
  EXPECT_EQ(rows[2].first.revision, QStringLiteral("28"));
  EXPECT_EQ(rows[2].second, nullptr) << "the current version has no restore button";
  ASSERT_NE(rows[3].second, nullptr);

  answer = false;
  QTest::mouseClick(rows[3].second, Qt::LeftButton);
  spin();
  EXPECT_EQ(asked, QStringList{english.text(QStringLiteral("cloud_version_restore_title"))});
  EXPECT_TRUE(restored.isEmpty());
  answer = true;
  // The rows are asked for again, since the panel may have rebuilt its buttons after the cancelled
  // restore.
  QTest::mouseClick(panel->versionRows()[3].second, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !restored.isEmpty(); }));
  // Rows count down from 30, so index 3 is revision 27.
  EXPECT_EQ(restored, QStringList{service->findProject(path)->id + QStringLiteral("@27")});
}

TEST_F(VersionsTest, LeavingTheCloudAsksAndKeepsThePlaceWhenCancelled) {
  awaitTask(place(path, CloudPlace::quvrel));
  waitFor([&] { return !service->passRunning(); });
  auto panel = open();
  answer = false;
  QTest::mouseClick(panel->picker()->chip(QStringLiteral("local")), Qt::LeftButton);
  spin();
  EXPECT_EQ(asked, QStringList{english.text(QStringLiteral("cloud_leave_title"))});
  EXPECT_NE(service->findProject(path), nullptr);
  // The picker returns to the linked place and does not stay on the chip that was clicked.
  EXPECT_EQ(panel->picker()->value(), QStringLiteral("quvrel"));
  answer = true;
  QTest::mouseClick(panel->picker()->chip(QStringLiteral("local")), Qt::LeftButton);
  // Waits for both, because the entry can be gone before the panel has finished its own update.
  ASSERT_TRUE(waitFor([&] { return service->findProject(path) == nullptr && !panel->isBusy(); }));
  EXPECT_EQ(panel->statusCard(), nullptr);
  EXPECT_EQ(panel->picker()->value(), QStringLiteral("local"));
}

// A failed listing still gives versions() a value, an empty list; an unset one means that the
// listing has not ended.
TEST_F(VersionsTest, AFailedListingShowsNoVersions) {
  own->listFailure = true;
  awaitTask(place(path, CloudPlace::quvrel));
  waitFor([&] { return !service->passRunning(); });
  auto panel = open();
  ASSERT_TRUE(waitFor([&] { return panel->versions().has_value(); }));
  EXPECT_TRUE(panel->versions()->isEmpty());
  EXPECT_TRUE(panel->versionRows().empty());
}

}  // namespace
}  // namespace quvrel::test
