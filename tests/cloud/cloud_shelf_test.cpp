/*
 * Drives a CloudShelf widget against a test service and checks which cloud projects it offers,
 * what a click on a project's button sets off and how a failure shows. The fixture signs in and
 * builds a CloudSyncService with its own state folder and project folder; a test then seeds the
 * service, awaits pull() and only after that builds the shelf. Clicks start asynchronous work, so
 * outcomes are awaited by pumping the event loop, and the opener given to the shelf just records
 * paths in opened. The last test checks the order of shelfItems without a widget or a backend.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include "await_task.h"
#include "cloud/cloud_shelf.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/own_service_client.h"
#include "core/ui_text.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "own_service_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

const std::string kOnlyRemote = "7d1c2b3a-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
const std::string kTrashed = "8e2d3c4b-5f60-4b7c-9d8e-0f1a2b3c4d5e";
const std::string kHere = "9f3e4d5c-6071-4c8d-8e9f-1a2b3c4d5e6f";

// Pumps events until the condition holds or ten seconds have passed. The condition is evaluated
// again at the end, so the answer is the state on return.
bool waitFor(const std::function<bool()>& condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

class CloudShelfTest : public OwnServiceTest {
 protected:
  void SetUp() override {
    OwnServiceTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check signIn
    // would run on a half-built fixture.
    if (HasFatalFailure()) return;
    signIn();
    const QString support = freshDir(QStringLiteral("support"));
    folder = freshDir(QStringLiteral("projects"));
    sync = std::make_unique<CloudSyncService>(
        CloudSyncService::Backends{{CloudPlace::quvrel, std::make_shared<OwnServiceClient>()}}, QStringLiteral("Laptop"),
        defaultCloudJournal(), std::make_shared<SyncStateFile>([support] { return support; }));
    awaitTask(sync->load());
  }

  void TearDown() override {
    // Lets a running pass end before the sync service is destroyed, for ten seconds at the
    // longest. The null check covers a SetUp that returned before sync was made.
    waitFor([&] { return !sync || !sync->passRunning(); });
    sync.reset();
    OwnServiceTest::TearDown();
  }

  // The shelf gets a raw pointer to sync and an opener that captures this. It must therefore be
  // gone before TearDown resets sync, which holds for a local in the test body.
  std::unique_ptr<CloudShelf> shelf() {
    auto made = std::make_unique<CloudShelf>(
        UiText::load(QLocale(QLocale::English)),
        [this](QString path) -> QCoro::Task<> {
          opened << path;
          co_return;
        },
        sync.get(), folder);
    made->resize(1200, 600);
    made->show();
    return made;
  }

  QString folder;
  std::unique_ptr<CloudSyncService> sync;
  QStringList opened;
};

TEST_F(CloudShelfTest, AProjectOnlyInTheCloudIsDownloadedUnderACleanNameAndOpened) {
  // The second revision is the head, so the download below must give "second". The title has tags
  // and a slash to test both painting and the file name.
  service->addProject(kOnlyRemote, "<b>x</b>/y", {"first", "second"});
  service->addProject(kHere, "Here", {"here"});
  // Linked here with its file on disk: not on the shelf.
  const QString here = QDir(folder).filePath(QStringLiteral("Here.qvx"));
  QFile file(here);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("here");
  file.close();
  CloudProjectEntry entry;
  entry.id = QString::fromStdString(kHere);
  entry.path = here;
  entry.place = QStringLiteral("quvrel");
  sync->state().put(entry);
  awaitTask(sync->pull());

  auto shown = shelf();
  ASSERT_EQ(shown->items().size(), 1u);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->items()[0].second.id, QString::fromStdString(kOnlyRemote));
  // The title from the network is painted as it is, tags and all.
  bool titled = false;
  for (auto* text : shown->findChildren<ClampedTextView*>()) titled |= text->text() == QStringLiteral("<b>x</b>/y");
  EXPECT_TRUE(titled);

  SecondaryButton* button = shown->button(QString::fromStdString(kOnlyRemote));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(shown->downloading().contains(QString::fromStdString(kOnlyRemote)));
  // The path is recorded while the id may still count as downloading, so both ends are awaited.
  ASSERT_TRUE(waitFor([&] { return !opened.isEmpty() && shown->downloading().isEmpty(); }));
  ASSERT_EQ(opened.size(), 1);
  const QFileInfo got(opened[0]);
  EXPECT_EQ(QDir(got.absolutePath()), QDir(folder));
  EXPECT_FALSE(got.fileName().contains(u'/'));
  EXPECT_TRUE(got.fileName().endsWith(QStringLiteral(".qvx")));
  QFile downloaded(opened[0]);
  ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
  EXPECT_EQ(downloaded.readAll(), QByteArray("second"));
  EXPECT_FALSE(shown->error().has_value());
  // Now here: the shelf has nothing left and takes no room.
  ASSERT_TRUE(waitFor([&] { return shown->items().empty(); }));
  EXPECT_FALSE(shown->isVisible());
}

TEST_F(CloudShelfTest, ATrashedProjectIsTakenOutOfTheBinBeforeItIsDownloaded) {
  service->addProject(kTrashed, "", {"old"}, true);
  awaitTask(sync->pull());
  auto shown = shelf();
  ASSERT_EQ(shown->items().size(), 1u);
  ASSERT_TRUE(shown->items()[0].second.deletedAt.has_value());
  SecondaryButton* button = shown->button(QString::fromStdString(kTrashed));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->options().label, QStringLiteral("Restore"));
  QTest::mouseClick(button, Qt::LeftButton);
  // Also stops on an error, so a failed restore is reported with its text at once and not as a
  // timeout.
  ASSERT_TRUE(waitFor([&] { return !opened.isEmpty() || shown->error().has_value(); }));
  EXPECT_FALSE(shown->error().has_value()) << shown->error().value_or(QString()).toStdString();
  EXPECT_FALSE(service->project(kTrashed)->deleted);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(QFileInfo(opened[0]).isFile());
}

TEST_F(CloudShelfTest, AFailedDownloadSaysWhyOnTheShelf) {
  service->addProject(kOnlyRemote, "Album", {"first"});
  awaitTask(sync->pull());
  auto shown = shelf();
  ASSERT_EQ(shown->items().size(), 1u);
  // Signed out after the listing was fetched, the project is still on the shelf but its download
  // can't succeed.
  signOutOfOwnService();
  QTest::mouseClick(shown->button(QString::fromStdString(kOnlyRemote)), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return shown->error().has_value(); }));
  EXPECT_EQ(*shown->error(), QStringLiteral("The download failed (notConnected)."));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(shown->downloading().isEmpty());
}

TEST(CloudShelfOrder, NewestFirstUndatedLast) {
  const QString support = freshDir(QStringLiteral("support"));
  CloudSyncService sync({}, QStringLiteral("Laptop"), [](const QString&, const QString&, bool) {},
                        std::make_shared<SyncStateFile>([support] { return support; }));
  // There is no backend to pull from, so the listing is written straight into the map that the
  // const accessor returns.
  auto& remote = const_cast<QMap<CloudPlace, QList<CloudRemoteProject>>&>(sync.remoteProjects());
  remote[CloudPlace::dropbox] = {CloudRemoteProject{.id = QStringLiteral("b"), .modified = QDateTime(QDate(2024, 1, 1), QTime(9, 0))}};
  // The undated project stands before the dated one and the older date is in another place, so
  // neither list order nor a sort within one place gives the expected result.
  remote[CloudPlace::quvrel] = {CloudRemoteProject{.id = QStringLiteral("none")},
                                CloudRemoteProject{.id = QStringLiteral("a"), .modified = QDateTime(QDate(2025, 3, 12), QTime(9, 0))}};
  QStringList order;
  for (const auto& [place, project] : shelfItems(sync)) order << project.id;
  EXPECT_EQ(order, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("none")}));
}

}  // namespace
}  // namespace quvrel::test
